#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/json_string.h"

namespace tav {

// The float text of the project file: the shortest digits that read back to the same 32-bit
// float, plain from 1e-6 to below 1e13 (1920.0, 0.5), else with an exponent (1e+13, 1.5e-7).
// `value` must be finite.
void append_float_text(std::string& out, float value);

// The shortest text of a 64-bit double as error messages name numbers: plain from 1e-5 to below
// 1e16 (3.0, 0.001), else with an exponent and no plus sign (1e16, 1.5e-7). `value` must be finite.
void append_double_text(std::string& out, double value);

enum class Layout : uint8_t { compact, indented };

// Writes JSON into `out` in one of the two layouts of the project file. The caller gives the
// structure: an object entry starts with `key`, an array value with `item`, then the value.
class JsonWriter {
  public:
    JsonWriter(std::string& out, Layout layout)
        : out_(out), indented_(layout == Layout::indented) {}

    void begin_object() { open('{'); }
    void end_object() { close('}'); }
    void begin_array() { open('['); }
    void end_array() { close(']'); }

    // A key of a record: plain ASCII, written as it is.
    void key(std::string_view name);
    // A key that may need escapes (a card's field name).
    void text_key(std::string_view text);
    void item() { separate(); }

    void string(std::string_view text) { append_json_string(out_, text); }
    void boolean(bool value) { out_ += value ? "true" : "false"; }
    void null() { out_ += "null"; }
    void unsigned_integer(uint64_t value);
    // The float text, or null for a value that is not finite.
    void number(float value);

  private:
    void open(char bracket);
    void close(char bracket);
    void separate();
    void new_line();

    std::string& out_;
    bool indented_;
    bool empty_ = true;  // nothing written yet in the innermost open object or array
    int depth_ = 0;
};

}  // namespace tav
