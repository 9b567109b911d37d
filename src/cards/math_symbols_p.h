#pragma once

#include <string_view>

namespace tav {

// The command words of the TeX-like maths that stand for a symbol, matched exactly (letter case
// counts). The text goes into the markup as it is.
struct MathSymbol {
    std::string_view word;
    std::string_view text;
};

// Written as identifiers, <mi>.
inline constexpr MathSymbol MATH_IDENTIFIERS[] = {
    {"alpha", "\u03B1"},    // α
    {"beta", "\u03B2"},     // β
    {"gamma", "\u03B3"},    // γ
    {"delta", "\u03B4"},    // δ
    {"epsilon", "\u03B5"},  // ε
    {"zeta", "\u03B6"},     // ζ
    {"eta", "\u03B7"},      // η
    {"theta", "\u03B8"},    // θ
    {"iota", "\u03B9"},     // ι
    {"kappa", "\u03BA"},    // κ
    {"lambda", "\u03BB"},   // λ
    {"mu", "\u03BC"},       // μ
    {"nu", "\u03BD"},       // ν
    {"xi", "\u03BE"},       // ξ
    {"pi", "\u03C0"},       // π
    {"rho", "\u03C1"},      // ρ
    {"sigma", "\u03C3"},    // σ
    {"tau", "\u03C4"},      // τ
    {"phi", "\u03C6"},      // φ
    {"chi", "\u03C7"},      // χ
    {"psi", "\u03C8"},      // ψ
    {"omega", "\u03C9"},    // ω
    {"Gamma", "\u0393"},    // Γ
    {"Delta", "\u0394"},    // Δ
    {"Theta", "\u0398"},    // Θ
    {"Lambda", "\u039B"},   // Λ
    {"Pi", "\u03A0"},       // Π
    {"Sigma", "\u03A3"},    // Σ
    {"Phi", "\u03A6"},      // Φ
    {"Psi", "\u03A8"},      // Ψ
    {"Omega", "\u03A9"},    // Ω
    {"infty", "\u221E"},    // ∞
    {"partial", "\u2202"},  // ∂
    {"nabla", "\u2207"},    // ∇
    {"hbar", "\u210F"},     // ℏ
};

// Written as operators, <mo>.
inline constexpr MathSymbol MATH_OPERATORS[] = {
    {"times", "\u00D7"},              // ×
    {"cdot", "\u00B7"},               // ·
    {"div", "\u00F7"},                // ÷
    {"pm", "\u00B1"},                 // ±
    {"mp", "\u2213"},                 // ∓
    {"leq", "\u2264"},                // ≤
    {"le", "\u2264"},                 // ≤
    {"geq", "\u2265"},                // ≥
    {"ge", "\u2265"},                 // ≥
    {"neq", "\u2260"},                // ≠
    {"ne", "\u2260"},                 // ≠
    {"approx", "\u2248"},             // ≈
    {"equiv", "\u2261"},              // ≡
    {"propto", "\u221D"},             // ∝
    {"to", "\u2192"},                 // →
    {"rightarrow", "\u2192"},         // →
    {"leftarrow", "\u2190"},          // ←
    {"Rightarrow", "\u21D2"},         // ⇒
    {"leftrightarrow", "\u2194"},     // ↔
    {"rightleftharpoons", "\u21CC"},  // ⇌
    {"in", "\u2208"},                 // ∈
    {"notin", "\u2209"},              // ∉
    {"subset", "\u2282"},             // ⊂
    {"cup", "\u222A"},                // ∪
    {"cap", "\u2229"},                // ∩
    {"forall", "\u2200"},             // ∀
    {"exists", "\u2203"},             // ∃
    {"cdots", "\u22EF"},              // ⋯
    {"ldots", "\u2026"},              // …
    {"degree", "\u00B0"},             // °
    {"circ", "\u2218"},               // ∘
};

// Written as large operators, whose scripts go under and over them.
inline constexpr MathSymbol MATH_LARGE_OPERATORS[] = {
    {"sum", "\u2211"},   // ∑
    {"prod", "\u220F"},  // ∏
    {"int", "\u222B"},   // ∫
    {"oint", "\u222E"},  // ∮
    {"lim", "lim"},
};

}  // namespace tav
