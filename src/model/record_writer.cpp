/*
 * Writes single values of a record and notes the first float that can't be saved. Writing carries
 * on after a fault, so `fault` must be checked before the text is used.
 */
#include "model/record_writer_p.h"

#include <cmath>

#include <fmt/format.h>

namespace tav {

void refuse_non_finite(RecordWriter& w) {
    if (!w.fault.empty()) return;
    std::string where = fmt::format("`{}`", w.key);
    // An item number takes precedence over the owner: key `scale` with item 3 reads "`scale` of
    // item 3".
    if (w.item > 0) {
        where += fmt::format(" of item {}", w.item);
    } else if (!w.owner.empty()) {
        where += fmt::format(" of {}", w.owner);
    }
    w.fault = fmt::format("The project can't be saved: {} is not a finite number.", where);
}

void write_string(RecordWriter& w, const std::string& value) {
    w.json.string(value);
}

void write_bool(RecordWriter& w, const bool& value) {
    w.json.boolean(value);
}

void write_u64(RecordWriter& w, const uint64_t& value) {
    w.json.unsigned_integer(value);
}

void write_u32(RecordWriter& w, const uint32_t& value) {
    w.json.unsigned_integer(value);
}

void write_f32(RecordWriter& w, const float& value) {
    w.json.number(value);
    if (!std::isfinite(value)) refuse_non_finite(w);
}

void write_optional_f32(RecordWriter& w, const std::optional<float>& value) {
    if (value) {
        // No fault is raised for a non-finite value here, because null is allowed.
        w.json.number(*value);
    } else {
        w.json.null();
    }
}

}  // namespace tav
