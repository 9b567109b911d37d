/*
 * Finds the browser executable by trying a chain of places, from the environment's choice down to
 * installed programs, and remembers the answer. find_browser and browser_available share one
 * locked slot, which the first caller fills while the others wait; card_engine_name goes through
 * find_browser and derives a label from the path. Forgetting the search only empties the slot, so
 * the cost of searching again falls on the next caller.
 */
#include "cards/browser_search.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <system_error>
#include <utility>

#include "base/process_setting.h"
#include "cards/browser_search_p.h"
#include "platform/folders.h"
#include "platform/unicode.h"
#include "platform/unpack.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

// The executable of a headless shell build, ours or Playwright's.
constexpr std::string_view shell_exe = "chrome-headless-shell";
constexpr std::string_view shell_folder_prefix = "chromium_headless_shell";
constexpr std::string_view installed_names[] = {"chromium", "chromium-browser", "google-chrome",
                                                "microsoft-edge", "brave-browser"};

ProcessSetting<std::vector<fs::path>>& roots_setting() {
    static ProcessSetting<std::vector<fs::path>> setting{{"/usr/bin", "/usr/local/bin"}};
    return setting;
}

// The flag is separate from the path because an empty path is an answer too: searched with nothing
// found must not start another search.
struct SearchSlot {
    std::mutex lock;
    bool searched = false;
    std::optional<fs::path> found;
};

SearchSlot& search_slot() {
    static SearchSlot slot;
    return slot;
}

bool names_file(const fs::path& path) {
    std::error_code ignored;
    // Symbolic links are followed, so a link to a regular file counts. A missing or unreadable
    // path is simply false. Execute permission is not tested.
    return fs::is_regular_file(path, ignored);
}

std::optional<fs::path> chosen_browser() {
    const char* chosen = std::getenv("TAVROLIN_BROWSER");
    if (chosen == nullptr) return std::nullopt;
    const std::string_view text = chosen;
    // Valid UTF-8 is exactly what mending leaves unchanged.
    if (text.empty() || to_valid_utf8(text) != text || !names_file(text)) return std::nullopt;
    return fs::path(text);
}

std::optional<fs::path> playwright_shell() {
    std::vector<fs::path> folders = headless_shell_folders(cache_home_dir() / "ms-playwright");
    // path's order compares component by component, each name byte by byte.
    std::sort(folders.begin(), folders.end());
    // Walks from the greatest name down. A folder without the executable does not end the search;
    // the next lower name is tried.
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) {
        if (std::optional<fs::path> found = find_file_in(*folder, shell_exe)) return found;
    }
    return std::nullopt;
}

std::optional<fs::path> installed_browser() {
    // The root outranks the name: with the default roots, /usr/bin/brave-browser is chosen before
    // /usr/local/bin/chromium.
    for (const fs::path& root : installed_browser_roots()) {
        for (const std::string_view name : installed_names) {
            fs::path candidate = root / name;
            if (names_file(candidate)) return candidate;
        }
    }
    return std::nullopt;
}

std::optional<fs::path> search_browser() {
    if (std::optional<fs::path> chosen = chosen_browser()) return chosen;
    if (std::optional<fs::path> own = own_card_engine()) return own;
    if (std::optional<fs::path> shell = playwright_shell()) return shell;
    return installed_browser();
}

// The slot's answer, searched first when it has none; the caller holds the slot's lock.
const std::optional<fs::path>& searched_browser(SearchSlot& slot) {
    if (!slot.searched) {
        slot.found = search_browser();
        // Set only after the search returns, so one that throws leaves the slot unsearched and the
        // next call tries again.
        slot.searched = true;
    }
    return slot.found;
}

// Whether `path` lies in `folder`, comparing whole components.
bool within_folder(const fs::path& path, const fs::path& folder) {
    // The folder is used up exactly when all its components open the path. So web/engine/a lies
    // within web/engine, while web/engine2/a does not, though its text begins the same.
    return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first ==
           folder.end();
}

}  // namespace

std::vector<fs::path> installed_browser_roots() {
    return roots_setting().get();
}

void set_installed_browser_roots(std::vector<fs::path> roots) {
    // An answer already in the slot stays; new roots take effect only after forget_browser_search.
    roots_setting().set(std::move(roots));
}

fs::path card_engine_dir() {
    return data_home_dir() / "web" / "engine";
}

std::optional<fs::path> find_browser() {
    SearchSlot& slot = search_slot();
    const std::lock_guard lock(slot.lock);
    // The slot's reference is valid only under the lock, so the path is copied out before the
    // guard releases it.
    return searched_browser(slot);
}

// Asked every frame while the add panel's Cards section is open: it copies no path.
bool browser_available() {
    SearchSlot& slot = search_slot();
    const std::lock_guard lock(slot.lock);
    return searched_browser(slot).has_value();
}

std::optional<fs::path> own_card_engine() {
    return find_file_in(card_engine_dir(), shell_exe);
}

std::optional<std::string> card_engine_name() {
    const std::optional<fs::path> browser = find_browser();
    if (!browser) return std::nullopt;
    // Must precede the name tests, because the program's own engine has "headless" in its file
    // name as well.
    if (within_folder(*browser, card_engine_dir())) return "Tavrolin's card engine";
    const std::string path = to_lower(browser->string());
    // The whole path is searched, folders included, so the order decides:
    // chromium_headless_shell-1000/chrome-headless-shell contains both "headless" and "chromium"
    // and must get the first label.
    if (path.find("headless") != std::string::npos) return "Chrome headless shell";
    if (path.find("edge") != std::string::npos) return "Microsoft Edge";
    if (path.find("brave") != std::string::npos) return "Brave";
    if (path.find("chromium") != std::string::npos) return "Chromium";
    return "Google Chrome";
}

void forget_browser_search() {
    SearchSlot& slot = search_slot();
    const std::lock_guard lock(slot.lock);
    slot.searched = false;
    slot.found.reset();
}

std::vector<fs::path> headless_shell_folders(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().filename().native().starts_with(shell_folder_prefix)) {
            found.push_back(entry->path());
        }
    }
    return found;
}

}  // namespace tav
