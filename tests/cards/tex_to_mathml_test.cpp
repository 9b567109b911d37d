/*
 * Pins down the exact MathML that tex_to_mathml writes for small TeX inputs, then its limit on
 * nesting, then the symbol tables it shares with this test. Most tests are tables of input and
 * markup run through expect_markup. Malformed input is covered as closely as good input: the
 * converter has no error result, so stray braces, missing arguments and broken bytes each have a
 * fixed outcome here.
 */
#include "cards/tex_to_mathml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cards/math_symbols_p.h"

namespace tav {
namespace {

struct MathCase {
    const char* tex;
    const char* markup;
};

// A failed row does not stop the others, and the TeX source is printed to tell which one it was.
void expect_markup(std::initializer_list<MathCase> cases) {
    for (const auto& c : cases)
        EXPECT_EQ(tex_to_mathml(c.tex), c.markup) << c.tex;
}

// Has to be a macro: the argument is a string literal that the preprocessor leaves next to its
// neighbours, so the compiler joins them into one literal for the table.
#define LARGE(text) "<mo largeop=\"true\" movablelimits=\"false\">" text "</mo>"

// A point belongs to a number when a digit follows: ".5x" starts with the number .5, while "3."
// gives 3 and a separate operator. The number of points is not checked, so "1.2.3" stays one
// number. The star and the hyphen are replaced by the middle dot and the true minus sign. A caret
// with nothing before it has no base to raise and shows as an operator.
TEST(TexToMathml, ReadsIdentifiersNumbersAndOperators) {
    expect_markup({
        {"", ""},
        {"   ", ""},
        {"E = mc^2",
         "<mi>E</mi><mo>=</mo><mi>m</mi><msup><mi>c</mi><mrow><mn>2</mn></mrow></msup>"},
        {"a < b", "<mi>a</mi><mo>&lt;</mo><mi>b</mi>"},
        {"a & \"b\"", "<mi>a</mi><mo>&amp;</mo><mo>&quot;</mo><mi>b</mi><mo>&quot;</mo>"},
        {"a*b-c", "<mi>a</mi><mo>\u00B7</mo><mi>b</mi><mo>\u2212</mo><mi>c</mi>"},
        {"3.14", "<mn>3.14</mn>"},
        {"3.", "<mn>3</mn><mo>.</mo>"},
        {"1.2.3", "<mn>1.2.3</mn>"},
        {".5x", "<mn>.5</mn><mi>x</mi>"},
        {"(x)", "<mo>(</mo><mi>x</mi><mo>)</mo>"},
        {"^2", "<mo>^</mo><mn>2</mn>"},
    });
}

// Whole characters are classified, not bytes: letters become identifiers, one element each, and
// other signs become operators. A bad byte turns into one replacement character and reading goes
// on after it. That row's literal is split before the b because a hex escape would otherwise take
// the b as another hex digit.
TEST(TexToMathml, ReadsNonAsciiTextByCharacters) {
    expect_markup({
        {"\u00E9 + \u00DF", "<mi>\u00E9</mi><mo>+</mo><mi>\u00DF</mi>"},
        {"\u65E5\u672C", "<mi>\u65E5</mi><mi>\u672C</mi>"},
        {"\u00AA\u00A9", "<mi>\u00AA</mi><mo>\u00A9</mo>"},  // alphabetic, not alphabetic
        {"\u20AC5", "<mo>\u20AC</mo><mn>5</mn>"},
        {"x^\U0001F600", "<msup><mi>x</mi><mrow><mo>\U0001F600</mo></mrow></msup>"},
        {"\\\u00E9", "<mo>\u00E9</mo>"},
        {"\\text{\u00E9t\u00E9}", "<mtext>\u00E9t\u00E9</mtext>"},
        {"a\xFF"
         "b",
         "<mi>a</mi><mo>\uFFFD</mo><mi>b</mi>"},
        {"\xE2\x82", "<mo>\uFFFD</mo>"},  // a cut-off character is one
    });
}

// A script is exactly the atom that touches its marker: in "x^ 2" the blank leaves the script
// empty and the 2 stands alone, while a blank before the marker does no harm. A repeated script
// replaces the earlier one, so "x^2_1^3" keeps 1 below and 3 above. Each script gets a row of its
// own, and a braced group adds a second row inside it.
TEST(TexToMathml, PlacesScripts) {
    // Large operators put a lower script, alone or with an upper one, under and over the sign, but
    // an upper script alone is set as an ordinary superscript. The delimiter in "\left._2"
    // produces no atom, so the underscore finds no base and becomes an operator.
    expect_markup({
        {"x^{2n}", "<msup><mi>x</mi><mrow><mrow><mn>2</mn><mi>n</mi></mrow></mrow></msup>"},
        {"x^ 2", "<msup><mi>x</mi><mrow></mrow></msup><mn>2</mn>"},
        {"x ^2", "<msup><mi>x</mi><mrow><mn>2</mn></mrow></msup>"},
        {"x^", "<msup><mi>x</mi><mrow></mrow></msup>"},
        {"x_1^2", "<msubsup><mi>x</mi><mrow><mn>1</mn></mrow><mrow><mn>2</mn></mrow></msubsup>"},
        {"x^2^3", "<msup><mi>x</mi><mrow><mn>3</mn></mrow></msup>"},
        {"x^2_1^3", "<msubsup><mi>x</mi><mrow><mn>1</mn></mrow><mrow><mn>3</mn></mrow></msubsup>"},
        {"x^^", "<msup><mi>x</mi><mrow><mo>^</mo></mrow></msup>"},
        {"\\sum_{i=1}^{n} i",
         "<munderover>" LARGE(
             "\u2211") "<mrow><mrow><mi>i</mi><mo>=</mo><mn>1</mn></mrow></mrow>"
                       "<mrow><mrow><mi>n</mi></mrow></mrow></munderover><mi>i</mi>"},
        {"\\int_0^1",
         "<munderover>" LARGE("\u222B") "<mrow><mn>0</mn></mrow><mrow><mn>1</mn></mrow>"
                                        "</munderover>"},
        {"\\sum_i", "<munder>" LARGE("\u2211") "<mrow><mi>i</mi></mrow></munder>"},
        {"\\sum^n", "<msup>" LARGE("\u2211") "<mrow><mi>n</mi></mrow></msup>"},
        {"\\lim_{x \\to 0}",
         "<munder>" LARGE("lim") "<mrow><mrow><mi>x</mi><mo>\u2192</mo><mn>0</mn></mrow></mrow>"
                                 "</munder>"},
        // The braces hide the large operator: the flag belongs to its own atom.
        {"{\\sum}_i", "<msub><mrow>" LARGE("\u2211") "</mrow><mrow><mi>i</mi></mrow></msub>"},
        {"\\left._2", "<mo>_</mo><mn>2</mn>"},
    });
}

// Letters are separate atoms, so the subscript in "CO_2" belongs to the O alone.
TEST(TexToMathml, ReadsChemistry) {
    expect_markup({
        {"6CO_2", "<mn>6</mn><mi>C</mi><msub><mi>O</mi><mrow><mn>2</mn></mrow></msub>"},
        {"6CO_2 + 6H_2O \\to C_6H_{12}O_6 + 6O_2",
         "<mn>6</mn><mi>C</mi><msub><mi>O</mi><mrow><mn>2</mn></mrow></msub><mo>+</mo>"
         "<mn>6</mn><msub><mi>H</mi><mrow><mn>2</mn></mrow></msub><mi>O</mi><mo>\u2192</mo>"
         "<msub><mi>C</mi><mrow><mn>6</mn></mrow></msub>"
         "<msub><mi>H</mi><mrow><mrow><mn>12</mn></mrow></mrow></msub>"
         "<msub><mi>O</mi><mrow><mn>6</mn></mrow></msub><mo>+</mo>"
         "<mn>6</mn><msub><mi>O</mi><mrow><mn>2</mn></mrow></msub>"},
    });
}

// Arguments skip leading blanks, unlike scripts. A number is read whole, so "\frac12" puts 12 in
// the numerator and leaves the denominator empty; "\frac 1 2" gives one over two. The index
// bracket must follow the root directly, since after a blank it is taken as the radicand. The
// markup holds the radicand first and the index second, the reverse of the TeX order.
TEST(TexToMathml, BuildsFractionsAndRoots) {
    expect_markup({
        {"\\frac{a}{b}", "<mfrac><mrow><mi>a</mi></mrow><mrow><mi>b</mi></mrow></mfrac>"},
        {"\\dfrac{a}{b}", "<mfrac><mrow><mi>a</mi></mrow><mrow><mi>b</mi></mrow></mfrac>"},
        {"\\frac12", "<mfrac><mrow><mn>12</mn></mrow><mrow></mrow></mfrac>"},
        {"\\frac 1 2", "<mfrac><mrow><mn>1</mn></mrow><mrow><mn>2</mn></mrow></mfrac>"},
        {"\\tfrac\\alpha2", "<mfrac><mrow><mi>\u03B1</mi></mrow><mrow><mn>2</mn></mrow></mfrac>"},
        {"\\sqrt{x}", "<msqrt><mi>x</mi></msqrt>"},
        {"\\sqrt x+1", "<msqrt><mi>x</mi></msqrt><mo>+</mo><mn>1</mn>"},
        {"\\sqrt[3]{x}", "<mroot><mrow><mi>x</mi></mrow><mrow><mn>3</mn></mrow></mroot>"},
        {"\\sqrt[n]x", "<mroot><mrow><mi>x</mi></mrow><mrow><mi>n</mi></mrow></mroot>"},
        {"\\sqrt [3]{x}", "<msqrt><mo>[</mo></msqrt><mn>3</mn><mo>]</mo><mrow><mi>x</mi></mrow>"},
        {"\\sqrt[3", "<mroot><mrow></mrow><mrow><mn>3</mn></mrow></mroot>"},
        // The index is read on its own: its stray brace is dropped, its own brace runs to its end.
        {"\\sqrt[}]{x}", "<mroot><mrow><mi>x</mi></mrow><mrow></mrow></mroot>"},
        {"\\sqrt[{a]b",
         "<mroot><mrow><mi>b</mi></mrow><mrow><mrow><mi>a</mi></mrow></mrow></mroot>"},
    });
}

// A command name ends at the first character that is not a letter, and an unknown name is shown
// upright as text. Text commands copy up to the first closing brace without matching pairs, which
// is why "\operatorname{\sin{x}" keeps the inner opening brace. A delimiter command takes the
// single next character: "\left\{" takes the backslash, and the brace then opens a group. The
// short spaces all share one width, even "\!", and so do quad and qquad.
TEST(TexToMathml, ReadsCommands) {
    expect_markup({
        {"\\alpha", "<mi>\u03B1</mi>"},
        {"\\hbar", "<mi>\u210F</mi>"},
        {"\\Alpha", "<mi mathvariant=\"normal\">Alpha</mi>"},
        {"\\foo2", "<mi mathvariant=\"normal\">foo</mi><mn>2</mn>"},
        {"\\lim", LARGE("lim")},
        {"\\oint", LARGE("\u222E")},
        {"a \\times b", "<mi>a</mi><mo>\u00D7</mo><mi>b</mi>"},
        {"\\rightleftharpoons", "<mo>\u21CC</mo>"},
        {"\\text{ if } x", "<mtext> if </mtext><mi>x</mi>"},
        {"\\text x", "<mtext></mtext><mi>x</mi>"},
        {"\\mathrm {a<b}", "<mtext>a&lt;b</mtext>"},
        {"\\operatorname{\\sin{x}", "<mtext>\\sin{x</mtext>"},
        {"\\text{open", "<mtext>open</mtext>"},
        {"\\left( x \\right)", "<mo>(</mo><mi>x</mi><mo>)</mo>"},
        {"\\left. x", "<mi>x</mi>"},
        {"\\left\\{", "<mo>\\</mo><mrow></mrow>"},
        {"\\big<", "<mo>&lt;</mo>"},
        {"\\right", "<mo> </mo>"},
        {"a\\quad b\\qquad", "<mi>a</mi><mspace width=\"1em\"/><mi>b</mi><mspace width=\"1em\"/>"},
        {"a\\,b\\!c\\;d\\ e",
         "<mi>a</mi><mspace width=\"0.2em\"/><mi>b</mi><mspace width=\"0.2em\"/><mi>c</mi>"
         "<mspace width=\"0.2em\"/><mi>d</mi><mspace width=\"0.2em\"/><mi>e</mi>"},
        {"x\\", "<mi>x</mi><mspace width=\"0.2em\"/>"},
        {"\\{\\%\\\\\\<", "<mo>{</mo><mo>%</mo><mo>\\</mo><mo>&lt;</mo>"},
    });
}

// A closing brace with no partner is dropped, and a group left open ends with the text. Missing
// arguments still get their empty row, so fractions keep two children.
TEST(TexToMathml, ToleratesUnbalancedBraces) {
    expect_markup({
        {"a}b", "<mi>a</mi><mi>b</mi>"},
        {"}}", ""},
        {"{a", "<mrow><mi>a</mi></mrow>"},
        {"{{a}", "<mrow><mrow><mi>a</mi></mrow></mrow>"},
        {"\\frac{a", "<mfrac><mrow><mi>a</mi></mrow><mrow></mrow></mfrac>"},
        {"x_{", "<msub><mi>x</mi><mrow><mrow></mrow></mrow></msub>"},
    });
}

#undef LARGE

std::string repeated(std::string_view text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

// Atoms may nest max_math_nesting deep; deeper, the rest of the text shows flat.
TEST(TexToMathml, LimitsNesting) {
    const int limit = max_math_nesting;
    // With limit - 1 braces the x sits on the last allowed level and is still parsed. One brace
    // more puts it too deep, and from there the whole rest, closing brace and "+y" included,
    // becomes one text element.
    EXPECT_EQ(tex_to_mathml(repeated("{", limit - 1) + "x"),
              repeated("<mrow>", limit - 1) + "<mi>x</mi>" + repeated("</mrow>", limit - 1));
    EXPECT_EQ(tex_to_mathml(repeated("{", limit) + "x}+y"),
              repeated("<mrow>", limit) + "<mtext>x}+y</mtext>" + repeated("</mrow>", limit));

    // Each unit goes one level deeper, however many elements it opens. What a level writes after
    // its inner part, such as the empty denominator of a fraction, belongs to the closing markup.
    const struct {
        const char* unit;  // repeated 100,000 times
        const char* open;  // the markup of one level around the rest
        const char* close;
        const char* flat;  // the unit as the flat text shows it
    } cases[] = {
        {"{", "<mrow>", "</mrow>", "{"},
        {"\\frac{", "<mfrac><mrow>", "</mrow><mrow></mrow></mfrac>", "\\frac{"},
        {"\\sqrt{", "<msqrt>", "</msqrt>", "\\sqrt{"},
        {"\\sqrt", "<msqrt>", "</msqrt>", "\\sqrt"},
        {"\\sqrt[", "<mroot><mrow></mrow><mrow>", "</mrow></mroot>", "\\sqrt["},
        {"x^{", "<msup><mi>x</mi><mrow><mrow>", "</mrow></mrow></msup>", "x^{"},
        {"<{", "<mo>&lt;</mo><mrow>", "</mrow>", "&lt;{"},
    };
    const int count = 100'000;
    for (const auto& c : cases) {
        // The first units, as many as the limit, turn into markup and the remaining count - limit
        // units are shown as text. The input closes nothing, so the closing markup comes from the
        // end of the text alone.
        const std::string expected = repeated(c.open, limit) + "<mtext>" +
                                     repeated(c.flat, count - limit) + "</mtext>" +
                                     repeated(c.close, limit);
        // Compared whole, without printing a mismatch of this size.
        EXPECT_TRUE(tex_to_mathml(repeated(c.unit, count)) == expected) << c.unit;
    }
}

// Every word of the tables can be reached: letters only, and none shadowed by another row or by
// a command read before the tables.
TEST(MathSymbols, EveryWordIsReachable) {
    // Starting the list of seen words with these makes a table row of the same name fail. A word
    // that gets its own handling in the converter belongs here too.
    const std::string_view commands[] = {
        "frac", "dfrac", "tfrac", "sqrt", "text", "mathrm", "textrm", "operatorname",
        "left", "right", "big",   "Big",  "bigg", "Bigg",   "quad",   "qquad"};
    std::vector<std::string_view> seen(std::begin(commands), std::end(commands));
    // Spans give the three arrays one type, whatever their lengths, so a single loop can take
    // them.
    for (const auto& table : {std::span<const MathSymbol>(MATH_IDENTIFIERS),
                              std::span<const MathSymbol>(MATH_OPERATORS),
                              std::span<const MathSymbol>(MATH_LARGE_OPERATORS)}) {
        for (const MathSymbol& s : table) {
            EXPECT_FALSE(s.word.empty());
            // The cast is needed because std::isalpha is undefined for negative values, which a
            // plain char may hold.
            for (const char ch : s.word)
                EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(ch))) << s.word;
            // The count comes before the word is added, or each word would find itself. The list
            // runs on across the tables, so a word repeated in another table fails as well.
            EXPECT_EQ(std::ranges::count(seen, s.word), 0) << s.word;
            seen.push_back(s.word);
        }
    }
}

}  // namespace
}  // namespace tav
