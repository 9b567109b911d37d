#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tav {

// How comments are written in the code of a code card: "#" to the end of the line; "//" to the
// end of the line and "/*" … "*/" blocks that may span lines; or "--" to the end of the line
// (where keywords also match in any case).
enum class CommentStyle : std::uint8_t { Hash, Slash, Dash };

// The words coloured as keywords, matched as whole identifiers, sorted by their bytes.
inline constexpr std::array<std::string_view, 113> CODE_KEYWORDS{
    "False",     "None",    "Self",       "True",    "abstract", "and",      "as",         "async",
    "await",     "bool",    "break",      "by",      "case",     "catch",    "chan",       "char",
    "class",     "const",   "continue",   "crate",   "def",      "default",  "defer",      "delete",
    "do",        "double",  "dyn",        "echo",    "elif",     "else",     "elseif",     "end",
    "enum",      "except",  "export",     "extends", "false",    "final",    "finally",    "float",
    "fn",        "for",     "from",       "fun",     "func",     "function", "go",         "group",
    "if",        "impl",    "implements", "import",  "in",       "insert",   "instanceof", "int",
    "interface", "is",      "join",       "lambda",  "let",      "limit",    "local",      "loop",
    "match",     "mod",     "move",       "mut",     "new",      "nil",      "not",        "null",
    "object",    "of",      "on",         "or",      "order",    "override", "package",    "pass",
    "print",     "private", "protected",  "pub",     "public",   "raise",    "ref",        "return",
    "select",    "self",    "static",     "string",  "struct",   "switch",   "then",       "this",
    "throw",     "trait",   "true",       "try",     "type",     "typeof",   "undefined",  "update",
    "use",       "val",     "var",        "void",    "when",     "where",    "while",      "with",
    "yield",
};
static_assert(std::ranges::is_sorted(CODE_KEYWORDS));

// One highlighted line and whether a "/*" block is still open after it.
struct HighlightedLine {
    std::string markup;
    bool block_open = false;
};

// The line as escaped markup, its tokens in spans of one class each: "c" comment, "s" string,
// "n" number, "k" keyword, "f" the name of a called function. `block_open` says that a "/*"
// block of an earlier line is still open; the result carries it to the next line. Strings and
// line comments end with their line.
HighlightedLine highlight_code_line(std::string_view line, CommentStyle style, bool block_open);

}  // namespace tav
