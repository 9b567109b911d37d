/*
 * Checks the built engine as a shared library: its symbols are looked up with dlsym and listed
 * with nm, and its version call is run. The list in engine_entry_points is the reference for both
 * symbol tests, so an exported tvg_ name and its entry in that list have to be added or removed
 * together.
 */
#include <dlfcn.h>

#include <cstdint>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/process.h"
#include "tests/engine/thorvg/engine_library.h"
#include "tests/platform/build_tree.h"

namespace tav::test {
namespace {

TEST(EngineExports, OpensByPathWithEveryEntryPoint) {
    const EngineLibrary& library = engine_library();
    ASSERT_NE(library.handle, nullptr) << dlerror();
    for (const std::string& name : engine_entry_points()) {
        EXPECT_NE(dlsym(library.handle, name.c_str()), nullptr) << name;
    }
}

TEST(EngineExports, DefinesTheEntryPointsAndNoCppSymbols) {
    const auto listed = run_process({.args = {TAV_NM, "-D", "--defined-only", TAV_THORVG_ENGINE}});
    ASSERT_TRUE(listed.has_value()) << listed.error();
    ASSERT_EQ(listed->exit_code, 0) << listed->output;
    std::set<std::string> entry_points;
    std::set<std::string> cpp_symbols;
    std::istringstream lines(listed->output);
    for (std::string line; std::getline(lines, line);) {
        // "ADDRESS TYPE NAME", the name perhaps with "@VERSION".
        std::string name = line.substr(line.find_last_of(' ') + 1);
        // Without an "@" find gives npos, and substr then keeps the whole name.
        name = name.substr(0, name.find('@'));
        if (name.starts_with("tvg_")) entry_points.insert(name);
        if (name.starts_with("_Z")) cpp_symbols.insert(name);
    }
    const auto& expected = engine_entry_points();
    EXPECT_EQ(entry_points, std::set<std::string>(expected.begin(), expected.end()));
    // The message is built only when the check fails, so begin() is read only from a set that
    // holds a name.
    EXPECT_TRUE(cpp_symbols.empty()) << *cpp_symbols.begin();
}

TEST(EngineExports, ReportsVersionOne) {
    const EngineLibrary& library = engine_library();
    ASSERT_NE(library.engine_version, nullptr);
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t micro = 0;
    const char* text = nullptr;
    EXPECT_EQ(library.engine_version(&major, &minor, &micro, &text), 0);
    EXPECT_EQ(major, 1u);
    ASSERT_NE(text, nullptr);
    // The text must be the three numbers and nothing more: 1, 2 and 3 would have to read "1.2.3".
    EXPECT_EQ(std::string(text),
              std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(micro));
    EXPECT_EQ(library.engine_init(0), 0);
}

}  // namespace
}  // namespace tav::test
