/*
 * Unpacks archives by running external programs and searches folder trees for a file by name.
 * unpack_archive makes the destination folder, then hands argument vectors to run_unpacker, whose
 * bool decides whether the next program is tried. find_file_in is independent of both and keeps no
 * state between calls.
 */
#include "platform/unpack.h"

#include <string>
#include <vector>

#include "platform/process.h"

namespace tav {
namespace {

// The deepest folder level below the starting one that find_file_in enters.
constexpr int deepest_folder_level = 5;

}  // namespace

// `args` must not be empty, since front() is read before any check.
bool run_unpacker(std::vector<std::string> args) {
    const std::optional<std::filesystem::path> program = find_program(args.front());
    if (!program) return false;
    args.front() = program->string();
    const auto result =
        run_process({.args = std::move(args), .priority = ChildPriority::background});
    return result && result->exit_code == 0;
}

bool unpack_archive(const std::filesystem::path& archive, const std::filesystem::path& destination,
                    bool zip) {
    std::error_code ignored;  // the unpackers report a folder they cannot write
    std::filesystem::create_directories(destination, ignored);
    const std::string from = archive.string(), to = destination.string();
    if (!zip) return run_unpacker({"tar", "-xJf", from, "-C", to});
    // || stops at the first success. Files from a failed try stay in the folder, so unzip gets -o
    // to overwrite them without asking.
    return run_unpacker({"tar", "-xf", from, "-C", to}) ||
           run_unpacker({"unzip", "-oq", from, "-d", to}) ||
           run_unpacker({"python3", "-m", "zipfile", "-e", from, to});
}

std::optional<std::filesystem::path> find_file_in(const std::filesystem::path& folder,
                                                  std::string_view name, int depth) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::filesystem::directory_entry& entry = *it;
        std::error_code status_error;
        // symlink_status reports a link as itself, so a link to a folder is compared by name and
        // can't lead the search into a cycle.
        const auto status = entry.symlink_status(status_error);
        if (!status_error && depth <= deepest_folder_level &&
            std::filesystem::is_directory(status)) {
            if (auto found = find_file_in(entry.path(), name, depth + 1)) return found;
            continue;
        }
        if (entry.path().filename() == name) return entry.path();
    }
    return std::nullopt;
}

}  // namespace tav
