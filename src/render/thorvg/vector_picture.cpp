#include "render/thorvg/vector_picture.h"

#include <bit>
#include <cmath>
#include <expected>
#include <mutex>
#include <string_view>
#include <utility>

#include "render/thorvg/thorvg_slot_p.h"
#include "render/thorvg/vector_check_p.h"
#include "render/thorvg/vector_file_p.h"
#include "render/thorvg/vector_picture_p.h"

namespace tav {
namespace {

// The engine's words, red in the lowest byte, are the RGBA bytes as they lie in memory.
static_assert(std::endian::native == std::endian::little);

bool side_fits(std::uint32_t side) {
    return side >= 1 && side <= max_vector_side;
}

bool has_nul(const std::string& path) {
    return std::string_view(path).find('\0') != std::string_view::npos;
}

// Whether each file passed its check (true) or failed it (false), for as long as it is unchanged.
// The lock is held through a check, so that threads asking for one file at once check it once.
struct VectorChecks {
    FileMemo<bool> passed;
    std::mutex lock;
};

VectorChecks& vector_checks() {
    static VectorChecks checks;
    return checks;
}

// Uses a regular vector file on the loaded engine: `in_process` for a file that passed its check;
// on its first use, the check's own answer (`from_check`), the check having passed; none for a
// file that failed its check, for another file (a FIFO, a device, one too large) and without an
// engine. A check that cannot be started leaves the file unjudged, to be checked next time.
template <class InProcess, class FromCheck>
auto use_checked_file(const std::string& path, VectorCheckRequest request, InProcess&& in_process,
                      FromCheck&& from_check)
    -> decltype(in_process(std::declval<ThorvgEngine&>())) {
    if (has_nul(path)) return std::nullopt;
    const std::optional<VectorFile> file = open_vector_file(path);
    if (!file) return std::nullopt;
    request.engine = with_thorvg([](const ThorvgEngine* engine) {
        return engine != nullptr ? engine->path : std::string();
    });
    if (request.engine.empty()) return std::nullopt;

    VectorChecks& checks = vector_checks();
    std::optional<bool> passed = checks.passed.find(path, file->stamp);
    if (!passed) {
        const std::lock_guard hold(checks.lock);
        passed = checks.passed.find(path, file->stamp);
        if (!passed) {
            std::expected<VectorCheckRun, std::string> run =
                run_vector_check(request, vector_check_limits());
            if (!run) return std::nullopt;
            checks.passed.keep(path, file->stamp, run->info.has_value());
            if (!run->info) return std::nullopt;
            return from_check(*run);
        }
    }
    if (!*passed) return std::nullopt;
    return with_thorvg([&](const ThorvgEngine* engine) -> decltype(in_process(*engine)) {
        if (engine == nullptr) return std::nullopt;
        return in_process(*engine);
    });
}

}  // namespace

float wrap_frame(float frame, float count) {
    const float wrapped = std::fmod(frame, count);
    return wrapped < 0 ? wrapped + count : wrapped;
}

std::optional<VectorInfo> probe_vector_with(const ThorvgEngine& engine, const std::string& path) {
    if (has_nul(path)) return std::nullopt;
    const ThorvgApi& api = engine.api;
    const TvgAnimation animation = api.animation_new();
    if (animation == nullptr) return std::nullopt;
    const TvgPaint picture = api.animation_get_picture(animation);
    if (api.picture_load(picture, path.c_str()) != 0) {
        api.animation_del(animation);
        return std::nullopt;
    }
    VectorInfo info;
    api.picture_get_size(picture, &info.width, &info.height);
    float frames = 0, duration = 0;
    if (api.animation_get_total_frame(animation, &frames) != 0) frames = 0;
    if (api.animation_get_duration(animation, &duration) != 0) duration = 0;
    api.animation_del(animation);
    info.frames = frames > 1 ? frames : 0;  // NaN too gives 0
    info.duration = duration;
    return info;
}

std::optional<std::vector<std::uint8_t>> render_vector_with(const ThorvgEngine& engine,
                                                            const std::string& path, float frame,
                                                            std::uint32_t width,
                                                            std::uint32_t height) {
    if (!side_fits(width) || !side_fits(height) || has_nul(path)) return std::nullopt;
    const ThorvgApi& api = engine.api;
    // The engine draws straight into the bytes handed back: no second buffer.
    std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4);
    const TvgCanvas canvas = api.swcanvas_create(tvg_engine_option_default);
    if (canvas == nullptr) return std::nullopt;
    api.swcanvas_set_target(canvas, reinterpret_cast<std::uint32_t*>(pixels.data()), width, width,
                            height, tvg_colorspace_abgr8888s);
    const TvgAnimation animation = api.animation_new();
    if (animation == nullptr) {
        api.canvas_destroy(canvas);
        return std::nullopt;
    }
    const TvgPaint picture = api.animation_get_picture(animation);
    if (api.picture_load(picture, path.c_str()) != 0) {
        api.canvas_destroy(canvas);
        api.animation_del(animation);
        return std::nullopt;
    }
    float count = 0;
    if (api.animation_get_total_frame(animation, &count) == 0 && count > 1) {
        api.animation_set_frame(animation, wrap_frame(frame, count));
    }
    api.picture_set_size(picture, static_cast<float>(width), static_cast<float>(height));
    api.canvas_add(canvas, picture);
    api.canvas_draw(canvas, true);
    api.canvas_sync(canvas);
    // The canvas goes first: it holds the animation's picture.
    api.canvas_destroy(canvas);
    api.animation_del(animation);
    return pixels;
}

float vector_fps(const VectorInfo& info) {
    if (!(info.frames > 0.0f && info.duration > 0.0f)) return default_vector_fps;
    const float fps = info.frames / info.duration;
    return std::isfinite(fps) && fps > 0.0f ? fps : default_vector_fps;
}

std::optional<VectorInfo> probe_vector_file(const std::string& path) {
    return use_checked_file(
        path, {.file = path},
        [&path](const ThorvgEngine& engine) { return probe_vector_with(engine, path); },
        [](VectorCheckRun& run) { return run.info; });
}

std::optional<std::vector<std::uint8_t>> render_vector_frame(const std::string& path, float frame,
                                                             std::uint32_t width,
                                                             std::uint32_t height) {
    if (!side_fits(width) || !side_fits(height)) return std::nullopt;
    return use_checked_file(
        path, {.file = path, .frame = frame, .width = width, .height = height},
        [&](const ThorvgEngine& engine) {
            return render_vector_with(engine, path, frame, width, height);
        },
        [](VectorCheckRun& run) { return std::optional(std::move(run.pixels)); });
}

}  // namespace tav
