/*
 * Passes the words after the program name to run_program; its result becomes the exit code.
 */
#include <string_view>
#include <vector>

#include "cli/entry_p.h"

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    return tav::run_program(args);
}
