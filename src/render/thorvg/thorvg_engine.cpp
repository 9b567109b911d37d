/*
 * Turns a library file into a usable engine in one pass: open it, read its version, resolve the
 * entry points, initialise it, then note where it was loaded from. A local handle owns the library
 * until the last step, so each early return closes it again. Nothing is kept here between calls;
 * the returned record is the sole owner.
 */
#include "render/thorvg/thorvg_engine.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdint>
#include <string_view>

#include <fmt/core.h>

namespace tav {
namespace {

using VersionFn = TvgResult (*)(std::uint32_t* major, std::uint32_t* minor, std::uint32_t* micro,
                                const char** text);

// Fn is deduced from the slot, so the address is cast to whatever type the slot declares. That
// declaration has to match the C function, since a symbol look-up carries no signature. A failed
// look-up leaves the slot untouched.
template <class Fn>
bool look_up(void* library, const char* name, Fn& slot) {
    const std::expected<void*, std::string> address = thorvg_entry_point(library, name);
    if (!address) return false;
    slot = reinterpret_cast<Fn>(*address);
    return true;
}

// Stops at the first missing name and leaves the later slots null, so a false result means the
// whole table has to be dropped.
bool look_up_all(void* library, ThorvgApi& api) {
    return look_up(library, "tvg_engine_init", api.engine_init) &&
           look_up(library, "tvg_swcanvas_create", api.swcanvas_create) &&
           look_up(library, "tvg_swcanvas_set_target", api.swcanvas_set_target) &&
           look_up(library, "tvg_canvas_add", api.canvas_add) &&
           look_up(library, "tvg_canvas_draw", api.canvas_draw) &&
           look_up(library, "tvg_canvas_sync", api.canvas_sync) &&
           look_up(library, "tvg_canvas_destroy", api.canvas_destroy) &&
           look_up(library, "tvg_picture_new", api.picture_new) &&
           look_up(library, "tvg_picture_load", api.picture_load) &&
           look_up(library, "tvg_picture_set_size", api.picture_set_size) &&
           look_up(library, "tvg_picture_get_size", api.picture_get_size) &&
           look_up(library, "tvg_animation_new", api.animation_new) &&
           look_up(library, "tvg_animation_get_picture", api.animation_get_picture) &&
           look_up(library, "tvg_animation_set_frame", api.animation_set_frame) &&
           look_up(library, "tvg_animation_get_total_frame", api.animation_get_total_frame) &&
           look_up(library, "tvg_animation_get_duration", api.animation_get_duration) &&
           look_up(library, "tvg_animation_del", api.animation_del) &&
           look_up(library, "tvg_paint_rel", api.paint_rel);
}

}  // namespace

// unique_ptr calls this for a non-null handle only, so a failed dlopen never leads to a dlclose.
void LibraryCloser::operator()(void* library) const {
    dlclose(library);
}

std::expected<void*, std::string> thorvg_entry_point(void* library, const char* name) {
    dlerror();  // a stale message must not stand for this look-up
    void* const address = dlsym(library, name);
    if (address != nullptr) return address;
    // Null here means the name exists but its address is null. The text is then made locally,
    // because a std::string must not be built from a null pointer.
    const char* const why = dlerror();
    return std::unexpected(why != nullptr ? std::string(why)
                                          : fmt::format("{} is a null symbol.", name));
}

std::optional<ThorvgEngine> load_thorvg(const std::string& path) {
    // c_str() ends at the first NUL for the loader, so a path holding one would open a different,
    // shorter name.
    if (path.empty() || std::string_view(path).find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    // RTLD_NOW makes a library with unresolved functions fail here instead of at some later call;
    // RTLD_LOCAL keeps its symbols out of the look-ups of libraries loaded afterwards.
    LibraryHandle library(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
    if (!library) return std::nullopt;

    VersionFn version = nullptr;
    if (!look_up(library.get(), "tvg_engine_version", version)) return std::nullopt;
    std::uint32_t major = 0, minor = 0, micro = 0;
    const char* text = nullptr;
    // The result code isn't read: the numbers start at 0, so a call that fills in nothing leaves
    // major at 0 and the candidate is refused.
    version(&major, &minor, &micro, &text);
    // Every 0.x engine has another C API.
    if (major == 0) return std::nullopt;

    ThorvgEngine engine;
    engine.version = fmt::format("{}.{}.{}", major, minor, micro);
    if (!look_up_all(library.get(), engine.api)) return std::nullopt;
    // Comes after the look-ups, so a library that lacks a name is closed without having been
    // initialised.
    if (engine.api.engine_init(0) != 0) return std::nullopt;
    const link_map* loaded = nullptr;
    const bool found = dlinfo(library.get(), RTLD_DI_LINKMAP, &loaded) == 0 && loaded != nullptr &&
                       loaded->l_name != nullptr && *loaded->l_name != '\0';
    engine.path = found ? loaded->l_name : path;
    // Moving empties the local handle, so its destructor no longer closes the library.
    engine.library = std::move(library);
    return engine;
}

}  // namespace tav
