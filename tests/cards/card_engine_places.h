#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "cards/browser_search.h"
#include "cards/browser_search_p.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav::test {

// Every place the card engine reads or writes moved into a new temporary folder: the data folder
// is root/data/Tavrolin, the cache folder root/cache, the home folder root/home and the config
// folder root/config (so the browser reads none of the user's font settings and writes nothing of
// its own into their home), the installed browsers' roots root/bin-a and root/bin-b, and
// $TAVROLIN_BROWSER is unset. The browser search is forgotten on the way in and out, and the
// installed roots are put back.
class CardEnginePlaces {
  public:
    CardEnginePlaces()
        : data_("XDG_DATA_HOME", (root() / "data").string()),
          cache_("XDG_CACHE_HOME", (root() / "cache").string()),
          home_("HOME", (root() / "home").string()),
          config_("XDG_CONFIG_HOME", (root() / "config").string()),
          chosen_("TAVROLIN_BROWSER", std::nullopt) {
        old_roots_ = installed_browser_roots();
        set_installed_browser_roots({root() / "bin-a", root() / "bin-b"});
        forget_browser_search();
    }
    ~CardEnginePlaces() {
        forget_browser_search();
        set_installed_browser_roots(old_roots_);
    }
    CardEnginePlaces(const CardEnginePlaces&) = delete;
    CardEnginePlaces& operator=(const CardEnginePlaces&) = delete;

    const std::filesystem::path& root() const { return dir_.path(); }
    std::filesystem::path web() const { return root() / "data" / "Tavrolin" / "web"; }

  private:
    TempDir dir_;
    ScopedEnv data_;
    ScopedEnv cache_;
    ScopedEnv home_;
    ScopedEnv config_;
    ScopedEnv chosen_;
    std::vector<std::filesystem::path> old_roots_;
};

// Creates an empty file and the folders above it.
inline void touch(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    write_file(path, "");
}

}  // namespace tav::test
