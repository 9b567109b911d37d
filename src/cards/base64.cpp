/*
 * Turns bytes into padded Base64 text and back, with one alphabet string behind both directions:
 * the encoder indexes it, and the decoder reads an inverse table built from it at compile time.
 * Both work in 24-bit groups, three bytes against four characters, and handle a shorter last group
 * apart. The decoder checks the length, then each character, then the unused bits of the last one.
 */
#include "cards/base64.h"

#include <array>
#include <cstdint>

#include <fmt/core.h>

namespace tav {
namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr uint8_t not_base64 = 0xff;

// The 6-bit value of each byte, not_base64 for bytes outside the alphabet.
constexpr std::array<uint8_t, 256> sextets = [] {
    std::array<uint8_t, 256> table{};
    table.fill(not_base64);
    // Stops at 64 so the string's closing NUL gets no value.
    for (uint8_t i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(alphabet[i])] = i;
    return table;
}();

}  // namespace

std::string base64_encode(std::span<const unsigned char> bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        out += alphabet[group >> 18];
        out += alphabet[group >> 12 & 63];
        out += alphabet[group >> 6 & 63];
        out += alphabet[group & 63];
    }
    const std::size_t left = bytes.size() - i;
    if (left == 0) return out;
    // The absent bytes count as zero, which gives the zero bits the decoder insists on: the single
    // byte 0x4d becomes "TQ==".
    const std::uint32_t group = bytes[i] << 16 | (left == 2 ? bytes[i + 1] << 8 : 0);
    out += alphabet[group >> 18];
    out += alphabet[group >> 12 & 63];
    out += left == 2 ? alphabet[group >> 6 & 63] : '=';
    out += '=';
    return out;
}

std::expected<void, std::string> base64_decode(std::string_view text, std::string& out) {
    out.clear();
    if (text.size() % 4 != 0) {
        return std::unexpected(
            fmt::format("The Base64 text is {} characters long, which is not a multiple of four.",
                        text.size()));
    }
    // One "=" or two at the very end stand for the bytes the last group lacks.
    std::size_t padding = 0;
    // Stops at two, so a third "=" counts as a digit and the table refuses it.
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
        ++padding;
    const std::size_t digits = text.size() - padding;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t group = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const uint8_t value = sextets[static_cast<unsigned char>(text[i])];
        if (value == not_base64) {
            return std::unexpected(fmt::format(
                "The Base64 text has a character outside its alphabet at offset {}.", i));
        }
        group = group << 6 | value;
        if (i % 4 == 3) {
            out += static_cast<char>(group >> 16);
            out += static_cast<char>(group >> 8 & 0xff);
            out += static_cast<char>(group & 0xff);
            // Cleared so that after the loop it holds the bits of an incomplete last group alone.
            group = 0;
        }
    }
    if (padding == 0) return {};
    // The last group: two characters give one byte, three give two.
    if (padding == 1) {
        // Three characters carry 18 bits for two bytes, so the low two must be zero.
        if ((group & 0x3) != 0) {
            return std::unexpected(std::string("The Base64 text ends in bits that aren't zero."));
        }
        out += static_cast<char>(group >> 10);
        out += static_cast<char>(group >> 2 & 0xff);
    } else {
        // Two characters carry 12 bits for one byte: "TQ==" gives 19 << 6 | 16 = 1232, whose low
        // four bits are zero, and 1232 >> 4 = 77.
        if ((group & 0xf) != 0) {
            return std::unexpected(std::string("The Base64 text ends in bits that aren't zero."));
        }
        out += static_cast<char>(group >> 4);
    }
    return {};
}

}  // namespace tav
