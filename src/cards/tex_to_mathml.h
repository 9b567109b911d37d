#pragma once

#include <string>
#include <string_view>

namespace tav {

// How deep atoms may nest in maths: braced groups, the arguments of fractions and roots, a root's
// index. An atom met deeper than this shows the rest of the text it is read from (the whole
// input, or a root's index) flat as one <mtext>, so that no input can exhaust the stack.
inline constexpr int max_math_nesting = 64;

// MathML presentation markup for maths typed the TeX way ("E = mc^2", "\frac{a}{b}",
// "\sqrt[3]{x}", "C_6H_{12}O_6 \to ..."): the content of an <mrow>, which the caller wraps in
// <math>. Never fails: whatever it does not understand is shown as identifiers or operators, and
// text from the input is HTML-escaped. The input is read by characters; a byte that does not
// belong to a valid UTF-8 character reads as U+FFFD.
std::string tex_to_mathml(std::string_view tex);

}  // namespace tav
