/*
 * Decides from a path whether the vector engine should handle a file, opening the file only when
 * the extension leaves it undecided. A JSON file is opened first, since the stamp of the open file
 * tells whether a remembered answer still holds; without one, its text goes through a streaming
 * parse that notes two top-level member names. The answers are shared by all threads through one
 * table that does its own locking.
 */
#include "render/thorvg/vector_files.h"

#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/file_io.h"
#include "render/thorvg/vector_file_p.h"
#include "render/thorvg/vector_limits.h"

namespace tav {
namespace {

FileMemo<bool>& json_answers() {
    static FileMemo<bool> answers;
    return answers;
}

// `lower` must already be in lower case, since only `text` is folded, and only its ASCII letters.
bool equals_ignoring_case(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c =
            text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != lower[i]) return false;
    }
    return true;
}

// The extension of the path's last component, "" when it has none.
std::string_view extension(std::string_view path) {
    while (path.ends_with('/'))
        path.remove_suffix(1);
    // Without a slash, npos + 1 wraps to 0 and the whole path is the name.
    const std::string_view name = path.substr(path.rfind('/') + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return name.substr(dot + 1);
}

// Whether the whole text is JSON whose top-level value is an object with members "layers" and
// "fr". It builds nothing: a file of tens of megabytes costs no more than its own bytes.
class LottieMembers : public nlohmann::json_sax<nlohmann::json> {
  public:
    bool lottie() const { return object_ && layers_ && frame_rate_; }

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override {
        if (depth_++ == 0) object_ = true;
        return true;
    }
    bool key(string_t& name) override {
        // Arrays count towards the depth too, so only the outermost object's keys are seen at 1:
        // in [{"layers":[],"fr":30}] they come at depth 2 and are passed over.
        if (depth_ == 1) {
            layers_ = layers_ || name == "layers";
            frame_rate_ = frame_rate_ || name == "fr";
        }
        return true;
    }
    bool end_object() override {
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override {
        ++depth_;
        return true;
    }
    bool end_array() override {
        --depth_;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

  private:
    int depth_ = 0;
    bool object_ = false;
    bool layers_ = false;
    bool frame_rate_ = false;
};

bool is_lottie_text(const std::string& text) {
    LottieMembers members;
    // Both members may be seen before a syntax error, so the parse must succeed as well.
    return nlohmann::json::sax_parse(text, &members) && members.lottie();
}

bool is_lottie_file(const std::string& path) {
    const std::optional<VectorFile> file = open_vector_file(path);
    if (!file) return false;
    if (const std::optional<bool> known = json_answers().find(path, file->stamp)) return *known;
    std::string text;
    // A failed read is not remembered, so the next call tries again.
    if (!read_all_within(file->fd.get(), max_vector_file_bytes, text)) return false;
    const bool lottie = is_lottie_text(text);
    json_answers().keep(path, file->stamp, lottie);
    return lottie;
}

}  // namespace

bool needs_thorvg(const std::string& path) {
    // A C string ends at the first NUL, so the extension found after it would not be that of the
    // file opened.
    if (std::string_view(path).find('\0') != std::string_view::npos) return false;
    const std::string_view ext = extension(path);
    if (equals_ignoring_case(ext, "svg") || equals_ignoring_case(ext, "lot")) return true;
    return equals_ignoring_case(ext, "json") && is_lottie_file(path);
}

}  // namespace tav
