#include "platform/unicode.h"

#include <unicode/ucasemap.h>
#include <unicode/uchar.h>
#include <unicode/utf.h>
#include <unicode/utf8.h>

#include <memory>

namespace tav {
namespace {

// Offset of the character boundary after the one starting at `at`.
int32_t next_boundary(std::string_view text, int32_t at) {
    UChar32 c;
    U8_NEXT(text.data(), at, static_cast<int32_t>(text.size()), c);
    (void)c;
    return at;
}

using CaseMapper = int32_t (*)(const UCaseMap*, char*, int32_t, const char*, int32_t, UErrorCode*);

std::string map_case(std::string_view text, CaseMapper mapper) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> map(ucasemap_open("", 0, &status),
                                                             &ucasemap_close);
    if (U_FAILURE(status)) return std::string(text);
    std::string out(text.size() + 8, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        status = U_ZERO_ERROR;
        int32_t length = mapper(map.get(), out.data(), static_cast<int32_t>(out.size()),
                                text.data(), static_cast<int32_t>(text.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(static_cast<std::size_t>(length));
            continue;
        }
        if (U_FAILURE(status)) return std::string(text);
        out.resize(static_cast<std::size_t>(length));
        return out;
    }
    return std::string(text);
}

template <class Keep>
std::vector<std::string_view> runs_of(std::string_view text, Keep keep) {
    std::vector<std::string_view> runs;
    const auto size = static_cast<int32_t>(text.size());
    int32_t start = -1;
    for (int32_t at = 0; at < size;) {
        const int32_t here = at;
        UChar32 c;
        U8_NEXT(text.data(), at, size, c);
        if (keep(c)) {
            if (start < 0) start = here;
        } else if (start >= 0) {
            runs.push_back(text.substr(start, here - start));
            start = -1;
        }
    }
    if (start >= 0) runs.push_back(text.substr(start));
    return runs;
}

}  // namespace

std::string_view trim(std::string_view text) {
    const auto size = static_cast<int32_t>(text.size());
    int32_t begin = 0;
    while (begin < size) {
        int32_t next = begin;
        UChar32 c;
        U8_NEXT(text.data(), next, size, c);
        if (c < 0 || !u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) break;
        begin = next;
    }
    return trim_end(text.substr(static_cast<std::size_t>(begin)));
}

std::string_view trim_end(std::string_view text) {
    int32_t end = static_cast<int32_t>(text.size());
    while (end > 0) {
        int32_t previous = end;
        UChar32 c;
        U8_PREV(text.data(), 0, previous, c);
        if (c < 0 || !u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) break;
        end = previous;
    }
    return text.substr(0, static_cast<std::size_t>(end));
}

std::string to_lower(std::string_view text) {
    return map_case(text, &ucasemap_utf8ToLower);
}

std::string to_upper(std::string_view text) {
    return map_case(text, &ucasemap_utf8ToUpper);
}

std::size_t char_count(std::string_view text) {
    std::size_t count = 0;
    for (int32_t at = 0; at < static_cast<int32_t>(text.size()); at = next_boundary(text, at)) {
        ++count;
    }
    return count;
}

std::string_view cut_chars(std::string_view text, std::size_t count) {
    int32_t at = 0;
    for (std::size_t n = 0; n < count && at < static_cast<int32_t>(text.size()); ++n) {
        at = next_boundary(text, at);
    }
    return text.substr(0, static_cast<std::size_t>(at));
}

std::string_view cut_bytes(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) return text;
    int32_t at = 0;
    for (;;) {
        int32_t next = next_boundary(text, at);
        if (static_cast<std::size_t>(next) > max_bytes) break;
        at = next;
    }
    return text.substr(0, static_cast<std::size_t>(at));
}

std::string to_valid_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto size = static_cast<int32_t>(text.size());
    for (int32_t at = 0; at < size;) {
        const int32_t here = at;
        UChar32 c;
        U8_NEXT(text.data(), at, size, c);
        if (c < 0) {
            out += "\uFFFD";
        } else {
            out.append(text.substr(here, at - here));
        }
    }
    return out;
}

std::vector<std::string_view> split_at_white_space(std::string_view text) {
    // Stray bytes are not white space, so they stay inside words.
    return runs_of(text,
                   [](UChar32 c) { return c < 0 || !u_hasBinaryProperty(c, UCHAR_WHITE_SPACE); });
}

std::vector<std::string_view> alphanumeric_runs(std::string_view text) {
    return runs_of(text, [](UChar32 c) {
        return c >= 0 && is_unicode_alphanumeric(static_cast<char32_t>(c));
    });
}

TextChar char_at(std::string_view text, std::size_t at) {
    auto end = static_cast<int32_t>(at);
    UChar32 c;
    U8_NEXT_OR_FFFD(text.data(), end, static_cast<int32_t>(text.size()), c);
    return {static_cast<char32_t>(c), static_cast<std::size_t>(end) - at};
}

std::u32string code_points(std::string_view text) {
    std::u32string chars;
    chars.reserve(text.size());
    const auto size = static_cast<int32_t>(text.size());
    for (int32_t at = 0; at < size;) {
        UChar32 c;
        U8_NEXT_OR_FFFD(text.data(), at, size, c);
        chars.push_back(static_cast<char32_t>(c));
    }
    return chars;
}

void append_utf8(std::string& out, char32_t c) {
    if (c > 0x10FFFF || U_IS_SURROGATE(c)) c = 0xFFFD;
    char bytes[U8_MAX_LENGTH];
    int32_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, static_cast<UChar32>(c));
    out.append(bytes, static_cast<std::size_t>(length));
}

std::string to_utf8(std::u32string_view chars) {
    std::string out;
    out.reserve(chars.size());
    for (const char32_t c : chars)
        append_utf8(out, c);
    return out;
}

bool is_unicode_letter(char32_t c) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

bool is_unicode_digit(char32_t c) {
    return u_isdigit(static_cast<UChar32>(c));
}

bool is_unicode_upper(char32_t c) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE);
}

bool is_unicode_lower(char32_t c) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_LOWERCASE);
}

bool is_unicode_alphanumeric(char32_t c) {
    return is_unicode_letter(c) || (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_N_MASK) != 0;
}

bool is_unicode_printable(char32_t c) {
    if (c == U' ') return true;
    constexpr uint32_t hidden = U_GC_CC_MASK | U_GC_CF_MASK | U_GC_CS_MASK | U_GC_CO_MASK |
                                U_GC_CN_MASK | U_GC_ZL_MASK | U_GC_ZP_MASK | U_GC_ZS_MASK;
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & hidden) == 0;
}

}  // namespace tav
