#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "model/effects.h"

namespace tav {

// The document's enumerations. Memory holds the position (declaration order, 0 first); the file
// holds the name. Tables indexed by an enum follow this order.
// The words agents use for the values and the labels people read are in enum_words.h; an item's
// effects (Reveal, Emphasis, Exit) have theirs, and their names, in effects.h.

enum class Pen : uint8_t { Marker, Pencil, Chalk, BrushPen, None };
enum class HandLook : uint8_t { Classic, Asset, Realistic, Cartoon, Photo };
enum class Sleeve : uint8_t { BlueShirt, WhiteShirt, Suit, Hoodie, BareArm };
enum class VoicePacing : uint8_t { Flow, Wait };
enum class CameraStyle : uint8_t { Swoop, Smooth, Cut };
enum class Motion : uint8_t { Calm, Lively, Bouncy };
enum class Shape : uint8_t { Wide, Tall, Square };
enum class Texture : uint8_t { Paper, Clean, Chalk };
enum class CaptionStyle : uint8_t { Auto, Karaoke, Pop, Keywords };

// The names of an enum's values in declaration order, as the file writes them.
template <class E>
struct EnumNames;

#define TAV_ENUM_NAMES(E, ...)                                                         \
    template <>                                                                        \
    struct EnumNames<E> {                                                              \
        static constexpr std::array<std::string_view, std::size({__VA_ARGS__})> names{ \
            __VA_ARGS__};                                                              \
    }

TAV_ENUM_NAMES(Pen, "Marker", "Pencil", "Chalk", "BrushPen", "None");
TAV_ENUM_NAMES(HandLook, "Classic", "Asset", "Realistic", "Cartoon", "Photo");
TAV_ENUM_NAMES(Sleeve, "BlueShirt", "WhiteShirt", "Suit", "Hoodie", "BareArm");
TAV_ENUM_NAMES(VoicePacing, "Flow", "Wait");
TAV_ENUM_NAMES(CameraStyle, "Swoop", "Smooth", "Cut");
TAV_ENUM_NAMES(Motion, "Calm", "Lively", "Bouncy");
TAV_ENUM_NAMES(Shape, "Wide", "Tall", "Square");
TAV_ENUM_NAMES(Texture, "Paper", "Clean", "Chalk");
TAV_ENUM_NAMES(CaptionStyle, "Auto", "Karaoke", "Pop", "Keywords");

#undef TAV_ENUM_NAMES

// The names of an effect table's rows, in its order.
template <class Row, std::size_t N>
constexpr std::array<std::string_view, N> names_of(const Row (&rows)[N]) {
    std::array<std::string_view, N> names;
    for (std::size_t i = 0; i < N; ++i)
        names[i] = rows[i].name;
    return names;
}

template <>
struct EnumNames<Reveal> {
    static constexpr std::array names = names_of(REVEAL_EFFECTS);
};
template <>
struct EnumNames<Emphasis> {
    static constexpr std::array names = names_of(EMPHASIS_EFFECTS);
};
template <>
struct EnumNames<Exit> {
    static constexpr std::array names = names_of(EXIT_EFFECTS);
};

template <class E>
inline constexpr std::size_t enum_count = EnumNames<E>::names.size();

template <class E>
constexpr std::string_view enum_name(E value) {
    return EnumNames<E>::names[static_cast<std::size_t>(value)];
}

// The value whose file name is exactly `name`, byte for byte.
template <class E>
constexpr std::optional<E> enum_from_name(std::string_view name) {
    const auto& names = EnumNames<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<E>(i);
    }
    return std::nullopt;
}

}  // namespace tav
