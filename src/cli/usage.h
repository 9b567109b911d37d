#pragma once

#include <string>
#include <string_view>

namespace tav {

// The "Terminal:" block of the terminal commands, without a final newline: it ends the usage
// text and follows every usage error of a sub-command.
std::string terminal_help();

// The whole usage text, its agent line naming the service at service_port().
std::string usage_text();

// The usage text and the version line ("Tavrolin 0.0.45"), on standard output.
void print_usage();
void print_version();

// A sub-command used without its required word: the message, an empty line and the terminal
// help, on standard error. Gives the exit code 2.
int usage_error(std::string_view message);

}  // namespace tav
