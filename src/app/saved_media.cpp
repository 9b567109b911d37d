#include "app/saved_media.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

#include <fmt/core.h>

#include "model/data_folder.h"
#include "model/media_references.h"
#include "platform/descriptors.h"
#include "platform/file_io.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

// Past this many taken names a file is not brought.
constexpr int most_name_tries = 1000;

// `name` in `folder`, or its stem with "-2", "-3"... when a file of that name is there.
std::optional<fs::path> free_name(const fs::path& folder, const fs::path& name) {
    for (int n = 1; n <= most_name_tries; ++n) {
        const fs::path tried = n == 1 ? folder / name
                                      : folder / fmt::format("{}-{}{}", name.stem().string(), n,
                                                             name.extension().string());
        std::error_code error;
        if (!fs::exists(fs::symlink_status(tried, error))) return tried;
    }
    return std::nullopt;
}

// The media folder of `target`, made when missing (its parent never is); noted in `brought` when
// made here.
std::optional<fs::path> made_media_folder(const fs::path& target, BroughtMedia& brought) {
    fs::path folder = media_folder_path(target);
    std::error_code error;
    if (fs::create_directory(folder, error)) brought.made_folder = folder;
    if (!fs::is_directory(folder, error)) return std::nullopt;
    return folder;
}

bool synced(const fs::path& file) {
    const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    return fd && ::fsync(fd.get()) == 0;
}

// A new file `to` with the bytes of `from`; a move links it where it can (the original then goes
// with one removal). Nothing is left at `to` when it fails.
bool bring_file(const fs::path& from, const fs::path& to, bool move) {
    std::error_code error;
    if (move) {
        fs::create_hard_link(from, to, error);
        if (!error) return true;
    }
    if (fs::copy_file(from, to, fs::copy_options::none, error) && synced(to)) return true;
    fs::remove(to, error);
    return false;
}

}  // namespace

BroughtMedia bring_media(const Project& project, const std::optional<fs::path>& from,
                         const fs::path& target) {
    const bool save_as = from && *from != target;
    BroughtMedia brought;
    std::optional<fs::path> folder;
    for_each_media_reference(project, [&](const std::string& reference) {
        const bool unsaved_media = lies_in_media_folder(reference, std::nullopt);
        if (!unsaved_media && !(save_as && lies_in_media_folder(reference, from))) return;
        if (std::ranges::find(brought.files, reference, &BroughtMedia::File::reference) !=
            brought.files.end())
            return;
        std::error_code error;
        if (!fs::is_regular_file(reference, error)) return;
        if (!folder && !(folder = made_media_folder(target, brought))) return;
        const std::optional<fs::path> to = free_name(*folder, fs::path(reference).filename());
        if (!to || !bring_file(reference, *to, unsaved_media)) return;
        brought.files.push_back({reference, *to});
        if (unsaved_media) brought.moved.emplace_back(reference);
    });
    // The new names last through a crash before the originals go.
    if (folder && !brought.files.empty()) (void)sync_folder(*folder);
    return brought;
}

void repoint_media(Project& project, const BroughtMedia& brought) {
    if (brought.files.empty()) return;
    for_each_media_reference(project, [&](std::string& reference) {
        const auto file =
            std::ranges::find(brought.files, reference, &BroughtMedia::File::reference);
        if (file != brought.files.end()) reference = file->now.string();
    });
}

void finish_bringing_media(const BroughtMedia& brought, bool saved) {
    std::error_code ignored;
    if (saved) {
        for (const fs::path& original : brought.moved)
            fs::remove(original, ignored);
        return;
    }
    for (const BroughtMedia::File& file : brought.files)
        fs::remove(file.now, ignored);
    // Only when empty: a file put there meanwhile stays.
    if (brought.made_folder) fs::remove(*brought.made_folder, ignored);
}

}  // namespace tav
