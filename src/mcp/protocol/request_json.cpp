#include "mcp/protocol/request_json.h"

#include <cstdint>
#include <iterator>
#include <new>
#include <utility>

namespace tav {
namespace {

using nlohmann::json;

constexpr std::size_t tree_bytes_floor = std::size_t{64} << 20;
constexpr std::size_t tree_bytes_per_text_byte = 8;

constexpr std::string_view batch_too_long = "A batch holds at most 1000 messages.";
constexpr std::string_view too_many_values = "The request holds too many values to read.";

// What one part of the tree takes in memory, after nlohmann's layout on a 64-bit system and the
// allocator's rounding: a value's slot (with a growing array's spare room, and its old buffer
// while it grows), an object's map, an array's vector, a member's map node, a string value's
// string, and the heap of a text too long to sit inside its string.
constexpr std::size_t value_bytes = 48;
constexpr std::size_t object_bytes = 64;
constexpr std::size_t array_bytes = 32;
constexpr std::size_t member_bytes = 96;
constexpr std::size_t string_bytes = 48;
constexpr std::size_t inline_text_bytes = 15;
// The reader keeps a token twice (its text and its value) in buffers that grow by doubling and keep
// their room: each takes up to three times the longest token while it grows.
constexpr std::size_t token_bytes_per_byte = 6;

std::size_t text_heap_bytes(const std::string& text) {
    return text.size() > inline_text_bytes ? text.size() + 32 : 0;
}

// The reader's own description, without its "[json.exception.parse_error.N] " tag.
std::string parser_description(const json::exception& error) {
    std::string_view what = error.what();
    if (what.starts_with('[')) {
        const std::size_t tag_end = what.find("] ");
        if (tag_end != std::string_view::npos) what.remove_prefix(tag_end + 2);
    }
    return std::string(what);
}

// nlohmann's own tree builder, fed event by event while the tree's cost and a batch's messages are
// counted; either past its bound stops the reading at once.
class BoundedTreeBuilder {
  public:
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    BoundedTreeBuilder(json& root, std::size_t budget)
        : tree_(root, false), bound_(budget), budget_(budget) {}

    bool null() { return add_value(0) && tree_.null(); }
    bool boolean(bool value) { return add_value(0) && tree_.boolean(value); }
    bool number_integer(number_integer_t value) {
        return add_value(0) && tree_.number_integer(value);
    }
    bool number_unsigned(number_unsigned_t value) {
        return add_value(0) && tree_.number_unsigned(value);
    }
    bool number_float(number_float_t value, const string_t& text) {
        return add_token(text) && add_value(0) && tree_.number_float(value, text);
    }
    bool string(string_t& value) {
        return add_token(value) && add_value(string_bytes + text_heap_bytes(value)) &&
               tree_.string(value);
    }
    bool binary(binary_t& value) { return add_value(value.size()) && tree_.binary(value); }
    bool start_object(std::size_t size) {
        if (!add_value(object_bytes)) return false;
        ++depth_;
        return tree_.start_object(size);
    }
    bool key(string_t& name) {
        return add_token(name) && charge(member_bytes + text_heap_bytes(name)) && tree_.key(name);
    }
    bool end_object() {
        --depth_;
        return tree_.end_object();
    }
    bool start_array(std::size_t size) {
        if (depth_ == 0) batch_ = true;
        if (!add_value(array_bytes)) return false;
        ++depth_;
        return tree_.start_array(size);
    }
    bool end_array() {
        --depth_;
        return tree_.end_array();
    }
    bool parse_error(std::size_t, const std::string&, const json::exception& error) {
        refusal_ = {parse_error_code, parser_description(error)};
        return false;
    }

    // Why the reading stopped; meaningful once it has.
    RequestJsonError refusal() && { return std::move(refusal_); }

    std::size_t charged() const { return bound_ - budget_; }

  private:
    // The reader's buffers grow with the longest token so far.
    bool add_token(const string_t& token) {
        if (token.size() <= longest_token_) return true;
        const std::size_t longer = token.size() - longest_token_;
        longest_token_ = token.size();
        return charge(token_bytes_per_byte * longer);
    }

    // A value about to be added, with what it holds besides its slot; a value directly inside the
    // top-level array is one message of a batch.
    bool add_value(std::size_t held) {
        if (batch_ && depth_ == 1 && ++messages_ > max_batch_messages) {
            refusal_ = {invalid_request_code, std::string(batch_too_long)};
            return false;
        }
        return charge(value_bytes + held);
    }

    bool charge(std::size_t bytes) {
        if (bytes > budget_) {
            refusal_ = {invalid_request_code, std::string(too_many_values)};
            return false;
        }
        budget_ -= bytes;
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<json> tree_;
    std::size_t bound_;
    std::size_t budget_;
    std::size_t longest_token_ = 0;
    std::size_t depth_ = 0;
    bool batch_ = false;
    std::size_t messages_ = 0;
    RequestJsonError refusal_{parse_error_code, {}};
};

std::size_t tree_bound(std::size_t text_bytes) {
    return tree_bytes_floor + tree_bytes_per_text_byte * text_bytes;
}

// Frees a tree leaves first, taking each container's members from its back, so that nlohmann's
// destroy(), which allocates a stack as large as the container it frees, only meets empty
// containers and scalars: freeing allocates nothing, and so cannot fail for want of memory. One
// call deep for each level of nesting.
void dismantle(json& value) noexcept {
    if (value.is_array()) {
        json::array_t& items = value.get_ref<json::array_t&>();
        while (!items.empty()) {
            dismantle(items.back());
            items.pop_back();
        }
    } else if (value.is_object()) {
        json::object_t& members = value.get_ref<json::object_t&>();
        while (!members.empty()) {
            const auto last = std::prev(members.end());
            dismantle(last->second);
            members.erase(last);
        }
    }
}

}  // namespace

std::size_t request_reading_bytes(std::size_t text_bytes) {
    return text_bytes + tree_bound(text_bytes);
}

std::expected<json, RequestJsonError> read_request_json(std::string_view text,
                                                        MemoryBudget::Reservation& memory) {
    json value;
    BoundedTreeBuilder builder(value, tree_bound(text.size()));
    bool read = false;
    try {
        read = json::sax_parse(text, &builder);
    } catch (const std::bad_alloc&) {
        dismantle(value);
        throw;
    }
    if (!read) {
        dismantle(value);
        memory.shrink_to(text.size());
        return std::unexpected(std::move(builder).refusal());
    }
    memory.shrink_to(text.size() + builder.charged());
    return value;
}

}  // namespace tav
