#include "engine/thorvg/lottie_scan.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "platform/descriptors.h"
#include "platform/json_nesting.h"
#include "render/thorvg/vector_limits.h"

namespace tav::engine {
namespace {

// Repeater copies are taken at most this many: a count past it refuses the file anyway, and the
// products of nested repeaters stay finite.
constexpr double most_copies = 1e9;

enum class Members { other, layers, shapes, assets };

// One open array or object. An array knows what it holds from the member it is the value of; an
// object collects what a shape, layer or image asset needs.
struct Level {
    bool array = false;
    Members members = Members::other;  // arrays: what the items are; objects: what they are in
    std::string key = {};              // objects: the member being read
    double shapes = 0;                 // shape items built inside, so far
    double copies = 1;                 // shape arrays: the product of their repeaters' copies
    // Objects.
    std::string type = {};         // "ty"
    double most_c = 0;             // the largest number inside "c"
    std::string folder_part = {};  // "u"
    std::string name = {};         // "p"
    bool has_name = false;
    bool embedded = false;  // "e" not 0
};

class Scanner : public nlohmann::json_sax<nlohmann::json> {
  public:
    LottieScan scan;

    bool null() override { return value(); }
    bool boolean(bool on) override {
        if (in_object() && levels_.back().key == "e") levels_.back().embedded = on;
        return value();
    }
    bool number_integer(number_integer_t n) override { return number(static_cast<double>(n)); }
    bool number_unsigned(number_unsigned_t n) override { return number(static_cast<double>(n)); }
    bool number_float(number_float_t n, const string_t&) override { return number(n); }
    bool string(string_t& text) override {
        if (in_object()) {
            Level& object = levels_.back();
            if (object.key == "ty") object.type = text;
            if (object.key == "u") object.folder_part = text;
            if (object.key == "p") {
                object.name = text;
                object.has_name = true;
            }
        }
        return value();
    }
    bool binary(binary_t&) override { return value(); }

    bool start_object(std::size_t) override {
        levels_.push_back({.members = in_array() ? levels_.back().members : Members::other});
        return true;
    }
    bool key(string_t& name) override {
        levels_.back().key = name;
        if (name == "c" && !counting_c_) {
            counting_c_ = true;
            c_owner_ = levels_.size() - 1;
        }
        return true;
    }
    bool end_object() override {
        const Level object = std::move(levels_.back());
        levels_.pop_back();
        end_c();
        if (levels_.empty()) {
            scan.shapes = object.shapes;
            return !over_limits();  // the parse stops there
        }
        Level& parent = levels_.back();
        switch (object.members) {
            case Members::shapes:
                parent.shapes += 1 + object.shapes;
                if (object.type == "rp")
                    parent.copies *= std::clamp(object.most_c, 1.0, most_copies);
                break;
            case Members::layers:
                ++scan.layers;
                parent.shapes += object.shapes;
                break;
            case Members::assets:
                if (object.has_name && !object.embedded)
                    scan.image_files.push_back(object.folder_part + object.name);
                parent.shapes += object.shapes;
                break;
            case Members::other:
                parent.shapes += object.shapes;
                break;
        }
        return !over_limits();  // the parse stops there
    }
    bool start_array(std::size_t) override {
        Members members = Members::other;
        if (in_object()) {
            const std::string& key = levels_.back().key;
            if (key == "layers") members = Members::layers;
            if (key == "shapes" || key == "it") members = Members::shapes;
            if (key == "assets" && levels_.size() == 1) members = Members::assets;
        }
        levels_.push_back({.array = true, .members = members});
        return true;
    }
    bool end_array() override {
        const Level array = std::move(levels_.back());
        levels_.pop_back();
        end_c();
        if (!levels_.empty()) levels_.back().shapes += array.shapes * array.copies;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

    bool over_limits() const {
        return scan.layers > max_lottie_layers || scan.shapes > max_lottie_shapes;
    }

  private:
    bool in_object() const { return !levels_.empty() && !levels_.back().array; }
    bool in_array() const { return !levels_.empty() && levels_.back().array; }

    bool number(double n) {
        if (counting_c_ && n > levels_[c_owner_].most_c) levels_[c_owner_].most_c = n;
        if (in_object() && levels_.back().key == "e") levels_.back().embedded = n != 0;
        return value();
    }

    // A plain value ends the "c" being counted when it is that member's whole value.
    bool value() {
        if (counting_c_ && levels_.size() == c_owner_ + 1) counting_c_ = false;
        return true;
    }
    // So does the end of the array or object that was its value, or of its owner.
    void end_c() {
        if (counting_c_ && levels_.size() <= c_owner_ + 1) counting_c_ = false;
    }

    std::vector<Level> levels_;
    bool counting_c_ = false;
    std::size_t c_owner_ = 0;
};

// Whether rlottie may open an outside picture the animation names: a path that stays inside the
// animation's folder, naming a regular file or nothing at all (then rlottie finds nothing either).
bool harmless_picture(const std::string& folder, std::string_view relative) {
    for (std::size_t start = 0; start <= relative.size();) {
        const std::size_t end = std::min(relative.find('/', start), relative.size());
        if (relative.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    const std::string path = fmt::format("{}/{}", folder, relative);
    const UniqueFd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd) return errno == ENOENT || errno == ENOTDIR;
    struct stat info {};
    return fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::optional<LottieScan> scan_lottie(std::string_view text) {
    Scanner scanner;
    const bool parsed = nlohmann::json::sax_parse(text, &scanner);
    if (!parsed && !scanner.over_limits()) return std::nullopt;
    return scanner.scan;
}

std::expected<void, std::string> check_lottie_text(const ArtFile& file) {
    if (!json_nesting_within(file.bytes, max_vector_nesting)) {
        return std::unexpected(fmt::format("it nests deeper than {} levels", max_vector_nesting));
    }
    const std::optional<LottieScan> scan = scan_lottie(file.bytes);
    if (!scan) return std::unexpected("it is not JSON");
    if (scan->layers > max_lottie_layers) {
        return std::unexpected(fmt::format("it has more than {} layers", max_lottie_layers));
    }
    if (scan->shapes > max_lottie_shapes) {
        return std::unexpected(fmt::format("it makes more than {} shapes", max_lottie_shapes));
    }
    for (const std::string& picture : scan->image_files) {
        if (!harmless_picture(file.folder, picture)) {
            return std::unexpected(
                fmt::format("its picture {} is outside its folder or not a regular file", picture));
        }
    }
    return {};
}

}  // namespace tav::engine
