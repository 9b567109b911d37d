/*
 * Checks the font window's logic without drawing it: how the list of families is built, filtered
 * and labelled, and what happens when one is chosen. The list tests fill a font manager by hand,
 * build rows from it and then narrow or mark them. The step tests use a real manager over a test
 * folder and a callback in the window's place, which reads the frame it is given and may write a
 * chosen family into it. The step then registers the font and, if a text or a card is selected,
 * puts the family on it.
 */
#include "app/fonts_step.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "app/edit_history.h"
#include "app/font_rows.h"
#include "cards/card_kinds.h"
#include "render/card_key.h"
#include "render/fonts/font_manager.h"
#include "tests/app/editor_fixture.h"
#include "tests/render/fonts/font_service_fixture.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

// Keeps the order of the rows, so comparing with an expected list checks the order of the families
// as well as their presence.
std::vector<std::string> row_families(const std::vector<FontRow>& rows) {
    std::vector<std::string> families;
    for (const FontRow& row : rows)
        families.emplace_back(row.family);
    return families;
}

// Gives the first row of that name, or null when there is none. The pointer leads into rows, so it
// holds only while that vector is alive and unchanged.
const FontRow* row_named(const std::vector<FontRow>& rows, std::string_view family) {
    const auto found = std::ranges::find(rows, family, &FontRow::family);
    return found != rows.end() ? &*found : nullptr;
}

// A manager without workers, holding two downloaded families (one of them recommended), three
// installed fonts (one named like a recommended font, one like a catalogue font) and, when
// `with_catalog`, a catalogue that repeats a recommended family and one of its own.
FontManager fonts_step_manager(bool with_catalog) {
    FontManager fonts;
    // Listed out of byte order on purpose: the rows must come out as Caveat, then Zeta Downloaded.
    fonts.downloaded = {{"Zeta Downloaded", "/fonts/Zeta Downloaded.ttf"},
                        {"Caveat", "/fonts/Caveat.ttf"}};
    fonts.system_fonts = {{"Inter", "/usr/share/fonts/Inter.otf"},
                          {"Fixture Sans", "/usr/share/fonts/Fixture Sans.ttf"},
                          {"Local Only", "/usr/share/fonts/Local Only.ttf"}};
    if (with_catalog) {
        // Fixture Sans stands here twice with different categories, and is installed as well. The
        // first entry decides, so its row says "Sans serif".
        fonts.catalog = {
            {"Lobster", "Display"}, {"Fixture Sans", "Sans serif"}, {"Fixture Sans", "Serif"}};
        fonts.catalog_status = CatalogStatus::ready;
    }
    return fonts;
}

// The name table is needed only while the rows are built. A row's file is a pointer and not a
// copy, so callers keep the manager alive for as long as they read the rows.
std::vector<FontRow> fonts_step_rows(const FontManager& fonts) {
    FontNames seen;
    std::vector<FontRow> rows;
    build_font_rows(fonts, seen, rows);
    return rows;
}

// Without a catalogue: the built-ins, the downloaded fonts in byte order, the recommended table,
// then the installed fonts; a family shows once, as its first row.
TEST(FontRows, WithoutACatalogueTheListHoldsBuiltInsDownloadsRecommendedAndInstalled) {
    const FontManager fonts = fonts_step_manager(false);
    const std::vector<FontRow> rows = fonts_step_rows(fonts);

    std::vector<std::string> expected = {"Clean", "Handwriting (pen)", "Typewriter", "Caveat",
                                         "Zeta Downloaded"};
    // Caveat is skipped because its download has already given it a row. Inter needs no such care:
    // it is recommended and installed, the recommended row comes first, and so only two installed
    // fonts are left to add below.
    for (const RecommendedFont& font : RECOMMENDED_FONTS)
        if (font.family != "Caveat") expected.emplace_back(font.family);
    expected.insert(expected.end(), {"Fixture Sans", "Local Only"});
    EXPECT_EQ(row_families(rows), expected);

    const FontRow& clean = rows[0];
    EXPECT_EQ(clean.kind, FontRowKind::BuiltIn);
    EXPECT_EQ(clean.category, "Built in");
    EXPECT_EQ(clean.file, nullptr);
    // Downloaded and recommended: its recommended category, with its file.
    const FontRow& caveat = rows[3];
    // Being downloaded moves a recommended family up the list but doesn't change its kind or
    // category. Zeta Downloaded, which no table knows, has to make do with "Downloaded" as its
    // category.
    EXPECT_EQ(caveat.kind, FontRowKind::WebFont);
    EXPECT_EQ(caveat.category, "Handwriting");
    ASSERT_NE(caveat.file, nullptr);
    EXPECT_EQ(*caveat.file, fs::path("/fonts/Caveat.ttf"));
    EXPECT_EQ(rows[4].category, "Downloaded");
    // Installed and recommended: the web font, without a file.
    const FontRow* inter = row_named(rows, "Inter");
    ASSERT_NE(inter, nullptr);
    EXPECT_EQ(inter->kind, FontRowKind::WebFont);
    EXPECT_EQ(inter->category, "Sans serif");
    // The installed copy isn't used for a recommended family: the file stays null, so the row
    // still counts as one to download.
    EXPECT_EQ(inter->file, nullptr);
    const FontRow& local = rows.back();
    EXPECT_EQ(local.kind, FontRowKind::Local);
    EXPECT_EQ(local.category, "On this computer");
    ASSERT_NE(local.file, nullptr);
    EXPECT_EQ(*local.file, fs::path("/usr/share/fonts/Local Only.ttf"));
}

// The catalogue's families follow the recommended ones; one it repeats, or an installed font of
// its name, adds no row.
TEST(FontRows, CatalogueFamiliesAreListedOnceAheadOfInstalledOnes) {
    const FontManager fonts = fonts_step_manager(true);
    const std::vector<FontRow> rows = fonts_step_rows(fonts);
    const std::vector<std::string> families = row_families(rows);
    EXPECT_EQ(std::ranges::count(families, "Fixture Sans"), 1);
    EXPECT_EQ(std::ranges::count(families, "Lobster"), 1);
    EXPECT_EQ(row_named(rows, "Lobster")->category, "Display");
    const FontRow* sans = row_named(rows, "Fixture Sans");
    EXPECT_EQ(sans->kind, FontRowKind::WebFont);
    EXPECT_EQ(sans->category, "Sans serif");
    // Three built-ins, two downloads, the recommended table less Caveat, which is already among
    // the downloads, then Fixture Sans from the catalogue and Local Only from the computer.
    // Lobster and Inter add nothing, as the recommended table has them.
    EXPECT_EQ(families.size(), 3 + 2 + RECOMMENDED_FONTS.size() - 1 + 1 + 1);
    EXPECT_EQ(families.back(), "Local Only");
}

// A large list of names, all alike in their first bytes, keeps each once.
TEST(FontRows, TheNameTableKeepsEveryNameOnceAsItGrows) {
    std::vector<std::string> names;
    // i % 2500 gives 2500 different names and then repeats the first 500, so 3000 inserts must
    // report 2500 new ones. Names lost or doubled while the table grows would change the count.
    for (int i = 0; i < 3000; ++i)
        names.push_back("Family " + std::to_string(i % 2500));
    FontNames seen;
    seen.clear(4);  // far too small: it grows
    int added = 0;
    for (const std::string& name : names)
        added += seen.insert(name) ? 1 : 0;
    EXPECT_EQ(added, 2500);
    // The empty name is a name like others and can be inserted once. A default string_view has a
    // null data pointer but equals "", so it counts as the same name.
    EXPECT_TRUE(seen.insert(""));
    EXPECT_FALSE(seen.insert(std::string_view()));
    // Clearing must forget the names as well as set the size: "Family 1" went in above and is new
    // again here.
    seen.clear(10);
    EXPECT_TRUE(seen.insert("Family 1"));
}

// Caveat is found under "Downloaded" although its row says "Handwriting", so that filter can't go
// by the category text alone. Fixture Sans is missing from "On this computer", since the
// catalogue's row took its place, and from "Serif", since its first catalogue entry says "Sans
// serif".
TEST(FontRows, EachCategoryKeepsOnlyItsRows) {
    const FontManager fonts = fonts_step_manager(true);
    const struct {
        std::string_view category;
        std::vector<std::string> families;
    } cases[] = {
        {"Downloaded", {"Caveat", "Zeta Downloaded"}},
        {"On this computer", {"Local Only"}},
        {"Display",
         {"Lobster", "Bebas Neue", "Anton", "Righteous", "Abril Fatface", "Bangers", "Luckiest Guy",
          "Fredoka", "Baloo 2", "Orbitron", "Press Start 2P", "Cinzel", "Special Elite"}},
        {"Monospace", {"Courier Prime", "Space Mono", "JetBrains Mono"}},
        {"Serif", {"Playfair Display", "Merriweather", "Lora", "DM Serif Display"}},
    };
    FontFilter filter;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category);
        // Filtering removes rows from the vector it is given, so each case starts from a full
        // list.
        std::vector<FontRow> rows = fonts_step_rows(fonts);
        filter_font_rows(rows, "", c.category, filter);
        EXPECT_EQ(row_families(rows), c.families);
    }
    std::vector<FontRow> all = fonts_step_rows(fonts);
    const std::size_t count = all.size();
    filter_font_rows(all, "", "All", filter);
    EXPECT_EQ(all.size(), count);
}

TEST(FontRows, TheSearchMatchesAnywhereInTheNameInAnyLetterCase) {
    FontManager fonts = fonts_step_manager(false);
    // Assigned without touching catalog_status, and the families are listed all the same: the rows
    // depend on the catalogue's entries here, not on its status.
    fonts.catalog = {{"Über Grotesk", "Sans serif"}, {"İstanbul Mono", "Monospace"}};
    const struct {
        std::string_view search;
        std::string_view category;
        std::vector<std::string> families;
    } cases[] = {
        {"MONO", "All", {"Space Mono", "JetBrains Mono", "İstanbul Mono"}},
        {"mono", "Monospace", {"Space Mono", "JetBrains Mono", "İstanbul Mono"}},
        {"ÜBER", "All", {"Über Grotesk"}},
        {"i\u0307stanbul", "All", {"İstanbul Mono"}},
        {"(PEN)", "All", {"Handwriting (pen)"}},
        {"zeta", "Downloaded", {"Zeta Downloaded"}},
        {"zeta", "Serif", {}},
        {"no such family", "All", {}},
    };
    // One filter over the searches in turn, as the window keeps it.
    FontFilter filter;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        std::vector<FontRow> rows = fonts_step_rows(fonts);
        filter_font_rows(rows, c.search, c.category, filter);
        EXPECT_EQ(row_families(rows), c.families);
    }
}

// "Both" is pending and failed at once, and the download under way wins, as after a retry. The
// arrow marks a web font without a file. Clean has no file either, but it is built in and has
// nothing to fetch.
TEST(FontRows, TheMarkSaysDownloadingThenTheFailureThenWhereTheFontIs) {
    FontManager fonts = fonts_step_manager(false);
    fonts.pending = {"Both", "Pending"};
    fonts.failed = {{"Both", "Google Fonts has no font called \"Both\"."},
                    {"Failed", "This font file can't be used."}};
    // The rows below hold this path's address, so it has to outlive them.
    const fs::path file = "/fonts/x.ttf";
    const struct {
        FontRow row;
        std::string_view mark;
    } cases[] = {
        {{"Both", "Display", nullptr, FontRowKind::WebFont}, "Downloading…"},
        {{"Pending", "Display", nullptr, FontRowKind::WebFont}, "Downloading…"},
        {{"Failed", "Serif", nullptr, FontRowKind::WebFont}, "This font file can't be used."},
        {{"Caveat", "Handwriting", &file, FontRowKind::WebFont}, "Handwriting"},
        {{"Lobster", "Display", nullptr, FontRowKind::WebFont}, "Display · ⬇"},
        {{"Local Only", "On this computer", &file, FontRowKind::Local}, "On this computer"},
        {{"Clean", "Built in", nullptr, FontRowKind::BuiltIn}, "Built in"},
    };
    // The same buffer serves each call, so a mark is compared before the next call can write over
    // it.
    std::string buffer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row.family);
        EXPECT_EQ(font_row_mark(c.row, fonts, buffer), c.mark);
    }
}

// Each control character turns into one space, without trimming or joining: "Tab\tCR\r" keeps a
// space at its end. Bytes of longer UTF-8 characters are left alone, so "Über · Sans" comes
// through whole.
TEST(FontRows, ControlCharactersInANameShowAsSpaces) {
    using namespace std::string_literals;
    // The s suffix on the Nul case makes a std::string with its full length; a plain literal would
    // be cut at the \0 when converted.
    const struct {
        std::string family;
        std::string_view shown;
    } cases[] = {
        {"Plain Sans", "Plain Sans"},  {"Line\nBreak", "Line Break"},  {"Tab\tCR\r", "Tab CR "},
        {"Nul\0Del\x7F"s, "Nul Del "}, {"Über · Sans", "Über · Sans"},
    };
    std::string buffer;
    for (const auto& c : cases)
        EXPECT_EQ(shown_font_name(c.family, buffer), c.shown);
}

// The limit counts characters and not bytes: thirty é are cut to 28, which is 56 bytes. The cut
// comes before the test for blankness, so 30 spaces followed by "late" leave 28 spaces and fall
// back to the default sample. Leading spaces stay when something visible follows them within the
// limit.
TEST(FontsStep, TheSampleIsTheTextsFirstLineCutTo28Characters) {
    std::string thirty_e;
    for (int i = 0; i < 30; ++i)
        thirty_e += "é";
    const struct {
        const char* name;
        std::string text;
        std::string sample;
    } cases[] = {
        {"40 characters", std::string(40, 'x'), std::string(28, 'x')},
        {"carriage return", "Hello there\r\nsecond", "Hello there"},
        {"line feed", "Big ideas,\nsimply drawn", "Big ideas,"},
        {"two-byte characters", thirty_e, thirty_e.substr(0, 56)},
        {"spaces only", "     ", default_font_sample},
        {"empty first line", "\nsecond", default_font_sample},
        {"blank within 28", std::string(30, ' ') + "late", default_font_sample},
        {"leading spaces", "  hi", "  hi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Project project = new_project();
        project.elements.push_back(new_element(project, Text{c.text, 40, "Clean"}, {0, 0}));
        EXPECT_EQ(font_sample(project, 0), c.sample);
    }
    Project others = new_project();
    others.elements.push_back(new_element(others, Drawing{"Rocket"}, {0, 0}));
    others.elements.push_back(
        new_element(others, Web{.card = *new_card("stat"), .w = 900, .h = 400}, {0, 0}));
    // A drawing, a card, an index past the end and no index at all: none of them has text to
    // sample, so each gets the default.
    for (const std::optional<std::size_t> target :
         {std::optional<std::size_t>(0), std::optional<std::size_t>(1),
          std::optional<std::size_t>(7), std::optional<std::size_t>()})
        EXPECT_EQ(font_sample(others, target), default_font_sample);
}

TEST(FontsStep, TheTargetIsTheSelectedTextOrCardWithItsFont) {
    test::EditorFixture f;
    EditorApp& app = *f.app;
    Card card = *new_card("stat");
    card.font = "Lobster";
    app.project.elements.push_back(
        new_element(app.project, Web{.card = card, .w = 900, .h = 400}, {0, 0}));
    const std::size_t card_index = app.project.elements.size() - 1;
    // The assertion below guards this index: if the starter project changes its order, the test
    // stops there and doesn't go on to check the wrong kind of element.
    const std::size_t drawing_index = 1;  // the starter's light bulb
    ASSERT_TRUE(std::holds_alternative<Drawing>(app.project.elements[drawing_index].kind));
    const struct {
        std::optional<std::size_t> selection;
        std::optional<std::size_t> target;
        std::optional<std::string> font;
    } cases[] = {
        {0, 0, "Clean"},
        {card_index, card_index, "Lobster"},
        {drawing_index, std::nullopt, std::nullopt},
        {card_index + 1, std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    // One frame is used for all cases, so font_target has to clear what it set before. The drawing
    // comes right after the card, and a leftover "Lobster" would show there.
    FontsFrame frame;
    for (const auto& c : cases) {
        app.selection = c.selection;
        font_target(app, frame);
        EXPECT_EQ(frame.target, c.target);
        EXPECT_EQ(frame.current_font, c.font);
    }
}

// The step over a real font manager: the data folder's fonts folder and the web-font service are
// the test's own.
class FontsStepTest : public test::FontServiceTest {
  protected:
    FontsStepTest() {
        // The files are written before the manager is created, so they are already in the folder
        // when it starts. Step Comic is a copy of Comic Neue, which must be installed at this path
        // on the machine that runs the test.
        test::write_file(
            fonts_folder() / "Step Comic.otf",
            test::read_file("/usr/share/fonts/opentype/comic-neue/ComicNeue-Regular.otf"));
        test::write_file(fonts_folder() / "Step Broken.ttf", "not a font at all");
        app.fonts = create_font_manager([] {});
        // The step doesn't call the window's callback while this is false.
        app.fonts_window.open = true;
    }

    // One frame's step whose window clicks `family` (nothing when none) and stays open unless
    // `close`; gives what the window was given.
    FontsFrame step(std::optional<std::string> family, bool close = false) {
        FontsFrame given;
        fonts_window_step(app, f.ctx, [&](EditorApp& shown, GuiCtx&, bool& open) {
            FontsFrame& frame = shown.fonts_window.frame;
            given = frame;
            if (family) frame.chosen = family;
            if (close) open = false;
        });
        return given;
    }

    test::EditorFixture f;
    // Refers into f, so it must be declared after it.
    EditorApp& app = *f.app;
};

// The starter's first text supplies the sample, "Big ideas,". The step changes the project
// directly; commit_changes then turns the difference into a single undo entry, and undoing brings
// back "Clean".
TEST_F(FontsStepTest, ChoosingGivesATextItemTheFamilyAsOneUndoStep) {
    app.selection = 0;
    const FontsFrame given = step("Step Comic");
    EXPECT_EQ(given.target, std::optional<std::size_t>(0));
    EXPECT_EQ(given.current_font, std::optional<std::string>("Clean"));
    EXPECT_EQ(given.sample, "Big ideas,");
    EXPECT_EQ(std::get<Text>(app.project.elements[0].kind).font, "Step Comic");
    EXPECT_EQ(app.fonts.just_registered, std::vector<std::string>{"Step Comic"});
    EXPECT_TRUE(app.fonts_window.open);

    commit_changes(app);
    EXPECT_EQ(app.undo_stack.size(), 1u);
    undo(app);
    EXPECT_EQ(std::get<Text>(app.project.elements[0].kind).font, "Clean");
}

// With a drawing selected the click only makes the font usable.
TEST_F(FontsStepTest, ChoosingWithADrawingSelectedOnlyMakesTheFontUsable) {
    app.selection = 1;
    const Project before = app.project;
    const FontsFrame given = step("Step Comic");
    EXPECT_FALSE(given.target);
    EXPECT_FALSE(given.current_font);
    EXPECT_EQ(given.sample, default_font_sample);
    EXPECT_EQ(app.project, before);
    EXPECT_EQ(app.fonts.just_registered, std::vector<std::string>{"Step Comic"});
}

// A card takes the family as its card's font, which gives it another render key: it renders
// again.
TEST_F(FontsStepTest, ChoosingGivesACardItsFontAndANewRender) {
    app.project.elements.push_back(
        new_element(app.project, Web{.card = *new_card("stat"), .w = 900, .h = 400}, {0, 0}));
    const std::size_t index = app.project.elements.size() - 1;
    app.selection = index;
    // A reference into the elements. It stays good across the step, which changes the card in
    // place and adds no elements, so the key below is worked out from the new font.
    const Element& card = app.project.elements[index];
    const std::string key_before = card_key(card.id, card.kind, card.color)->key;

    const FontsFrame given = step("Step Comic");
    EXPECT_EQ(given.sample, default_font_sample);
    EXPECT_EQ(std::get<Web>(card.kind).card.font, "Step Comic");
    EXPECT_NE(card_key(card.id, card.kind, card.color)->key, key_before);
}

// A downloaded file that is no font fails at once, and its row says so.
TEST_F(FontsStepTest, AFontFileThatIsNoFontShowsWhyOnItsRow) {
    app.selection = 0;
    step("Step Broken");
    ASSERT_TRUE(app.fonts.failed.contains("Step Broken"));
    std::vector<FontRow> rows = fonts_step_rows(app.fonts);
    const FontRow* row = row_named(rows, "Step Broken");
    ASSERT_NE(row, nullptr);
    std::string buffer;
    EXPECT_EQ(font_row_mark(*row, app.fonts, buffer), "This font file can't be used.");
}

// The callback closes the window by writing to the bool it gets by reference, and the step carries
// that into fonts_window.open. The second call passes a callback that only counts, and the count
// of zero shows that a closed window isn't called at all.
TEST_F(FontsStepTest, TheWindowsCloseButtonClosesItAndAClosedWindowIsNotDrawn) {
    app.selection = 0;
    step(std::nullopt, true);
    EXPECT_FALSE(app.fonts_window.open);
    int drawn = 0;
    fonts_window_step(app, f.ctx, [&](EditorApp&, GuiCtx&, bool&) { ++drawn; });
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(std::get<Text>(app.project.elements[0].kind).font, "Clean");
}

}  // namespace
}  // namespace tav
