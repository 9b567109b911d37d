/*
 * Follows a card from its fields to the finished HTML document. card_page picks the page for the
 * card's kind and returns a stylesheet and a body; card_document puts these together with the
 * scripts, font rules and theme. Several tests loop over CARD_KINDS, so a newly added kind is
 * covered without an edit here. The html kind stands apart: its text goes through unescaped, and
 * when it is a whole document the shared pieces are inserted into it. The last test hands real
 * documents to an outside parser.
 */
#include "cards/card_page.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cards/card_document.h"
#include "cards/card_kinds.h"
#include "cards/card_page_theme.h"
#include "cards/count_up.h"
#include "platform/process.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

const CardTheme dark_ink{
    .font_stack = "'Inter',sans-serif", .font_face_rules = {}, .ink = {34, 34, 40}};

// value() throws if the word names no kind, so callers pass keys taken from the catalogue.
Card default_card(const CardKind& kind) {
    return new_card(kind.key).value();
}

TEST(CardPage, EveryKindHasItsOwnPage) {
    // A card of no known kind and without fields gives an empty page. A kind lacking a page of its
    // own would be read as html, find no html field and come out just like this one.
    const CardPage fallback = card_page(Card{.template_key = "no such kind"}, dark_ink);
    for (const CardKind& kind : CARD_KINDS) {
        SCOPED_TRACE(kind.key);
        const CardPage page = card_page(default_card(kind), dark_ink);
        EXPECT_FALSE(page.body.empty());
        if (kind.key != "html") {
            EXPECT_NE(page, fallback);
        }
    }
}

// The css field becomes the stylesheet and the html field the body, both as written, down to the
// leading spaces; the title has no place in the page. Without fields both parts are empty.
TEST(CardPage, ATemplateNamingNoKindIsShownAsHtml) {
    const Card card{.template_key = "sparkles",
                    .fields = {{"html", "  <b>hi</b>"}, {"css", "b{color:red}"}, {"title", "x"}}};
    EXPECT_EQ(card_page(card, dark_ink),
              (CardPage{.stylesheet = "b{color:red}", .body = "  <b>hi</b>"}));
    EXPECT_EQ(card_page(Card{.template_key = "html"}, dark_ink), CardPage{});
}

TEST(CardPage, AMissingFieldReadsAsAnEmptyOne) {
    for (const CardKind& kind : CARD_KINDS) {
        for (const CardField& field : kind.fields) {
            SCOPED_TRACE(std::string(kind.key) + "." + std::string(field.key));
            // Both cards start afresh from the defaults in each round, so they differ in one field
            // only. The case is common, because new_card leaves out fields whose default is empty.
            Card missing = default_card(kind);
            missing.fields.erase(std::string(field.key));
            Card empty = default_card(kind);
            empty.fields[std::string(field.key)] = "";
            EXPECT_EQ(card_page(missing, dark_ink), card_page(empty, dark_ink));
        }
    }
}

// Each field gets the text, those that expect one of a few choices included, so an unknown choice
// must not carry it into the markup or the stylesheet either. The search for 'x' checks that
// apostrophes are escaped as well as angle brackets.
TEST(CardPage, FieldTextReachesThePageEscaped) {
    const std::string hostile = "<script>alert('x')</script> & \"q\"";
    for (const CardKind& kind : CARD_KINDS) {
        if (kind.key == "html") continue;  // the author's own page by design
        SCOPED_TRACE(kind.key);
        Card card = default_card(kind);
        for (const CardField& field : kind.fields)
            card.fields[std::string(field.key)] = hostile;
        const CardPage page = card_page(card, dark_ink);
        EXPECT_EQ(page.body.find("<script"), std::string::npos) << page.body;
        EXPECT_EQ(page.body.find("'x'"), std::string::npos) << page.body;
        EXPECT_EQ(page.stylesheet.find("<script"), std::string::npos);
    }
}

// The order matters in the style element: among rules of equal weight the later one wins, so a
// kind's stylesheet can override the base rules. The count-up script comes after the body, when
// the elements it works on have been parsed.
TEST(CardDocument, APageIsItsPiecesInOrder) {
    const Card card = default_card(*card_kind("stat"));
    const CardTheme theme{.font_stack = "'Inter',sans-serif",
                          .font_face_rules = "@font-face{font-family:'Inter'}",
                          .ink = {34, 34, 40}};
    const CardPage page = card_page(card, theme);
    const std::string document = card_document(card, theme, 899.6f);
    EXPECT_EQ(document,
              std::string(R"(<!doctype html><html><head><meta charset="utf-8"><script>)") +
                  std::string(page_script()) + "</script><style>" + theme.font_face_rules +
                  theme_rule(theme.ink, 899.6f, theme.font_stack) + "\n" +
                  std::string(base_stylesheet()) + page.stylesheet +
                  R"(</style></head><body><div id="card">)" + page.body + "</div><script>" +
                  std::string(count_up_script()) + "</script></body></html>");
    // The comparison above calls theme_rule itself and would agree with any rounding; this pins
    // 899.6 to 900px.
    EXPECT_NE(document.find("--w:900px"), std::string::npos);

    Card still = card;
    // Turning animation off adds the still rule as the last text in the style element, after the
    // kind's own rules.
    still.animate = false;
    const std::string still_document = card_document(still, theme, 900.0f);
    EXPECT_NE(
        still_document.find(std::string(page.stylesheet) + std::string(still_rule()) + "</style>"),
        std::string::npos);
}

// There are three places for the pieces: right after an existing head tag, in a new head after the
// html tag, or before everything when neither tag is there. Tags are matched in any case, and the
// author's text around them is kept as it was. The card's css field, the base stylesheet and the
// count-up script are not expected in such a document.
TEST(CardDocument, AWholeHtmlDocumentGetsThePagePiecesInItsHead) {
    const CardTheme theme{
        .font_stack = "serif", .font_face_rules = "@font-face{}", .ink = {0, 0, 0}};
    const std::string injection = "<script>" + std::string(page_script()) + "</script><style>" +
                                  theme.font_face_rules + theme_rule(theme.ink, 1000.0f, "serif") +
                                  std::string(still_rule()) + "</style>";
    const struct {
        std::string html;
        std::string document;
    } cases[] = {
        {"  <!DOCTYPE html><HTML><Head><title>t</title></Head><body>x</body></HTML>",
         "  <!DOCTYPE html><HTML><Head>" + injection +
             "<title>t</title></Head><body>x</body></HTML>"},
        {"\n<HTML lang=\"en\"><body>x</body></HTML>",
         "\n<HTML lang=\"en\"><head>" + injection + "</head><body>x</body></HTML>"},
        {"<!doctype html>no html tag at all", injection + "<!doctype html>no html tag at all"},
    };
    for (const auto& c : cases) {
        const Card card{.template_key = "html", .fields = {{"html", c.html}, {"css", "p{}"}}};
        EXPECT_EQ(card_document(card, theme, 1000.0f), c.document) << c.html;
    }
}

// Every kind's default page, and the kinds with unusual inputs, as a strict HTML parser reads them.
TEST(CardDocument, DefaultPagesAreWellFormedHtml) {
    // The directory has to last until the parser process has finished, as the arguments hold only
    // paths into it.
    test::TempDir temp;
    // Debian's own python3, which the Debian package of the parser belongs to.
    std::vector<std::string> args{"/usr/bin/python3", TAV_SOURCE_DIR "/tests/cards/check_html.py"};
    // The name becomes the file name, so it must be unique: a repeated one would overwrite an
    // earlier page, and the parser would read the later page twice.
    auto add = [&](const Card& card, const std::string& name) {
        const auto path = temp.path() / (name + ".html");
        test::write_file(path, card_document(card, dark_ink, 1100.0f));
        args.push_back(path.string());
    };
    for (const CardKind& kind : CARD_KINDS) {
        Card card = default_card(kind);
        add(card, std::string(kind.key));
        card.animate = false;
        add(card, std::string(kind.key) + "-still");
    }
    // One default chart card shows a single style, so each named style gets a page here.
    for (const std::string style : {"bars", "columns", "line", "donut", "pie"}) {
        Card chart = default_card(*card_kind("chart"));
        chart.fields["style"] = style;
        add(chart, "chart-" + style);
    }
    // One run checks all the pages. A process that could not be run is reported by its error,
    // while pages the parser rejects show up as a nonzero exit code with its output as the
    // message.
    const auto result = run_process({.args = args});
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(result->exit_code, 0) << result->output;
}

}  // namespace
}  // namespace tav
