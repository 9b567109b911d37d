/*
 * Turns a Lottie file's bytes into an rlottie animation and paints one chosen frame of it through
 * cairo. Loading runs the text checks first, unless the file's identity is remembered as passed,
 * then reads size, frame count and rate from rlottie. Choosing a frame only stores its number; the
 * rendering happens at draw time. The remembered identities are shared by the whole process behind
 * a lock, while the other state lives in each LottieArt.
 */
#include "engine/thorvg/lottie_art.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>

#include <fmt/core.h>

#include "engine/thorvg/lottie_scan.h"

namespace tav::engine {
namespace {

// Identities of files whose text passed check_lottie_text. An export loads the same animation for
// every frame, and the checks cost about as much as drawing one.
constexpr std::size_t remembered_files = 64;

struct PassedFiles {
    std::mutex lock;
    std::set<std::string, std::less<>> identities;
};

PassedFiles& passed_files() {
    static PassedFiles files;
    return files;
}

bool passed_before(const std::string& identity) {
    PassedFiles& files = passed_files();
    const std::lock_guard hold(files.lock);
    return files.identities.contains(identity);
}

void remember_passed(const std::string& identity) {
    PassedFiles& files = passed_files();
    const std::lock_guard hold(files.lock);
    // The 65th identity empties the whole set and then stands alone in it. Forgetting costs only a
    // repeated check, never a wrong answer.
    if (files.identities.size() >= remembered_files) files.identities.clear();
    files.identities.insert(identity);
}

}  // namespace

std::expected<LottieArt, std::string> load_lottie(const ArtFile& file, const char* path) {
    if (!passed_before(file.identity)) {
        if (const std::expected<void, std::string> checked = check_lottie_text(file); !checked) {
            return std::unexpected(
                fmt::format("Couldn't read the Lottie animation {}: {}.", path, checked.error()));
        }
        // Reached only after a pass, so a refused file is checked again on every load.
        remember_passed(file.identity);
    }
    LottieArt art;
    const std::string resources = file.folder + "/";
    art.animation.reset(
        lottie_animation_from_data(file.bytes.c_str(), file.identity.c_str(), resources.c_str()));
    if (!art.animation) {
        return std::unexpected(
            fmt::format("Couldn't read the Lottie animation {}: it is not a Lottie file.", path));
    }
    std::size_t width = 0;
    std::size_t height = 0;
    lottie_animation_get_size(art.animation.get(), &width, &height);
    art.size = {static_cast<double>(width), static_cast<double>(height)};
    art.frames = lottie_animation_get_totalframe(art.animation.get());
    art.frame_rate = lottie_animation_get_framerate(art.animation.get());
    return art;
}

// For example, 60 frames at 30 per second last 2 seconds.
double lottie_duration(const LottieArt& art) {
    // rlottie's own duration counts one frame fewer.
    return art.frame_rate > 0 ? static_cast<double>(art.frames) / art.frame_rate : 0;
}

bool set_lottie_frame(LottieArt& art, float frame) {
    // Written as a negated range so that NaN is refused too; with no frames, every number is. Of
    // 60 frames, 59.9 is accepted and becomes 59.
    if (!(frame >= 0 && frame < static_cast<float>(art.frames))) return false;
    art.frame = static_cast<std::size_t>(frame);
    return true;
}

void draw_lottie(LottieArt& art, cairo_t* cr, const Box& box) {
    // Rounds a side to whole pixels, with 0 meaning nothing to draw: 0.4 gives 0, 0.5 gives 1 and
    // 99.5 gives 100. NaN and sides over the surface limit also give 0, so lround never sees a
    // value that int cannot hold.
    auto whole = [](double side) {
        return side >= 0.5 && side <= max_surface_side ? static_cast<int>(std::lround(side)) : 0;
    };
    const int width = whole(box.width);
    const int height = whole(box.height);
    if (width == 0 || height == 0 || !keep_image_surface(art.frame_surface, width, height)) return;
    cairo_surface_t* surface = art.frame_surface.get();
    cairo_surface_flush(surface);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // rlottie writes the same premultiplied 0xAARRGGBB words as cairo.
    std::memset(pixels, 0, static_cast<std::size_t>(stride) * static_cast<std::size_t>(height));
    lottie_animation_render(art.animation.get(), art.frame, reinterpret_cast<uint32_t*>(pixels),
                            static_cast<std::size_t>(width), static_cast<std::size_t>(height),
                            static_cast<std::size_t>(stride));
    cairo_surface_mark_dirty(surface);
    cairo_save(cr);
    // The rounded origin, 10.4 becoming 10, adds no fraction of a pixel that would make cairo blur
    // the frame by resampling.
    cairo_set_source_surface(cr, surface, std::round(box.x), std::round(box.y));
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace tav::engine
