#pragma once

#include <string>

namespace tav {

// The shortest decimal text that reads back as the same 32-bit float, always with a fraction
// ("1.0", "0.84"), in exponent form below 1e-4 (but not 0) and from 1e16 on ("1e-5", "1.5e16");
// "NaN", "inf" and "-inf" otherwise.
std::string shortest_float_text(float value);

// The float rounded to two decimals ("0.60", "30.50"), ties to even on its exact binary value;
// "NaN", "inf" and "-inf" otherwise.
std::string two_decimals(float value);

}  // namespace tav
