/*
 * Sorts files dropped on the window by their extension and acts on each. drop_step takes the drop
 * out of `ctx`, works out one board point for all of it and passes each path to drop_one. Paths
 * are handled in turn, so pictures and music that follow a project which opens go into that
 * project.
 */
#include "app/drop_step.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "app/add_items.h"
#include "app/project_open.h"
#include "app/status_message.h"
#include "render/thorvg/vector_files.h"

namespace tav {
namespace {

// These lists are in lower case, as dropped_extension returns its text; an entry with a capital
// would never match.
constexpr std::array<std::string_view, 5> picture_extensions = {"png", "jpg", "jpeg", "gif",
                                                                "webp"};
constexpr std::array<std::string_view, 6> music_extensions = {"mp3", "wav",  "ogg",
                                                              "m4a", "flac", "aac"};
constexpr std::array<std::string_view, 3> project_extensions = {"json", "quorvel", "tavrodoc"};

constexpr std::string_view unknown_drop_message =
    "Drop a picture, a music file or a Tavrolin project.";

bool among(const std::optional<std::string>& extension, std::span<const std::string_view> list) {
    return extension && std::ranges::find(list, *extension) != list.end();
}

// A NaN coordinate fails the comparisons, so it counts as outside.
bool inside(const gfx::Rect& rect, Vec2 point) {
    return rect.min.x <= point.x && point.x <= rect.max.x && rect.min.y <= point.y &&
           point.y <= rect.max.y;
}

void drop_one(EditorApp& app, GuiCtx& ctx, const std::filesystem::path& path,
              std::optional<Vec2> point) {
    const std::optional<std::string> extension = dropped_extension(path.filename().string());
    // Asked before the project list, which also holds "json": a file that needs_thorvg accepts is
    // added as a picture and not opened as a project.
    if (among(extension, picture_extensions) || needs_thorvg(path.string())) {
        import_picture(app, ctx, path, point);
    } else if (among(extension, music_extensions)) {
        app.project.music = path.string();
        app.project.music_bpm.reset();
        set_status_message(app, ctx, "Music added");
    } else if (among(extension, project_extensions)) {
        // At once and without asking, unsaved changes or not.
        if (!open_project_file(app, path)) set_status_message(app, ctx, not_a_project_message);
    } else {
        set_status_message(app, ctx, unknown_drop_message);
    }
}

}  // namespace

std::optional<Vec2> drop_point(std::optional<Vec2> pointer,
                               const std::optional<BoardViewport>& board) {
    if (!pointer || !board || !inside(board->rect, *pointer)) return std::nullopt;
    // A board shown at no size, or at a size past float, has no point under the pointer.
    const float scale = pixels_per_board_unit(*board);
    if (!(std::isfinite(scale) && scale > 0.0f)) return std::nullopt;
    const Vec2 at = screen_to_board(*board, *pointer);
    // With a very small scale, even a pointer inside the rectangle can map past float's range.
    if (!std::isfinite(at.x) || !std::isfinite(at.y)) return std::nullopt;
    return at;
}

std::optional<std::string> dropped_extension(const std::string& file_name) {
    const std::size_t dot = file_name.rfind('.');
    if (dot == std::string::npos || dot == 0 || file_name == "..") return std::nullopt;
    // "Clip.MP4" gives "mp4". "clip." gives an empty text rather than none, and that is in none of
    // the lists.
    std::string extension = file_name.substr(dot + 1);
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return extension;
}

void drop_step(EditorApp& app, GuiCtx& ctx, const std::optional<BoardViewport>& board) {
    // Emptying ctx.dropped makes the drop count once; left in place, it would be handled again on
    // the next call.
    const std::optional<DroppedFiles> dropped = std::exchange(ctx.dropped, std::nullopt);
    if (!dropped) return;
    // Worked out once, so pictures dropped together all get the same point.
    const std::optional<Vec2> point = drop_point(dropped->pointer, board);
    for (const std::filesystem::path& path : dropped->paths) {
        if (!path.empty()) drop_one(app, ctx, path, point);
    }
}

}  // namespace tav
