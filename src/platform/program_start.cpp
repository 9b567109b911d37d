/*
 * Helpers for starting a program: they find its file, word failures as a sentence and lay out the
 * arguments for exec.
 */
#include "platform/program_start_p.h"

#include <fmt/core.h>

#include "platform/process.h"

namespace tav {

std::string start_error(std::string_view name, std::string_view reason) {
    return fmt::format("Couldn't start {}: {}.", name, reason);
}

std::expected<std::filesystem::path, std::string> program_for(const std::vector<std::string>& args,
                                                              std::string_view name) {
    if (args.empty() || args[0].empty()) {
        return std::unexpected(std::string("Couldn't start a program: none was named."));
    }
    std::optional<std::filesystem::path> program = find_program(args[0]);
    if (!program) {
        return std::unexpected(start_error(name.empty() ? args[0] : name, "it was not found"));
    }
    return *program;
}

// The pointers lead into the strings themselves, so `strings` must outlive the result and stay
// unchanged while it is used. An empty list still gives one entry, the closing null.
std::vector<char*> c_strings(const std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (const std::string& text : strings)
        pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace tav
