// The C entry points of the engine, the only names the library exports (exports.map), with the
// signatures and result codes of ThorVG's C API from version 1.0 on. Handles are pointers to
// this engine's own records. No exception leaves an entry point.
#include <cmath>
#include <cstdint>
#include <exception>
#include <new>
#include <utility>
#include <variant>

#include "engine/thorvg/canvas.h"
#include "engine/thorvg/picture.h"
#include "engine/thorvg/result.h"

#define TVG_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace tav::engine;

constexpr uint32_t version_major = 1;
constexpr uint32_t version_minor = 0;
constexpr uint32_t version_micro = 0;
constexpr const char* version_text = "1.0.0";

template <class Body>
Result guarded(Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return failed_allocation;
    } catch (...) {
        return unknown;
    }
}

}  // namespace

TVG_EXPORT Result tvg_engine_version(uint32_t* major, uint32_t* minor, uint32_t* micro,
                                     const char** version) noexcept {
    if (major != nullptr) *major = version_major;
    if (minor != nullptr) *minor = version_minor;
    if (micro != nullptr) *micro = version_micro;
    if (version != nullptr) *version = version_text;
    return success;
}

// Nothing to set up: the engine draws on the calling thread and keeps no global state.
TVG_EXPORT Result tvg_engine_init(unsigned /*threads*/) noexcept {
    return success;
}

// Every engine option draws the same way here.
TVG_EXPORT Canvas* tvg_swcanvas_create(int /*option*/) noexcept {
    return new (std::nothrow) Canvas{};
}

TVG_EXPORT Result tvg_swcanvas_set_target(Canvas* canvas, uint32_t* buffer, uint32_t stride,
                                          uint32_t width, uint32_t height,
                                          int colour_space) noexcept {
    if (canvas == nullptr) return invalid_argument;
    return set_canvas_target(*canvas, buffer, stride, width, height, colour_space);
}

// A picture goes on one canvas at most, once.
TVG_EXPORT Result tvg_canvas_add(Canvas* canvas, Picture* paint) noexcept {
    if (canvas == nullptr || paint == nullptr) return invalid_argument;
    if (paint->on_canvas) return insufficient_condition;
    return guarded([&] {
        canvas->pictures.push_back(paint);
        paint->on_canvas = true;
        return success;
    });
}

TVG_EXPORT Result tvg_canvas_draw(Canvas* canvas, bool clear) noexcept {
    if (canvas == nullptr) return invalid_argument;
    return draw_canvas(*canvas, clear);
}

// Drawing is done when tvg_canvas_draw returns.
TVG_EXPORT Result tvg_canvas_sync(Canvas* canvas) noexcept {
    return canvas == nullptr ? invalid_argument : success;
}

TVG_EXPORT Result tvg_canvas_destroy(Canvas* canvas) noexcept {
    if (canvas == nullptr) return invalid_argument;
    destroy_canvas(canvas);
    return success;
}

TVG_EXPORT Picture* tvg_picture_new() noexcept {
    return new (std::nothrow) Picture{};
}

// A failed load leaves the picture as it was.
TVG_EXPORT Result tvg_picture_load(Picture* picture, const char* path) noexcept {
    if (picture == nullptr || path == nullptr) return invalid_argument;
    return guarded([&] {
        auto art = load_art(path);
        if (!art) return unknown;
        picture->art = std::move(*art);
        return success;
    });
}

TVG_EXPORT Result tvg_picture_set_size(Picture* picture, float width, float height) noexcept {
    if (picture == nullptr || !(width >= 0 && height >= 0)) return invalid_argument;
    if (!std::isfinite(width) || !std::isfinite(height)) return invalid_argument;
    picture->size_set = Size{width, height};
    return success;
}

// The size set, else the natural size; nothing while no file is loaded.
TVG_EXPORT Result tvg_picture_get_size(const Picture* picture, float* width,
                                       float* height) noexcept {
    if (picture == nullptr) return invalid_argument;
    if (std::holds_alternative<std::monostate>(picture->art)) return insufficient_condition;
    const Size size = picture->size_set.value_or(natural_size(picture->art));
    if (width != nullptr) *width = static_cast<float>(size.width);
    if (height != nullptr) *height = static_cast<float>(size.height);
    return success;
}

TVG_EXPORT Animation* tvg_animation_new() noexcept {
    auto* animation = new (std::nothrow) Animation{};
    if (animation == nullptr) return nullptr;
    animation->picture = new (std::nothrow) Picture{};
    if (animation->picture == nullptr) {
        delete animation;
        return nullptr;
    }
    animation->picture->in_animation = true;
    return animation;
}

TVG_EXPORT Picture* tvg_animation_get_picture(Animation* animation) noexcept {
    return animation == nullptr ? nullptr : animation->picture;
}

// Only Lottie art has frames; an SVG picture answers as ThorVG does for a still picture.
TVG_EXPORT Result tvg_animation_set_frame(Animation* animation, float frame) noexcept {
    if (animation == nullptr) return invalid_argument;
    auto* lottie = std::get_if<LottieArt>(&animation->picture->art);
    if (lottie == nullptr) return insufficient_condition;
    return set_lottie_frame(*lottie, frame) ? success : invalid_argument;
}

TVG_EXPORT Result tvg_animation_get_total_frame(Animation* animation, float* frames) noexcept {
    if (animation == nullptr || frames == nullptr) return invalid_argument;
    const auto* lottie = std::get_if<LottieArt>(&animation->picture->art);
    if (lottie == nullptr) return insufficient_condition;
    *frames = static_cast<float>(lottie->frames);
    return success;
}

TVG_EXPORT Result tvg_animation_get_duration(Animation* animation, float* seconds) noexcept {
    if (animation == nullptr || seconds == nullptr) return invalid_argument;
    const auto* lottie = std::get_if<LottieArt>(&animation->picture->art);
    if (lottie == nullptr) return insufficient_condition;
    *seconds = static_cast<float>(lottie_duration(*lottie));
    return success;
}

// The picture lives on while a canvas still holds it.
TVG_EXPORT Result tvg_animation_del(Animation* animation) noexcept {
    if (animation == nullptr) return invalid_argument;
    animation->picture->in_animation = false;
    delete_if_unheld(animation->picture);
    delete animation;
    return success;
}

// Only a picture nothing holds is deleted; a held one belongs to its holders.
TVG_EXPORT Result tvg_paint_rel(Picture* paint) noexcept {
    if (paint == nullptr) return invalid_argument;
    if (paint->in_animation || paint->on_canvas) return insufficient_condition;
    delete paint;
    return success;
}
