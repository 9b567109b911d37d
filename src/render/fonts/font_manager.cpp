/*
 * Keeps the editor's font definitions in step with the families its texts use. ensure_font_family
 * either registers a family at once or starts a worker, whose message waits in the channel until
 * drain_font_messages hands it to take_in. Registering only swaps in new definitions; the next
 * frame's refresh_font_context builds a context from them, and register_new_fonts then announces
 * the names. Worker results reach the manager only through take_in on the editor's thread, so its
 * fields need no lock.
 */
#include "render/fonts/font_manager.h"

#include <algorithm>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/unicode.h"
#include "render/fonts/builtin_fonts.h"
#include "render/fonts/family_font_p.h"
#include "render/fonts/font_files_p.h"
#include "render/fonts/font_registry.h"
#include "render/fonts/font_workers_p.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

constexpr char unusable_font[] = "This font file can't be used.";

// The fonts folder's font files by family. Only "ttf" and "otf" in lower case count, after a dot
// that does not start the name; the listing is sorted, so of "A.otf" and "A.ttf" the latter wins
// on every machine.
std::map<std::string, fs::path, std::less<>> downloaded_fonts(const fs::path& folder) {
    std::map<std::string, fs::path, std::less<>> found;
    std::vector<fs::path> names;
    std::error_code error;
    // The error_code forms don't throw on a listing error: a folder that can't be opened gives an
    // empty map, and an error midway ends the listing with the names found so far.
    for (fs::directory_iterator entry(folder, error); !error && entry != fs::directory_iterator();
         entry.increment(error)) {
        names.push_back(entry->path());
    }
    std::ranges::sort(names);
    for (fs::path& path : names) {
        const std::string name = path.filename().string();
        const std::size_t dot = name.rfind('.');
        // "My.Font.ttf" gives the family "My.Font", while ".ttf" alone would give an empty name
        // and is skipped.
        if (dot == std::string::npos || dot == 0) continue;
        const std::string_view extension = std::string_view(name).substr(dot + 1);
        if (extension != "ttf" && extension != "otf") continue;
        found.insert_or_assign(to_valid_utf8(std::string_view(name).substr(0, dot)),
                               std::move(path));
    }
    return found;
}

void register_family(FontManager& fonts, std::string family, const fs::path& file) {
    std::shared_ptr<const gfx::FontData> font = load_accepted_font(file);
    if (!font) {
        fonts.failed.insert_or_assign(std::move(family), unusable_font);
        return;
    }
    // Copies the definitions before adding to them, because existing contexts share the old
    // object. The new pointer is also what tells refresh_font_context to rebuild.
    auto definitions = std::make_shared<gfx::FontDefinitions>(*fonts.definitions);
    add_font_family(*definitions, family, std::move(font));
    fonts.definitions = std::move(definitions);
    fonts.just_registered.push_back(std::move(family));
}

void take_in(FontManager& fonts, FontMessage& message) {
    if (auto* listed = std::get_if<SystemFontsMessage>(&message)) {
        fonts.system_fonts = std::move(listed->fonts);
    } else if (auto* catalog = std::get_if<CatalogMessage>(&message)) {
        fonts.catalog = std::move(catalog->fonts);
        fonts.catalog_status =
            fonts.catalog.empty() ? CatalogStatus::offline : CatalogStatus::ready;
    } else {
        auto& downloaded = std::get<DownloadedMessage>(message);
        if (const auto found = fonts.pending.find(downloaded.family);
            found != fonts.pending.end()) {
            // Must happen before ensure_font_family is called below, which returns early for a
            // pending family and would leave the new file unregistered.
            fonts.pending.erase(found);
        }
        if (!downloaded.file) {
            fonts.failed.insert_or_assign(std::move(downloaded.family),
                                          std::move(downloaded.file.error()));
            return;
        }
        if (downloaded.installed) {
            register_family(fonts, std::move(downloaded.family), *downloaded.file);
            return;
        }
        // Recorded first, so that ensure_font_family finds the file here and registers it instead
        // of starting another worker.
        fonts.downloaded.insert_or_assign(downloaded.family, std::move(*downloaded.file));
        ensure_font_family(fonts, downloaded.family);
    }
}

}  // namespace

FontManager create_font_manager(std::function<void()> wake) {
    return FontManager{
        .wake = std::move(wake),
        .downloaded = downloaded_fonts(fonts_folder()),
        .definitions = shared_builtin_font_definitions(),
    };
}

void ensure_font_family(FontManager& fonts, std::string_view family) {
    // just_registered covers the gap between register_family and register_new_fonts, when the
    // definitions hold the family but the registry may not; without it the same file would be read
    // again for each text item.
    if (is_builtin_family(family) || is_registered_font(family) ||
        std::ranges::find(fonts.just_registered, family) != fonts.just_registered.end() ||
        fonts.pending.contains(family) || fonts.failed.contains(family)) {
        return;
    }
    if (const auto file = fonts.downloaded.find(family); file != fonts.downloaded.end()) {
        register_family(fonts, std::string(family), file->second);
        return;
    }
    // The iterator stays valid while other families join or leave the set, and it lets a failed
    // start take back exactly this entry.
    const auto pending = fonts.pending.emplace(family).first;
    // No thread to be had now: the family stays unknown, so a later frame tries again.
    if (!start_font_family_worker(fonts.channel.tx, fonts.wake, *pending))
        fonts.pending.erase(pending);
}

bool refresh_font_context(const FontManager& fonts, std::optional<FontContext>& context) {
    // Compares pointers, not contents, which is enough because each registration makes a new
    // object.
    if (context && context->definitions == fonts.definitions) return false;
    context.emplace(fonts.definitions);
    return true;
}

bool register_new_fonts(FontManager& fonts) {
    if (fonts.just_registered.empty()) return false;
    // Runs after refresh_font_context in the frame, so a name enters the registry only once the
    // editor's context has been rebuilt with its font.
    register_font_families(fonts.just_registered);
    fonts.just_registered.clear();
    return true;
}

void drain_font_messages(FontManager& fonts) {
    while (std::expected<FontMessage, RecvError> message = fonts.channel.rx.try_recv())
        take_in(fonts, *message);
}

void ensure_text_fonts(FontManager& fonts, std::span<const Element> elements) {
    for (const Element& element : elements) {
        if (const auto* text = std::get_if<Text>(&element.kind))
            ensure_font_family(fonts, text->font);
    }
}

void request_font_list(FontManager& fonts) {
    if (fonts.list_requested) return;
    // No thread to be had now: the next opening of the picker asks again.
    if (!start_font_list_worker(fonts.channel.tx, fonts.wake)) return;
    // Set only after the thread has started, so a failed start can be retried. "loading" can't
    // overwrite the worker's answer, which waits in the channel until this thread drains it.
    fonts.list_requested = true;
    fonts.catalog_status = CatalogStatus::loading;
}

}  // namespace tav
