/*
 * Checks the steps from a package index's answer to an engine library on disk: choosing a wheel's
 * address and digest from the JSON, unpacking an archive with a Python interpreter, and finding
 * the library in the unpacked folder. Each step is called directly on input made here, so no index
 * is asked. The unpacking test does run /usr/bin/python3, both to make its archive and to unpack
 * it.
 */
#include "render/thorvg/thorvg_wheel_p.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/unpack.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

const std::string no_download = "No ThorVG download found for this computer.";

// An entry of the index's "urls" with the fields that matter here.
std::string file_entry(std::string_view name, std::string_view url,
                       std::string_view digest = "0123") {
    // The arguments are pasted in without JSON escaping, so they must not hold quotes or
    // backslashes.
    return std::string(R"({"filename": ")") + std::string(name) + R"(", "url": ")" +
           std::string(url) + R"(", "digests": {"md5": "ff", "sha256": ")" + std::string(digest) +
           R"("}})";
}

TEST(PickThorvgWheel, TakesTheFirstManylinuxX8664WheelWithItsAddressAndDigest) {
    const std::string linux_a =
        file_entry("thorvg_python-1.1.2-py3-none-manylinux_2_17_x86_64.manylinux2014_x86_64.whl",
                   "https://a", "aaaa");
    const std::string linux_b =
        file_entry("thorvg_python-1.1.2-py3-none-manylinux_2_28_x86_64.whl", "https://b", "bbbb");
    // Text that does not parse as JSON gives the error about reaching PyPI; JSON that parses but
    // offers no usable wheel gives no_download. An entry that is no object, such as the 7, is
    // passed over.
    const struct {
        std::string answer;
        std::optional<std::string> url;  // and the digest: its first letter four times
        std::string error;
    } cases[] = {
        {"{\"urls\": [" + linux_a + ", " + linux_b + "]}", "https://a", ""},
        {"{\"urls\": [" + file_entry("thorvg_python-1.1.2-py3-none-win_amd64.whl", "https://w") +
             ", 7, " + linux_b + "]}",
         "https://b", ""},
        {"", std::nullopt, "Couldn't reach PyPI."},
        {"<html>Service unavailable</html>", std::nullopt, "Couldn't reach PyPI."},
        {"[]", std::nullopt, no_download},
        {"{\"info\": {}}", std::nullopt, no_download},
        {"{\"urls\": {}}", std::nullopt, no_download},
        {"{\"urls\": [" +
             file_entry("thorvg_python-1.1.2-py3-none-musllinux_1_1_x86_64.whl", "https://m") +
             ", " +
             file_entry("thorvg_python-1.1.2-py3-none-manylinux_2_17_aarch64.whl", "https://r") +
             ", " + file_entry("thorvg_python-1.1.2-manylinux_x86_64.tar.gz", "https://t") + "]}",
         std::nullopt, no_download},
        // The first wheel by name is taken: a broken entry is not made up for by a later one.
        {R"({"urls": [{"filename": "t-manylinux_x86_64.whl", "url": 5, "digests": {"sha256": "c"}}, )" +
             linux_b + "]}",
         std::nullopt, no_download},
        {R"({"urls": [{"filename": "t-manylinux_x86_64.whl", "url": "https://c"}, )" + linux_b +
             "]}",
         std::nullopt, no_download},
    };
    for (const auto& [answer, url, error] : cases) {
        SCOPED_TRACE(answer);
        const std::expected<WheelLink, std::string> wheel = pick_thorvg_wheel(answer);
        // A case without an address is one that must fail, and only then is its error text
        // compared.
        if (url) {
            ASSERT_TRUE(wheel) << wheel.error();
            EXPECT_EQ(wheel->url, *url);
            EXPECT_EQ(wheel->sha256, std::string(4, (*url)[8]));
        } else {
            ASSERT_FALSE(wheel);
            EXPECT_EQ(wheel.error(), error);
        }
    }
}

TEST(UnpackWithPython, TheFirstInterpreterThatUnpacksEndsTheTries) {
    test::TempDir temp;
    const fs::path archive = temp.path() / "thorvg.whl.zip";
    test::write_file(temp.path() / "engine.so", "engine");
    // Python's zipfile command stores the file under its base name, which is why it is later read
    // back as out/engine.so.
    const auto made = run_unpacker({"/usr/bin/python3", "-m", "zipfile", "-c", archive.string(),
                                    (temp.path() / "engine.so").string()});
    ASSERT_TRUE(made);
    test::write_file(temp.path() / "broken.zip", "PK not really");

    // The first name cannot be started, so success with this list shows that a failed start moves
    // on to the next interpreter.
    const std::vector<std::string_view> missing_then_python = {"no-such-python",
                                                               "/usr/bin/python3"};
    const std::vector<std::string_view> missing_only = {"no-such-python"};
    EXPECT_TRUE(unpack_with_python(missing_then_python, archive, temp.path() / "out"));
    EXPECT_EQ(test::read_file(temp.path() / "out" / "engine.so"), "engine");
    EXPECT_FALSE(unpack_with_python(missing_only, archive, temp.path() / "none"));
    // Here an interpreter does start but cannot read the archive, so running one is not enough to
    // count as unpacked.
    EXPECT_FALSE(unpack_with_python(missing_then_python, temp.path() / "broken.zip",
                                    temp.path() / "broken"));
}

TEST(EngineLibraryIn, TakesTheLastMatchingFileInByteOrder) {
    // In the second case '-' sorts before '.', and 't' after 'l', so the order is libthorvg-1.so,
    // libthorvg.so.1, thorvg_capi.so and the last is taken. In the third, each name lacks either
    // the thorvg part or the .so part.
    const struct {
        std::vector<std::string> files;
        std::optional<std::string> found;
    } cases[] = {
        {{"__init__.py", "libthorvg.so", "libthorvg.so.1", "thorvg.dll"}, "libthorvg.so.1"},
        {{"libthorvg.so.1", "libthorvg-1.so", "thorvg_capi.so"}, "thorvg_capi.so"},
        {{"thorvg.dll", "thorvg.dll.bak", "libthorvg.dylib", "engine.so"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& [files, found] : cases) {
        SCOPED_TRACE(testing::PrintToString(files));
        test::TempDir temp;
        for (const std::string& name : files)
            test::write_file(temp.path() / name, name);
        // If folders counted, this one would win the first case, sorting after libthorvg.so.1, and
        // would be found in the last, where the folder holds nothing else.
        fs::create_directories(temp.path() / "thorvg.so.d");  // a folder is no library
        const std::optional<fs::path> library = engine_library_in(temp.path());
        // Asserted before the path is read, since dereferencing an empty optional is undefined.
        ASSERT_EQ(library.has_value(), found.has_value());
        if (found) {
            EXPECT_EQ(*library, temp.path() / *found);
        }
    }
    // A folder that does not exist gives an empty result, not an exception, which would fail the
    // test.
    EXPECT_FALSE(engine_library_in("/nonexistent/thorvg_python"));
}

}  // namespace
}  // namespace tav
