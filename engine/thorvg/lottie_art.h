#pragma once

#include <cairo.h>
#include <rlottie_capi.h>

#include <cstddef>
#include <expected>
#include <memory>
#include <string>

#include "engine/thorvg/art_file.h"
#include "engine/thorvg/cairo_handles.h"
#include "engine/thorvg/fit_box.h"

namespace tav::engine {

struct LottieDestroy {
    void operator()(Lottie_Animation* animation) const { lottie_animation_destroy(animation); }
};

// A Lottie animation parsed by rlottie: its natural size, its frames (the out point less the in
// point) and frame rate, the frame to draw, and the surface frames are rendered into, kept while
// the drawn size stays the same.
struct LottieArt {
    std::unique_ptr<Lottie_Animation, LottieDestroy> animation;
    Size size;
    std::size_t frames = 0;
    double frame_rate = 0;
    std::size_t frame = 0;
    SurfacePtr frame_surface;
};

// Parses a Lottie file read whole (its path names it in messages), once check_lottie_text lets it.
// rlottie keeps the model it builds under the file's identity, so loading the same file again
// costs no parse. Fails with the reason.
std::expected<LottieArt, std::string> load_lottie(const ArtFile& file, const char* path);

// The length in seconds: frames at the frame rate; 0 without a frame rate.
double lottie_duration(const LottieArt& art);

// Chooses the frame to draw; rlottie draws whole frames, so a fraction falls to the frame before
// it. False, and the frame stays, for a number outside 0 up to (not including) the frame count.
bool set_lottie_frame(LottieArt& art, float frame);

// Paints the chosen frame over what `cr` holds, onto `box` rounded to whole pixels.
void draw_lottie(LottieArt& art, cairo_t* cr, const Box& box);

}  // namespace tav::engine
