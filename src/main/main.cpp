/*
 * Sets up the search path and crash hook, then runs the program on its arguments inside a crash
 * guard.
 */
#include <string>
#include <vector>

#include "cli/search_path.h"
#include "main/program.h"
#include "process/crash_report.h"

int main(int argc, char** argv) {
    tav::prepare_search_path();
    tav::install_crash_hook();
    const std::vector<std::string> words(argv + 1, argv + argc);
    return tav::run_with_crash_guard([&words] { return tav::run_program(words); });
}
