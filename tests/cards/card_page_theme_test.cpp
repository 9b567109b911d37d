/*
 * Pins the CSS that card pages have in common: the accent colours chosen from the ink, the :root
 * rule with the theme's variables, the base stylesheet, the rule that stops motion and the delay
 * style. The parts meet through CSS variables. theme_rule defines names such as --ink, --w and
 * --c1 that the base rules read, and the .a rule reads --anim, --dur and --d, which an element may
 * set in its own style. Renaming a variable on one side alone would break the pages without any
 * error.
 */
#include "cards/card_page_theme.h"

#include <string>

#include <gtest/gtest.h>

namespace tav {
namespace {

const std::string stack = "'Inter','Segoe UI',Roboto,'Helvetica Neue',Arial,sans-serif";

// The limit is exclusive: exactly 140 still takes the deep accents, and one more step of red,
// worth 0.3, tips it to 140.3 and the bright ones. Blue counts for 0.11, so the ink 34, 34, 40
// comes to 34 + 6 * 0.11 = 34.66.
TEST(CardPageTheme, InkLuminanceAbove140PicksBrightAccents) {
    const struct {
        Rgb ink;
        float luminance;
        const CardAccents* accents;
    } cases[] = {
        {{34, 34, 40}, 34.66f, &DEEP_ACCENTS},    {{245, 245, 240}, 244.45f, &BRIGHT_ACCENTS},
        {{140, 140, 140}, 140.0f, &DEEP_ACCENTS}, {{141, 140, 140}, 140.3f, &BRIGHT_ACCENTS},
        {{0, 0, 0}, 0.0f, &DEEP_ACCENTS},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(ink_luminance(c.ink), c.luminance, 1e-3f) << int{c.ink.r};
        // Compares addresses, so card_accents must return a reference to one of the two shared
        // sets and not a copy.
        EXPECT_EQ(&card_accents(c.ink), c.accents) << int{c.ink.r};
    }
}

// Widths become whole pixels: 1099.6 gives 1100px, and the exact tie 720.5 goes up to 721px, not
// to the even 720px. Pure green shows that channels are weighted, as 0.59 * 255 is about 150 and
// takes the bright accents, although two of its channels are zero.
TEST(CardPageTheme, ThemeRuleCarriesInkWidthFontAndAccents) {
    const struct {
        Rgb ink;
        float width;
        std::string font_stack;
        std::string rule;
    } cases[] = {
        {{34, 34, 40},
         1000.0f,
         stack,
         ":root{--ink:rgb(34,34,40);--muted:rgba(34,34,40,.62);--line:rgba(34,34,40,.18);"
         "--panel:rgba(34,34,40,.06);--w:1000px;--font:" +
             stack +
             ";--c1:#e4572e;--c2:#2e86ab;--c3:#f3a712;--c4:#3bb273;--c5:#7768ae;--c6:#d1495b}"},
        {{245, 245, 240},
         1099.6f,
         "'Lobster'," + stack,
         ":root{--ink:rgb(245,245,240);--muted:rgba(245,245,240,.62);"
         "--line:rgba(245,245,240,.18);--panel:rgba(245,245,240,.06);--w:1100px;"
         "--font:'Lobster'," +
             stack +
             ";--c1:#ff8a5b;--c2:#5bc0eb;--c3:#fde74c;--c4:#9bc53d;--c5:#c3a6ff;--c6:#ff6b81}"},
        {{0, 255, 0},
         720.5f,
         "serif",
         ":root{--ink:rgb(0,255,0);--muted:rgba(0,255,0,.62);--line:rgba(0,255,0,.18);"
         "--panel:rgba(0,255,0,.06);--w:721px;--font:serif;--c1:#ff8a5b;--c2:#5bc0eb;"
         "--c3:#fde74c;--c4:#9bc53d;--c5:#c3a6ff;--c6:#ff6b81}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(theme_rule(c.ink, c.width, c.font_stack), c.rule);
}

// The page's shared rules are fixed texts that kinds' markup relies on, rule by rule.
TEST(CardPageTheme, SharedRulesAreTheFixedTexts) {
    // None of the keyframes states an end, so each animation runs into the element's own style,
    // which is just what a page without animation shows from the start. In the .a rule, both
    // applies the first frame during the delay too; without it an element would be visible, vanish
    // when its turn came and then enter.
    const char* const base_rules[] = {
        "*{box-sizing:border-box;margin:0;padding:0}",
        "html,body{background:transparent}",
        "body{color:var(--ink);font-family:var(--font);-webkit-font-smoothing:antialiased;"
        "font-variant-numeric:tabular-nums}",
        "#card{padding:28px 36px;width:var(--w)}",
        "h1{font-size:56px;font-weight:700;line-height:1.1;letter-spacing:-.01em;"
        "margin-bottom:30px}",
        "strong{color:var(--c1);font-weight:700}",
        ".muted{color:var(--muted)}",
        "@keyframes rise{from{opacity:0;transform:translateY(26px)}}",
        "@keyframes fade{from{opacity:0}}",
        "@keyframes pop{0%{opacity:0;transform:scale(.3)}65%{opacity:1;transform:scale(1.1)}}",
        "@keyframes growx{from{transform:scaleX(0)}}",
        "@keyframes growy{from{transform:scaleY(0)}}",
        "@keyframes wipe{from{clip-path:inset(0 100% 0 0)}}",
        "@keyframes draw{from{stroke-dashoffset:1}}",
        "@keyframes left{from{opacity:0;transform:translateX(-46px)}}",
        "@keyframes seg{from{stroke-dasharray:0 100}}",
        ".a{animation:var(--anim,rise) var(--dur,.7s) cubic-bezier(.2,.8,.2,1) var(--d,0s) both}",
    };
    // Each rule ends in a newline, the last one included, so the text that follows in a document
    // starts on its own line.
    std::string base;
    for (const char* rule : base_rules)
        base += std::string(rule) + "\n";
    EXPECT_EQ(base_stylesheet(), base);
    // The !important is needed because the universal selector weighs less than the .a class, whose
    // animation would otherwise win.
    EXPECT_EQ(still_rule(),
              "*,*::before,*::after{animation:none!important;transition:none!important}");
}

// 0.125 is exact in binary, a true tie, and goes to the even digit, giving 0.12. 12.345f is stored
// slightly above its written value and so rounds up to 12.35.
TEST(CardPageTheme, DelayHasTwoDecimals) {
    const struct {
        float seconds;
        const char* style;
    } cases[] = {
        {0.0f, "--d:0.00s"},   {0.3f, "--d:0.30s"},     {1.2f, "--d:1.20s"},
        {0.125f, "--d:0.12s"}, {12.345f, "--d:12.35s"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(delay_style(c.seconds), c.style);
}

}  // namespace
}  // namespace tav
