#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/channel.h"
#include "gfx/font_definitions.h"
#include "model/project.h"
#include "render/fonts/builtin_fonts.h"
#include "render/fonts/font_context.h"
#include "render/fonts/system_fonts.h"
#include "render/fonts/web_font_catalog.h"

namespace tav {

// What the font workers report, over the manager's channel.
struct SystemFontsMessage {  // the list worker's first report
    std::vector<SystemFont> fonts;
};
struct CatalogMessage {  // the list worker's second report; empty when there is no catalogue
    std::vector<WebFont> fonts;
};
struct DownloadedMessage {  // a family worker's one report
    std::string family;
    std::expected<std::filesystem::path, std::string> file;  // or the sentence to show
    bool installed = false;  // the file is on this computer already; nothing was fetched
};
using FontMessage = std::variant<SystemFontsMessage, CatalogMessage, DownloadedMessage>;

// The web-font catalogue: "not loaded" until the picker first opens, "loading" until the list
// worker reports it, then "ready" with entries or "offline" without; it never goes back.
enum class CatalogStatus : uint8_t { not_loaded, loading, ready, offline };

// The editor's fonts: which families its font context holds, which are on their way, which
// failed, and the lists the font picker offers. One per editor window, touched only on the
// editor's thread. Workers hold a copy of the channel's sender and `wake` and never touch the
// manager.
//
// A family goes from unknown to either registered in `definitions` (and listed in
// `just_registered` until the next frame enters it into `font_registry`) or `pending` on a
// family worker, whose report registers it or puts it in `failed`. `failed` is final while the
// window is open: such a family is painted in the proportional font and never tried again.
struct FontManager {
    Channel<FontMessage> channel = make_channel<FontMessage>();  // workers hold copies of `tx`
    std::function<void()> wake = [] {};  // asks the window for a frame, from any thread
    std::vector<std::string> just_registered = {};
    std::vector<WebFont> catalog = {};
    std::vector<SystemFont> system_fonts = {};
    std::map<std::string, std::filesystem::path, std::less<>> downloaded = {};
    std::set<std::string, std::less<>> pending = {};
    std::map<std::string, std::string, std::less<>> failed = {};
    // The built-in fonts plus every family registered so far. Replaced, never changed in place,
    // when a family joins: a font context made from the old one keeps it.
    std::shared_ptr<const gfx::FontDefinitions> definitions = shared_builtin_font_definitions();
    CatalogStatus catalog_status = CatalogStatus::not_loaded;
    bool list_requested = false;
};

// A manager whose `downloaded` holds every file of the fonts folder whose extension is exactly
// "ttf" or "otf" (letter case counts), keyed by its name without the extension, as it stands.
// `wake` is called by each worker after its report.
FontManager create_font_manager(std::function<void()> wake);

// Makes the family usable in the editor's font context, now or later. Built-in, registered,
// just registered, pending and failed families return at once (no allocation), so it is called
// for every text item in every frame. A family with a file in the fonts folder is read now on
// this thread and registered in `definitions`, or fails with "This font file can't be used.". Any
// other family goes to a worker of its own, which finds its file as stills and exports do
// (`font_file_for_family`: an installed family or face, without waiting for the font list) and
// downloads it only when there is none; its report registers the file.
void ensure_font_family(FontManager& fonts, std::string_view family);

// The editor's frame, at its start, calls these in this order:
//
// 1. Makes the editor's font context from `definitions` when it has none or was made before a
//    family was registered. It is made anew in the same place, so references to it stay good; its
//    atlas starts empty. True when it was made.
bool refresh_font_context(const FontManager& fonts, std::optional<FontContext>& context);
// 2. Enters the families registered last frame into `font_registry`, so the painter uses them
//    from this frame on. True when there were any: the caller asks for a repaint at once.
[[nodiscard]] bool register_new_fonts(FontManager& fonts);
// 3. Takes in every waiting worker report, without blocking, in arrival order. A found or
//    downloaded file is registered at once, a failed download lands in `failed`.
void drain_font_messages(FontManager& fonts);
// 4. `ensure_font_family` for the family of every text item, in play order.
void ensure_text_fonts(FontManager& fonts, std::span<const Element> elements);

// When the font picker opens: the first call starts the list worker (installed fonts, then the
// web-font catalogue) and sets the catalogue "loading"; later calls do nothing.
void request_font_list(FontManager& fonts);

}  // namespace tav
