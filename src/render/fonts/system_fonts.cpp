/*
 * Finds installed font files, reads their names and reduces them to one file for each family.
 * Folders pass through the walk, then each file through the name cache, and the resulting faces
 * are grouped; the walk order is carried along because it settles ties between equally good faces.
 * The folder override and the name cache are shared by the whole process, each behind its own
 * mutex, and font files are read with neither mutex held.
 */
#include "render/fonts/system_fonts.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>

#include "gfx/font_names.h"
#include "platform/folders.h"
#include "platform/unicode.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

// A folder and this many levels below it are walked; deeper folders and link loops end here.
constexpr int deepest_level = 5;

// Styles that name a family's plain face.
constexpr std::array<std::string_view, 4> regular_styles{"Regular", "Book", "Roman", "Normal"};

// While `folders` is nullopt the standard list applies; an empty vector is an override too, one
// that searches nowhere.
struct FolderSetting {
    std::mutex lock;
    std::optional<std::vector<fs::path>> folders;
};

FolderSetting& folder_setting() {
    static FolderSetting setting;
    return setting;
}

// The names read so far, by file, with the size and time they were read at.
struct ReadFaces {
    struct Entry {
        std::uintmax_t size = 0;
        fs::file_time_type time;
        InstalledFace face;
    };
    std::mutex lock;
    std::map<fs::path, Entry> entries;
};

ReadFaces& read_faces() {
    static ReadFaces faces;
    return faces;
}

bool is_font_extension(std::string_view extension) {
    // Both accepted extensions have three letters, so other lengths are turned away before a
    // string is built.
    if (extension.size() != 3) return false;
    std::string lower(extension);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower == "ttf" || lower == "otf";
}

void walk_font_folder(const fs::path& folder, int depth, std::vector<fs::path>& found) {
    // The starting folder has depth 0, so a folder at depth 5 is still listed and one at depth 6
    // is not.
    if (depth > deepest_level) return;
    std::error_code error;
    fs::directory_iterator listing(folder, error);
    if (error) return;
    // The listing comes in the file system's own order; sorted, every machine takes the same file
    // for a family.
    std::vector<fs::directory_entry> entries(fs::begin(listing), fs::end(listing));
    std::ranges::sort(entries);
    for (const fs::directory_entry& entry : entries) {
        // The check follows links, so a linked folder is walked like a real one. It also resets
        // `error`, which lets the test after it speak for this entry alone.
        if (entry.is_directory(error)) {
            walk_font_folder(entry.path(), depth + 1, found);
            continue;
        }
        if (error) continue;
        const std::string name = entry.path().filename().string();
        // The last dot counts: "A.b.TTF" has the extension "TTF", and a name without a dot is
        // passed over.
        const std::size_t dot = name.rfind('.');
        if (dot == std::string::npos ||
            !is_font_extension(std::string_view(name).substr(dot + 1))) {
            continue;
        }
        found.push_back(entry.path());
    }
}

std::string face_name(const fs::path& file) {
    const std::string name = file.filename().string();
    // Cuts at the last dot, so "Open_Sans.v2.ttf" becomes "Open Sans.v2". Without a dot `rfind`
    // gives npos and the whole name is kept.
    std::string face = to_valid_utf8(std::string_view(name).substr(0, name.rfind('.')));
    std::ranges::replace(face, '_', ' ');
    return face;
}

InstalledFace read_face(const fs::path& file) {
    InstalledFace face{.family = {}, .face = face_name(file), .style = {}, .path = file};
    if (std::optional<gfx::FontNames> names = gfx::read_font_names(file)) {
        face.family = to_valid_utf8(names->family);
        face.style = to_valid_utf8(names->style);
        face.regular = !names->bold && !names->italic;
    } else {
        // A file without readable names keeps an empty style, so with `regular` set it ranks 1:
        // behind a "Regular" face but ahead of a bold or italic one.
        face.family = face.face;
        face.regular = true;
    }
    return face;
}

// Lower is preferred as the file of a family.
int face_rank(const InstalledFace& face) {
    // The style text is compared exactly and comes before the flags: "Book" ranks 0 whatever
    // `regular` says, an upright "Light" ranks 1 and a "Bold" flagged as bold ranks 2.
    if (std::ranges::find(regular_styles, face.style) != regular_styles.end()) return 0;
    return face.regular ? 1 : 2;
}

}  // namespace

std::vector<fs::path> font_folders() {
    {
        FolderSetting& setting = folder_setting();
        // The override is copied while locked, and the scope ends before the home folder is looked
        // up, so that work runs without the lock.
        const std::lock_guard lock(setting.lock);
        if (setting.folders) return *setting.folders;
    }
    const fs::path home = home_dir();
    return {"/usr/share/fonts", "/usr/local/share/fonts", home / ".local/share/fonts",
            home / ".fonts"};
}

void set_font_folders(std::optional<std::vector<fs::path>> folders) {
    FolderSetting& setting = folder_setting();
    const std::lock_guard lock(setting.lock);
    setting.folders = std::move(folders);
}

std::vector<fs::path> list_font_files(std::span<const fs::path> folders) {
    std::vector<fs::path> found;
    for (const fs::path& folder : folders)
        walk_font_folder(folder, 0, found);
    return found;
}

InstalledFace read_installed_face(const fs::path& file) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(file, error);
    // The time is asked for only after the size was had, as a successful second call would clear
    // the first one's error.
    const fs::file_time_type time = error ? fs::file_time_type() : fs::last_write_time(file, error);
    ReadFaces& faces = read_faces();
    if (!error) {
        const std::lock_guard lock(faces.lock);
        const auto found = faces.entries.find(file);
        if (found != faces.entries.end() && found->second.size == size &&
            found->second.time == time) {
            return found->second.face;
        }
    }
    // Read outside the lock, so a slow file holds up no other thread; two threads may read the
    // same file at once, and the later store replaces the earlier.
    InstalledFace face = read_face(file);
    // The size and time stored were taken before the names were read. If the file changes in
    // between, the entry no longer matches it and the next call reads it again. A file whose size
    // or time could not be had is not stored.
    if (!error) {
        const std::lock_guard lock(faces.lock);
        faces.entries.insert_or_assign(file, ReadFaces::Entry{size, time, face});
    }
    return face;
}

std::vector<SystemFont> group_installed_faces(std::span<const InstalledFace> faces) {
    std::vector<std::pair<std::string, const InstalledFace*>> keyed;
    keyed.reserve(faces.size());
    for (const InstalledFace& face : faces)
        keyed.emplace_back(to_lower(face.family), &face);
    // Stability keeps faces with equal keys in walk order. "Arial" and "arial" share a key and may
    // alternate here, which is why families are looked up in a map and not compared with the one
    // before.
    std::ranges::stable_sort(keyed, {}, &std::pair<std::string, const InstalledFace*>::first);

    std::vector<SystemFont> fonts;
    std::vector<int> ranks;
    // The keys view the names inside `faces`, which stay put, and not those in `fonts`, which may
    // move as it grows. The values are indexes into `fonts` and `ranks`, which grow together.
    std::map<std::string_view, std::size_t, std::less<>> families;
    for (const auto& [key, face] : keyed) {
        const int rank = face_rank(*face);
        const auto [at, fresh] = families.try_emplace(face->family, fonts.size());
        if (fresh) {
            fonts.push_back({face->family, face->path});
            ranks.push_back(rank);
        } else if (rank < ranks[at->second]) {
            fonts[at->second].path = face->path;
            ranks[at->second] = rank;
        }
    }
    return fonts;
}

std::optional<fs::path> pick_installed_font(std::span<const InstalledFace> faces,
                                            std::string_view name) {
    const InstalledFace* best = nullptr;
    for (const InstalledFace& face : faces) {
        if (face.family == name && (best == nullptr || face_rank(face) < face_rank(*best)))
            best = &face;
    }
    if (best != nullptr) return best->path;
    // Reached only when no family has this name, so a family wins over a file that happens to be
    // called the same.
    const auto face = std::ranges::find(faces, name, &InstalledFace::face);
    if (face != faces.end()) return face->path;
    return std::nullopt;
}

std::vector<SystemFont> scan_font_folders(std::span<const fs::path> folders) {
    std::vector<InstalledFace> faces;
    for (const fs::path& file : list_font_files(folders))
        faces.push_back(read_installed_face(file));
    return group_installed_faces(faces);
}

std::vector<SystemFont> scan_system_fonts() {
    // The temporary folder list lives until the whole expression ends, so the span made from it
    // stays valid during the scan.
    return scan_font_folders(font_folders());
}

}  // namespace tav
