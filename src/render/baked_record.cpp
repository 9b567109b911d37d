/*
 * Converts the record of a rendered card to compact JSON and back. Reading takes either an object
 * or a bare array, gathers pointers to the six values in the order of `keys`, and then checks and
 * converts them in one shared path. A single missing or mistyped value rejects the whole record.
 */
#include "render/baked_record.h"

#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

namespace tav {
namespace {

// JSON whose numbers are 32-bit floats, so each is written in its shortest 32-bit form and read
// back exactly; keys stay in the order given.
using MetaJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool,
                                      std::int64_t, std::uint64_t, float>;

// The order is part of the format: the array form is read by it, and `read_baked_json` picks
// fields by these positions.
constexpr std::array<const char*, 6> keys = {"w", "h", "px", "frames", "fps", "secs"};

std::optional<float> read_float(const MetaJson& value) {
    // Whole numbers pass as well, so 900 and 900.0 read alike.
    if (!value.is_number()) return std::nullopt;
    return value.get<float>();
}

std::optional<uint32_t> read_u32(const MetaJson& value) {
    // The parser marks only integers without a minus sign as unsigned, so -1 and 2.0 are both
    // refused.
    if (!value.is_number_unsigned()) return std::nullopt;
    const auto number = value.get<uint64_t>();
    if (number > std::numeric_limits<uint32_t>::max()) return std::nullopt;
    return static_cast<uint32_t>(number);
}

}  // namespace

std::string write_baked_json(const Baked& baked) {
    const MetaJson record = {{"w", baked.w},
                             {"h", baked.h},
                             {"px", MetaJson::array({baked.px[0], baked.px[1]})},
                             {"frames", baked.frames},
                             {"fps", baked.fps},
                             {"secs", baked.secs}};
    return record.dump(-1, ' ', false, MetaJson::error_handler_t::replace);
}

std::optional<Baked> read_baked_json(std::string_view text) {
    const MetaJson value = MetaJson::parse(text, nullptr, false);
    // These point into `value`, which must outlive them.
    std::array<const MetaJson*, keys.size()> fields{};
    if (value.is_object()) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const auto found = value.find(keys[i]);
            if (found == value.end()) return std::nullopt;
            fields[i] = &*found;
        }
    } else if (value.is_array() && value.size() == keys.size()) {
        for (std::size_t i = 0; i < keys.size(); ++i)
            fields[i] = &value[i];
    } else {
        return std::nullopt;  // not a record, or not JSON at all (a discarded value)
    }

    const MetaJson& px = *fields[2];
    // The size is checked before `px[0]` and `px[1]` are touched, as indexing a const array does
    // no bounds check.
    if (!px.is_array() || px.size() != 2) return std::nullopt;
    const auto w = read_float(*fields[0]), h = read_float(*fields[1]);
    const auto px_w = read_u32(px[0]), px_h = read_u32(px[1]);
    const auto frames = read_u32(*fields[3]);
    const auto fps = read_float(*fields[4]), secs = read_float(*fields[5]);
    // A float that was not finite was written as null, so such a record does not read back.
    if (!w || !h || !px_w || !px_h || !frames || !fps || !secs) return std::nullopt;
    return Baked{*w, *h, {*px_w, *px_h}, *frames, *fps, *secs};
}

}  // namespace tav
