/*
 * Checks how an engine library is loaded and refused, how an entry point is looked up, and which
 * paths are searched, all inside the test process. The loading tests ask the dynamic loader,
 * through resident(), whether a library is still mapped, so they also see what a load leaves
 * behind. The search test compares lists of paths and loads nothing.
 */
#include "render/thorvg/thorvg_engine.h"

#include <dlfcn.h>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/thorvg/thorvg_locations.h"
#include "tests/platform/build_tree.h"
#include "tests/render/thorvg/thorvg_fixture.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

// Whether the library file is mapped into this process now.
bool resident(const std::string& library) {
    // RTLD_NOLOAD gives a handle only if the library is already mapped, so asking does not load
    // it.
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    // Even with RTLD_NOLOAD a successful dlopen adds a reference; kept, it would hold the library
    // in the process and spoil later checks that it was unloaded.
    if (handle != nullptr) dlclose(handle);
    return handle != nullptr;
}

TEST(LoadThorvg, AcceptsAnEngineWithItsVersionAndUnloadsItWithTheRecord) {
    const struct {
        std::string library;
        std::string version;
    } cases[] = {{test::fake_good, "1.12.3"}, {test::fake_one, "1.0.0"}};
    for (const auto& [library, version] : cases) {
        SCOPED_TRACE(library);
        {
            // The record lives only in this inner block, so its destructor has run before the
            // check below that the library is gone.
            const std::optional<ThorvgEngine> engine = load_thorvg(library);
            ASSERT_TRUE(engine);
            EXPECT_EQ(engine->version, version);
            EXPECT_TRUE(resident(library));
        }
        EXPECT_FALSE(resident(library));
    }
}

TEST(LoadThorvg, RefusesWhatIsNoUsableEngineAndLeavesNothingLoaded) {
    test::TempDir temp;
    test::write_file(temp.path() / "notes.so", "not a library");
    // The last entry has a zero byte after the good engine's path: read as a C string it would
    // name that engine, so the whole string has to be judged.
    const std::string refused[] = {
        test::fake_zero,          // major version 0
        test::fake_no_paint_rel,  // one entry point missing
        test::fake_init_fails,    // tvg_engine_init(0) answers 1
        (temp.path() / "missing.so").string(),
        (temp.path() / "notes.so").string(),
        temp.path().string(),  // a folder
        "",                    // would open the program itself
        test::fake_good + std::string(1, '\0') + ".so",
    };
    for (const std::string& library : refused) {
        SCOPED_TRACE(library);
        EXPECT_FALSE(load_thorvg(library));
        EXPECT_FALSE(!library.empty() && resident(library));
    }
}

TEST(ThorvgEntryPoint, GivesTheAddressOrTheLoadersSentenceNamingTheEntryPoint) {
    // Opened directly because load_thorvg refuses this library, which has one entry point to find
    // and one that is missing.
    void* library = dlopen(test::fake_no_paint_rel.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(thorvg_entry_point(library, "tvg_engine_init").value_or(nullptr),
              dlsym(library, "tvg_engine_init"));
    const std::expected<void*, std::string> missing = thorvg_entry_point(library, "tvg_paint_rel");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("tvg_paint_rel"), std::string::npos) << missing.error();
    dlclose(library);
}

class ThorvgLocations : public ::testing::Test, public test::EngineWorld {};

TEST_F(ThorvgLocations, ListTheChosenFileThenEachNameInTheDataFolderAndBesideTheProgram) {
    const fs::path program = TAV_THORVG_TESTS_DIR;
    std::vector<std::string> usual;
    // The name is the outer loop: libthorvg-1.so is expected in both folders before libthorvg.so.1
    // is expected in either.
    for (const char* name : {"libthorvg-1.so", "libthorvg.so.1", "libthorvg.so"}) {
        usual.push_back((engines / name).string());
        usual.push_back((program / name).string());
    }
    // Bare names come last; without a slash, dlopen looks for them in the system's library
    // folders.
    usual.insert(usual.end(), {"libthorvg-1.so", "libthorvg.so.1", "libthorvg.so"});
    auto with_first = [&usual](const std::string& first) {
        std::vector<std::string> list{first};
        list.insert(list.end(), usual.begin(), usual.end());
        return list;
    };

    const struct {
        std::optional<std::string> chosen;
        std::vector<std::string> expected;
    } cases[] = {
        {std::nullopt, usual},
        {"/opt/engines/libthorvg.so", with_first("/opt/engines/libthorvg.so")},
        {"", with_first("")},               // still a candidate, one that fails to load
        {"/opt/\xff/libthorvg.so", usual},  // not UTF-8: skipped
    };
    for (const auto& [chosen, expected] : cases) {
        SCOPED_TRACE(chosen.value_or("(unset)"));
        const test::ScopedEnv env("BRENSO_THORVG", chosen);
        EXPECT_EQ(thorvg_locations(), expected);
    }
}

}  // namespace
}  // namespace tav
