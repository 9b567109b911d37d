#pragma once

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tav {

// What the words of a terminal tool call say: the project file, if one is named, and the
// arguments object.
struct ToolWords {
    std::optional<std::string> project;
    nlohmann::json args;
};

// Reads the words after the tool's name into `preset`'s arguments (a later key replaces an
// earlier one), one at a time:
// - "--project PATH" names the project; "--project" as the last word drops it and ends the words;
// - "--json VALUE": the members of the object VALUE (read_argument_value);
// - "KEY=VALUE", with something before the first "=" and no "/" or "\" there: the key without
//   its leading "--"s, and read_argument_value of everything after that "="; where `schema` (the
//   tool's input schema, or null) gives the key a property that takes only text, a value that
//   reads as JSON of another kind keeps its own text (text=2024 is "2024");
// - any other word names the project, unless one is named already.
// A failure is the usage error's message.
std::expected<ToolWords, std::string> read_tool_words(std::span<const std::string> words,
                                                      nlohmann::json preset,
                                                      const nlohmann::json& schema);

// `tavrolin tool NAME [project] key=value ...`: runs the tool once on an agent session of the
// project, as an agent would call it, closes the card engine and prints the outcome: a string
// bare, any other value as indented JSON, on standard output; a failure on standard error. Gives
// the exit code: 0 the tool succeeded; 1 it failed, or the project file doesn't exist or doesn't
// read as a project (both allowed for create_project, which makes it); 2 the words can't be read
// (the message and the terminal help on standard error).
int run_tool_command(std::string_view name, std::span<const std::string> words,
                     nlohmann::json preset);

// `tavrolin tools`: one line per tool of the catalogue, its name and what it does.
void print_tools();

}  // namespace tav
