#include "render/fonts/font_manager.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/descriptors.h"
#include "platform/tcp_socket.h"
#include "render/fonts/font_lookup_p.h"
#include "render/fonts/font_registry.h"
#include "tests/render/fonts/font_service_fixture.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

// Counts the workers' wake calls; shared with them, so a late one finds it alive.
class Wakes {
  public:
    void add() {
        const std::scoped_lock lock(mutex_);
        ++count_;
        changed_.notify_all();
    }
    // Waits until `count` wakes came; false after 20 s.
    bool wait_for(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return count_ >= count; });
    }
    int count() {
        const std::scoped_lock lock(mutex_);
        return count_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

using Names = std::set<std::string, std::less<>>;

Element item(uint64_t id, Kind kind) {
    Element element;
    element.id = id;
    element.kind = std::move(kind);
    return element;
}

Element text_item(uint64_t id, std::string font) {
    return item(id, Text{.text = "Hi", .size = 40.0f, .font = std::move(font)});
}

// The editor's side: a manager, its font context, and the font steps of each frame.
class FontManagerTest : public test::FontServiceTest {
  protected:
    void make_manager() {
        fonts.emplace(create_font_manager([wakes = wakes] { wakes->add(); }));
    }

    void frame(std::span<const Element> elements = {}) {
        refresh_font_context(*fonts, context);
        repainted = register_new_fonts(*fonts);
        drain_font_messages(*fonts);
        ensure_text_fonts(*fonts, elements);
    }

    float width(const std::string& family) {
        return context->fonts
            .measure({.sections = {{.text = "iiii", .family = family, .size = 40}}})
            .size.x;
    }

    std::size_t css_requests() const {
        return std::ranges::count_if(targets(),
                                     [](const std::string& t) { return t.starts_with("/css2"); });
    }

    std::shared_ptr<Wakes> wakes = std::make_shared<Wakes>();
    std::optional<FontManager> fonts;
    std::optional<FontContext> context;
    bool repainted = false;
};

// Only "ttf" and "otf" in lower case after a dot that does not start the name; the name keeps
// its "_"; of two files of one family the later in byte order wins.
TEST_F(FontManagerTest, CreationListsTheFontsFolderByExactExtension) {
    for (const char* name :
         {"Alpha.ttf", "Beta.otf", "OPEN.TTF", "Mixed.Otf", ".ttf", "Under_Score.ttf",
          "dotted.name.otf", "google-catalog.json", "noext", "Twice.otf", "Twice.ttf"}) {
        test::write_file(fonts_folder() / name, "x");
    }
    make_manager();
    std::map<std::string, fs::path, std::less<>> expected;
    for (const char* family : {"Alpha", "Under_Score", "Twice"})
        expected[family] = fonts_folder() / (std::string(family) + ".ttf");
    for (const char* family : {"Beta", "dotted.name"})
        expected[family] = fonts_folder() / (std::string(family) + ".otf");
    EXPECT_EQ(fonts->downloaded, expected);
    EXPECT_EQ(fonts->catalog_status, CatalogStatus::not_loaded);
    EXPECT_FALSE(fonts->list_requested);
    EXPECT_EQ(fonts->definitions->families.size(), 2u);
}

// A fonts-folder family is read during the first frame and painted in its own font from the
// second, when it is registered; no worker runs.
TEST_F(FontManagerTest, FontsFolderFamilyIsPaintedFromTheSecondFrame) {
    const std::string family = "Manager Folder Mono";
    test::write_file(fonts_folder() / (family + ".ttf"), test::read_file(test::hack_file));
    make_manager();
    const std::vector<Element> items = {text_item(1, family), text_item(2, family)};

    frame(items);
    EXPECT_EQ(fonts->just_registered, std::vector{family});
    EXPECT_TRUE(fonts->definitions->families.contains(family));
    EXPECT_FALSE(is_registered_font(family));
    EXPECT_EQ(width(family), width("Clean"));  // this frame's context predates the family
    EXPECT_FALSE(repainted);

    frame(items);
    EXPECT_TRUE(is_registered_font(family));
    EXPECT_TRUE(repainted);
    EXPECT_TRUE(fonts->just_registered.empty());
    EXPECT_NE(width(family), width("Clean"));

    const auto* definitions = context->definitions.get();
    frame(items);
    EXPECT_FALSE(repainted);
    EXPECT_EQ(context->definitions.get(), definitions);  // not made again
    EXPECT_TRUE(fonts->pending.empty());
    EXPECT_TRUE(fonts->failed.empty());
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(wakes->count(), 0);
}

// Without a network one worker runs; its error lands in `failed` and no later frame tries again.
TEST_F(FontManagerTest, OfflineFamilyFailsOnceForGood) {
    const std::string family = "Manager Offline";
    {
        const auto closed = listen_loopback(0);
        ASSERT_TRUE(closed);
        set_web_font_service(
            {.css_base = "http://127.0.0.1:" + std::to_string(socket_port(closed->get())),
             .css_time = std::chrono::seconds(10)});
    }
    make_manager();
    const std::vector<Element> items = {text_item(1, family)};

    frame(items);
    frame(items);
    EXPECT_EQ(fonts->pending, Names{family});
    ASSERT_TRUE(wakes->wait_for(1));

    frame(items);
    EXPECT_TRUE(fonts->pending.empty());
    ASSERT_TRUE(fonts->failed.contains(family));
    EXPECT_EQ(fonts->failed.at(family),
              "Couldn't reach Google Fonts; \"Manager Offline\" wasn't downloaded.");
    for (int i = 0; i < 3; ++i) {
        frame(items);
        EXPECT_TRUE(fonts->pending.empty());
    }
    EXPECT_FALSE(is_registered_font(family));
    EXPECT_EQ(wakes->count(), 1);
}

// Two text items of one missing family start one download; its file is registered when the
// report is taken in and painted from the frame after.
TEST_F(FontManagerTest, TwoItemsOfAMissingFamilyStartOneDownload) {
    const std::string family = "Manager Fetched";
    make_manager();
    const std::vector<Element> items = {text_item(1, family), item(2, Drawing{"lightbulb"}),
                                        text_item(3, family), text_item(4, "Clean")};

    frame(items);
    EXPECT_EQ(fonts->pending, Names{family});
    ASSERT_TRUE(wakes->wait_for(1));

    frame(items);
    EXPECT_TRUE(fonts->pending.empty());
    EXPECT_EQ(fonts->downloaded.at(family), fonts_folder() / (family + ".ttf"));
    EXPECT_EQ(fonts->just_registered, std::vector{family});
    EXPECT_FALSE(is_registered_font(family));

    frame(items);
    EXPECT_TRUE(is_registered_font(family));
    EXPECT_NE(width(family), width("Clean"));
    EXPECT_EQ(css_requests(), 1u);
    EXPECT_EQ(wakes->count(), 1);
}

// A file that is no font, or larger than 128 MiB, fails with the one sentence, from the fonts
// folder at start or from a download; the family is not tried again once the file is mended.
TEST_F(FontManagerTest, UnusableFontFiles) {
    const std::string truetype_tag("\x00\x01\x00\x00", 4);
    test::write_file(fonts_folder() / "Manager Text.ttf", "<!doctype html><p>Not found</p>");
    test::write_file(fonts_folder() / "Manager Short.otf", "OTTO" + std::string(8, '\0'));
    {
        const fs::path huge = fonts_folder() / "Manager Huge.ttf";
        test::write_file(huge, truetype_tag + std::string(12, '\0'));
        const UniqueFd fd(open(huge.c_str(), O_WRONLY | O_CLOEXEC));
        ASSERT_EQ(ftruncate(fd.get(), (off_t{128} << 20) + 1), 0);  // sparse: nothing is written
    }
    make_manager();
    // Present once the worker runs, so the download hands it over unread.
    test::write_file(fonts_folder() / "Manager Late.ttf", "not a font");
    const std::vector<Element> items = {text_item(1, "Manager Text"), text_item(2, "Manager Short"),
                                        text_item(3, "Manager Huge"), text_item(4, "Manager Late")};

    frame(items);
    ASSERT_TRUE(wakes->wait_for(1));
    frame(items);
    for (const char* family : {"Manager Text", "Manager Short", "Manager Huge", "Manager Late"}) {
        SCOPED_TRACE(family);
        ASSERT_TRUE(fonts->failed.contains(family));
        EXPECT_EQ(fonts->failed.at(family), "This font file can't be used.");
    }
    EXPECT_TRUE(fonts->just_registered.empty());
    EXPECT_EQ(fonts->definitions->families.size(), 2u);

    test::write_file(fonts_folder() / "Manager Text.ttf", test::read_file(test::hack_file));
    frame(items);
    frame(items);
    EXPECT_FALSE(is_registered_font("Manager Text"));
    EXPECT_TRUE(server.requests().empty());
}

// The picker's first opening starts one list worker, which lists installed families by the names
// their files give them.
TEST_F(FontManagerTest, FontListIsFetchedOnce) {
    test::write_file(installed / "Manager_Installed.otf", test::read_file(test::inter_file));
    make_manager();
    request_font_list(*fonts);
    EXPECT_EQ(fonts->catalog_status, CatalogStatus::loading);
    request_font_list(*fonts);
    ASSERT_TRUE(wakes->wait_for(1));

    frame();
    EXPECT_EQ(fonts->catalog_status, CatalogStatus::ready);
    EXPECT_EQ(fonts->catalog, (std::vector<WebFont>{{"Fixture Sans", "Sans serif"},
                                                    {"Fixture Mono", "Monospace"}}));
    ASSERT_EQ(fonts->system_fonts.size(), 1u);
    EXPECT_EQ(fonts->system_fonts[0].family, "Inter");
    EXPECT_EQ(fonts->system_fonts[0].path, installed / "Manager_Installed.otf");
    EXPECT_EQ(targets(), std::vector<std::string>{"/metadata/fonts"});
    request_font_list(*fonts);
    EXPECT_EQ(wakes->count(), 1);
}

// A name finds the same file in the editor as in stills and exports: a family by its regular
// face, a face by its own file. An installed family is found without the font list and without
// a download, so a reopened project draws it; a family with no file anywhere is fetched and,
// failing that, falls back in both.
TEST_F(FontManagerTest, NamesResolveAsInStillsAndExports) {
    test::install_comic_neue(installed);
    const struct {
        const char* name;
        const char* file;  // in `installed`; none: no file of its own
    } cases[] = {
        {"Comic Neue", "ComicNeue-Regular.otf"},
        {"ComicNeue-Regular", "ComicNeue-Regular.otf"},
        {"ComicNeue-Bold", "ComicNeue-Bold.otf"},
        {"Clean", nullptr},
        {"Missing", nullptr},
    };
    std::vector<Element> items;
    std::vector<std::string> names;
    for (const auto& c : cases) {
        items.push_back(text_item(items.size() + 1, c.name));
        names.emplace_back(c.name);
    }
    make_manager();
    frame(items);
    ASSERT_TRUE(wakes->wait_for(4));
    frame(items);
    frame(items);
    const FontContext still = build_font_context(names);

    const auto bytes_of = [](const gfx::FontDefinitions& definitions, const std::string& family) {
        const auto font = definitions.fonts.find("family:" + family);
        return font == definitions.fonts.end()
                   ? std::string()
                   : std::string(font->second->bytes.begin(), font->second->bytes.end());
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string expected = c.file ? test::read_file(installed / c.file) : "";
        EXPECT_EQ(font_file_for_family(c.name),
                  c.file ? std::optional(installed / c.file) : std::nullopt);
        EXPECT_TRUE(bytes_of(*fonts->definitions, c.name) == expected) << "editor";
        EXPECT_TRUE(bytes_of(*still.definitions, c.name) == expected) << "still";
        if (c.file) {
            EXPECT_NE(width(c.name), width("Clean"));
        }
    }
    EXPECT_TRUE(fonts->failed.contains("Missing"));
    EXPECT_EQ(targets(), std::vector<std::string>{"/css2?family=Missing"});
    EXPECT_TRUE(fonts->system_fonts.empty());
}

// An empty catalogue leaves the status "offline" for good.
TEST_F(FontManagerTest, EmptyCatalogIsOffline) {
    server.route("/metadata/fonts", {.status = 404, .body = "gone"});
    make_manager();
    request_font_list(*fonts);
    ASSERT_TRUE(wakes->wait_for(1));
    frame();
    EXPECT_EQ(fonts->catalog_status, CatalogStatus::offline);
    EXPECT_TRUE(fonts->catalog.empty());
    request_font_list(*fonts);
    EXPECT_EQ(fonts->catalog_status, CatalogStatus::offline);
}

}  // namespace
}  // namespace tav
