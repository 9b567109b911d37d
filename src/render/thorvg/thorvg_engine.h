#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>

namespace tav {

// The vector engine (ThorVG 1.x) is no part of the program: a library file is opened at run time
// and its C API is called through entry points looked up by name. Handles are opaque; a result
// code of 0 is success. Colour space 2 is ABGR8888S: one 32-bit word per pixel, red in the lowest
// byte, colours not premultiplied by alpha.
using TvgCanvas = void*;
using TvgPaint = void*;
using TvgAnimation = void*;
using TvgResult = int;

inline constexpr int tvg_engine_option_default = 1;
inline constexpr int tvg_colorspace_abgr8888s = 2;

// The entry points kept, in the order they are looked up after tvg_engine_version.
struct ThorvgApi {
    TvgResult (*engine_init)(unsigned threads) = nullptr;
    TvgCanvas (*swcanvas_create)(int option) = nullptr;
    TvgResult (*swcanvas_set_target)(TvgCanvas, std::uint32_t* buffer, std::uint32_t stride,
                                     std::uint32_t width, std::uint32_t height,
                                     int colorspace) = nullptr;
    TvgResult (*canvas_add)(TvgCanvas, TvgPaint) = nullptr;
    TvgResult (*canvas_draw)(TvgCanvas, bool clear) = nullptr;
    TvgResult (*canvas_sync)(TvgCanvas) = nullptr;
    TvgResult (*canvas_destroy)(TvgCanvas) = nullptr;
    TvgPaint (*picture_new)() = nullptr;  // required of an engine, never called
    TvgResult (*picture_load)(TvgPaint, const char* utf8_path) = nullptr;
    TvgResult (*picture_set_size)(TvgPaint, float width, float height) = nullptr;
    TvgResult (*picture_get_size)(TvgPaint, float* width, float* height) = nullptr;
    TvgAnimation (*animation_new)() = nullptr;
    TvgPaint (*animation_get_picture)(TvgAnimation) = nullptr;  // owned by the animation
    TvgResult (*animation_set_frame)(TvgAnimation, float frame) = nullptr;
    TvgResult (*animation_get_total_frame)(TvgAnimation, float* count) = nullptr;
    TvgResult (*animation_get_duration)(TvgAnimation, float* seconds) = nullptr;
    TvgResult (*animation_del)(TvgAnimation) = nullptr;
    TvgResult (*paint_rel)(TvgPaint) = nullptr;  // required of an engine, never called
};

struct LibraryCloser {
    void operator()(void* library) const;  // dlclose
};
using LibraryHandle = std::unique_ptr<void, LibraryCloser>;

// One loaded engine. It owns its library: dropping the record unloads it.
struct ThorvgEngine {
    std::string version;  // "MAJOR.MINOR.MICRO"
    ThorvgApi api;
    LibraryHandle library;
    // The library file the loader opened (a bare name resolved by the system's search), so that
    // another process can load the very same engine.
    std::string path;
};

// The address of an entry point of an open library, or the loader's sentence when the library has
// no such name.
std::expected<void*, std::string> thorvg_entry_point(void* library, const char* name);

// Opens one candidate library and accepts it as an engine: every entry point present, a major
// version above 0, and tvg_engine_init(0) answering 0. An empty path is refused (the loader would
// hand back the program itself), and so is a path holding NUL. A refused candidate is unloaded
// again and nothing is reported.
std::optional<ThorvgEngine> load_thorvg(const std::string& path);

}  // namespace tav
