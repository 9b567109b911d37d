#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/build_tree.h"

namespace tav::test {

// The engine library opened by path (once per test process, never closed), its entry points
// typed as the program calls them: handles are opaque pointers, results 0 for success.
struct EngineLibrary {
    void* handle = nullptr;
    int (*engine_version)(uint32_t*, uint32_t*, uint32_t*, const char**) = nullptr;
    int (*engine_init)(unsigned) = nullptr;
    void* (*swcanvas_create)(int) = nullptr;
    int (*swcanvas_set_target)(void*, uint32_t*, uint32_t, uint32_t, uint32_t, int) = nullptr;
    int (*canvas_add)(void*, void*) = nullptr;
    int (*canvas_draw)(void*, bool) = nullptr;
    int (*canvas_sync)(void*) = nullptr;
    int (*canvas_destroy)(void*) = nullptr;
    void* (*picture_new)() = nullptr;
    int (*picture_load)(void*, const char*) = nullptr;
    int (*picture_set_size)(void*, float, float) = nullptr;
    int (*picture_get_size)(void*, float*, float*) = nullptr;
    void* (*animation_new)() = nullptr;
    void* (*animation_get_picture)(void*) = nullptr;
    int (*animation_set_frame)(void*, float) = nullptr;
    int (*animation_get_total_frame)(void*, float*) = nullptr;
    int (*animation_get_duration)(void*, float*) = nullptr;
    int (*animation_del)(void*) = nullptr;
    int (*paint_rel)(void*) = nullptr;
};

inline const std::vector<std::string>& engine_entry_points() {
    static const std::vector<std::string> names = {
        "tvg_engine_version",
        "tvg_engine_init",
        "tvg_swcanvas_create",
        "tvg_swcanvas_set_target",
        "tvg_canvas_add",
        "tvg_canvas_draw",
        "tvg_canvas_sync",
        "tvg_canvas_destroy",
        "tvg_picture_new",
        "tvg_picture_load",
        "tvg_picture_set_size",
        "tvg_picture_get_size",
        "tvg_animation_new",
        "tvg_animation_get_picture",
        "tvg_animation_set_frame",
        "tvg_animation_get_total_frame",
        "tvg_animation_get_duration",
        "tvg_animation_del",
        "tvg_paint_rel",
    };
    return names;
}

// The library with every entry point it has; a missing one stays null.
inline const EngineLibrary& engine_library() {
    static const EngineLibrary library = [] {
        EngineLibrary l;
        l.handle = dlopen(TAV_THORVG_ENGINE, RTLD_NOW | RTLD_LOCAL);
        if (l.handle == nullptr) return l;
        auto find = [&l](auto& entry, const char* name) {
            entry =
                reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(l.handle, name));
        };
        find(l.engine_version, "tvg_engine_version");
        find(l.engine_init, "tvg_engine_init");
        find(l.swcanvas_create, "tvg_swcanvas_create");
        find(l.swcanvas_set_target, "tvg_swcanvas_set_target");
        find(l.canvas_add, "tvg_canvas_add");
        find(l.canvas_draw, "tvg_canvas_draw");
        find(l.canvas_sync, "tvg_canvas_sync");
        find(l.canvas_destroy, "tvg_canvas_destroy");
        find(l.picture_new, "tvg_picture_new");
        find(l.picture_load, "tvg_picture_load");
        find(l.picture_set_size, "tvg_picture_set_size");
        find(l.picture_get_size, "tvg_picture_get_size");
        find(l.animation_new, "tvg_animation_new");
        find(l.animation_get_picture, "tvg_animation_get_picture");
        find(l.animation_set_frame, "tvg_animation_set_frame");
        find(l.animation_get_total_frame, "tvg_animation_get_total_frame");
        find(l.animation_get_duration, "tvg_animation_get_duration");
        find(l.animation_del, "tvg_animation_del");
        find(l.paint_rel, "tvg_paint_rel");
        if (l.engine_init != nullptr) l.engine_init(0);
        return l;
    }();
    return library;
}

inline std::filesystem::path engine_fixture(const char* name) {
    return std::filesystem::path(TAV_ENGINE_FIXTURES) / name;
}

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

// A square target of `side` × `side` words in the colour space the program asks for (2:
// un-premultiplied, red in the low byte).
struct Target {
    uint32_t side = 0;
    std::vector<uint32_t> words;

    Rgba at(uint32_t x, uint32_t y) const {
        const uint32_t word = words[static_cast<std::size_t>(y) * side + x];
        return {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
                static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 24)};
    }
};

// Opaque blue, as a word of a target.
inline constexpr uint32_t opaque_blue = 0xffff0000;

struct DrawRequest {
    uint32_t side = 64;
    std::optional<float> frame = {};
    bool clear = true;
    uint32_t fill = 0;  // every target word before drawing
};

// Draws the file through an animation's picture the way the program renders a vector frame:
// canvas, target, load, frame, size to the whole target, add, draw, sync, destroy. Nothing when
// the file does not load.
inline std::optional<Target> draw_file(const std::filesystem::path& path,
                                       const DrawRequest& request = {}) {
    const EngineLibrary& e = engine_library();
    Target target{request.side,
                  std::vector<uint32_t>(std::size_t{request.side} * request.side, request.fill)};
    void* canvas = e.swcanvas_create(1);
    EXPECT_NE(canvas, nullptr);
    EXPECT_EQ(e.swcanvas_set_target(canvas, target.words.data(), request.side, request.side,
                                    request.side, 2),
              0);
    void* animation = e.animation_new();
    void* picture = e.animation_get_picture(animation);
    if (e.picture_load(picture, path.c_str()) != 0) {
        e.canvas_destroy(canvas);
        e.animation_del(animation);
        return std::nullopt;
    }
    if (request.frame) {
        EXPECT_EQ(e.animation_set_frame(animation, *request.frame), 0);
    }
    const auto side = static_cast<float>(request.side);
    EXPECT_EQ(e.picture_set_size(picture, side, side), 0);
    EXPECT_EQ(e.canvas_add(canvas, picture), 0);
    EXPECT_EQ(e.canvas_draw(canvas, request.clear), 0);
    EXPECT_EQ(e.canvas_sync(canvas), 0);
    EXPECT_EQ(e.canvas_destroy(canvas), 0);
    EXPECT_EQ(e.animation_del(animation), 0);
    return target;
}

}  // namespace tav::test
