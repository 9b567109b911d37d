// A stand-in for the vector engine's library, exporting the C API the loader looks for. Built once
// per case with FAKE_MAJOR, FAKE_MINOR, FAKE_MICRO, FAKE_INIT_RESULT (what tvg_engine_init(0)
// answers) and FAKE_WITHOUT_PAINT_REL (one entry point missing).
//
// Its pictures are text files "fake-vector WIDTH HEIGHT FRAMES DURATION"; anything else fails to
// load, and FRAMES below 0 makes the frame count fail. Three more are hostile, as a third party's
// engine may find a file: loading "fake-vector crash" crashes (SIGSEGV), "fake-vector spin" never
// returns, and "fake-vector hog" takes memory a mebibyte at a time until it gets no more. Drawing
// covers the left half of the size the picture was set to with half-transparent red (ABGR8888S word
// 0x800000FF); when a frame was chosen, the first pixel instead holds that frame's float bits. It
// checks what it is given: the canvas option must be 1, the target's stride its width and its
// colour space 2, the thread count 0. With FAKE_THORVG_NO_CANVAS set in the environment no canvas
// can be made.

#include <atomic>
#include <bit>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#ifndef FAKE_INIT_RESULT
#define FAKE_INIT_RESULT 0
#endif

namespace {

struct Picture {
    bool loaded = false;
    float width = 0, height = 0, frames = 0, duration = 0;
    float set_width = 0, set_height = 0;
    bool frame_chosen = false;
    float frame = 0;
};

struct Animation {
    Picture picture;
};

struct Canvas {
    std::uint32_t* buffer = nullptr;
    std::uint32_t width = 0, height = 0;
    Picture* picture = nullptr;
};

std::atomic<int> live{0};      // canvases and animations not yet freed
std::atomic<int> inside{0};    // calls running now
std::atomic<int> overlaps{0};  // calls that found another one running

// Counts a call for as long as it runs, and notes when another was running beside it.
struct Call {
    Call() {
        if (inside.fetch_add(1) != 0) overlaps.fetch_add(1);
    }
    ~Call() { inside.fetch_sub(1); }
};

std::atomic<int> loads{0};  // pictures it was asked to load

constexpr std::uint32_t red_half_alpha = 0x800000FFu;

// What a hostile picture does to the process that loads it; returns only when memory runs out.
void act_hostile(const std::string& word) {
    if (word == "crash") std::raise(SIGSEGV);
    while (word == "spin") {
        inside.store(inside.load());  // an endless loop the compiler must keep
    }
    if (word == "hog") {
        std::vector<std::unique_ptr<char[]>> taken;
        constexpr std::size_t mebibyte = 1 << 20;
        for (;;) {
            std::unique_ptr<char[]> block(new (std::nothrow) char[mebibyte]);
            if (!block) return;
            std::memset(block.get(), 1, mebibyte);
            taken.push_back(std::move(block));
        }
    }
}

}  // namespace

extern "C" {

int tvg_engine_version(std::uint32_t* major, std::uint32_t* minor, std::uint32_t* micro,
                       const char** text) {
    *major = FAKE_MAJOR;
    *minor = FAKE_MINOR;
    *micro = FAKE_MICRO;
    *text = "fake";
    return 0;
}

int tvg_engine_init(unsigned threads) {
    return threads == 0 ? FAKE_INIT_RESULT : 3;
}

void* tvg_swcanvas_create(int option) {
    const Call call;
    if (option != 1 || std::getenv("FAKE_THORVG_NO_CANVAS") != nullptr) return nullptr;
    ++live;
    return new Canvas;
}

int tvg_swcanvas_set_target(void* canvas, std::uint32_t* buffer, std::uint32_t stride,
                            std::uint32_t width, std::uint32_t height, int colorspace) {
    const Call call;
    if (stride != width || colorspace != 2) return 1;
    *static_cast<Canvas*>(canvas) = {buffer, width, height, nullptr};
    return 0;
}

int tvg_canvas_add(void* canvas, void* picture) {
    const Call call;
    static_cast<Canvas*>(canvas)->picture = static_cast<Picture*>(picture);
    return 0;
}

int tvg_canvas_draw(void* canvas_handle, bool clear) {
    const Call call;
    const Canvas& canvas = *static_cast<Canvas*>(canvas_handle);
    if (canvas.buffer == nullptr) return 1;
    const Picture* picture = canvas.picture;
    for (std::uint32_t y = 0; y < canvas.height; ++y) {
        for (std::uint32_t x = 0; x < canvas.width; ++x) {
            std::uint32_t& word = canvas.buffer[std::size_t{y} * canvas.width + x];
            if (clear) word = 0;
            if (picture != nullptr && picture->loaded && x < picture->set_width / 2 &&
                y < picture->set_height) {
                word = red_half_alpha;
            }
        }
    }
    if (picture != nullptr && picture->frame_chosen && canvas.width * canvas.height > 0) {
        canvas.buffer[0] = std::bit_cast<std::uint32_t>(picture->frame);
    }
    return 0;
}

int tvg_canvas_sync(void*) {
    const Call call;
    return 0;
}

int tvg_canvas_destroy(void* canvas) {
    const Call call;
    --live;
    delete static_cast<Canvas*>(canvas);
    return 0;
}

void* tvg_picture_new() {
    return nullptr;
}

int tvg_picture_load(void* picture_handle, const char* path) {
    const Call call;
    ++loads;
    Picture& picture = *static_cast<Picture*>(picture_handle);
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr) return 1;
    char word[16] = {};
    const bool hostile = std::fscanf(file, "fake-vector %15[a-z]", word) == 1;
    std::rewind(file);
    if (hostile) {
        std::fclose(file);
        act_hostile(word);
        return 3;
    }
    const int read = std::fscanf(file, "fake-vector %f %f %f %f", &picture.width, &picture.height,
                                 &picture.frames, &picture.duration);
    std::fclose(file);
    picture.loaded = read == 4;
    return picture.loaded ? 0 : 1;
}

int tvg_picture_set_size(void* picture, float width, float height) {
    const Call call;
    static_cast<Picture*>(picture)->set_width = width;
    static_cast<Picture*>(picture)->set_height = height;
    return 0;
}

int tvg_picture_get_size(void* picture, float* width, float* height) {
    const Call call;
    *width = static_cast<Picture*>(picture)->width;
    *height = static_cast<Picture*>(picture)->height;
    return 0;
}

void* tvg_animation_new() {
    const Call call;
    ++live;
    return new Animation;
}

void* tvg_animation_get_picture(void* animation) {
    const Call call;
    return &static_cast<Animation*>(animation)->picture;
}

int tvg_animation_set_frame(void* animation, float frame) {
    const Call call;
    static_cast<Animation*>(animation)->picture.frame_chosen = true;
    static_cast<Animation*>(animation)->picture.frame = frame;
    return 0;
}

int tvg_animation_get_total_frame(void* animation, float* count) {
    const Call call;
    const Picture& picture = static_cast<Animation*>(animation)->picture;
    if (picture.frames < 0) return 1;
    *count = picture.frames;
    return 0;
}

int tvg_animation_get_duration(void* animation, float* seconds) {
    const Call call;
    *seconds = static_cast<Animation*>(animation)->picture.duration;
    return 0;
}

int tvg_animation_del(void* animation) {
    const Call call;
    --live;
    delete static_cast<Animation*>(animation);
    return 0;
}

#ifndef FAKE_WITHOUT_PAINT_REL
int tvg_paint_rel(void*) {
    return 0;
}
#endif

// For the tests: what is still allocated, how many calls ran beside another, and how many
// pictures this process was asked to load.
int fake_thorvg_live_objects() {
    return live.load();
}

int fake_thorvg_overlaps() {
    return overlaps.load();
}

int fake_thorvg_loads() {
    return loads.load();
}
}
