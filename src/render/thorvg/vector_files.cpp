#include "render/thorvg/vector_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/descriptors.h"
#include "platform/file_io.h"

namespace tav {
namespace {

// Answers remembered before the table is emptied and started again; far more than the hand
// pictures and vector items of a project.
constexpr std::size_t remembered_json_files = 256;

struct JsonAnswer {
    timespec written{};
    off_t size = 0;
    bool lottie = false;
};

struct JsonAnswers {
    std::mutex lock;
    std::map<std::string, JsonAnswer, std::less<>> by_path;
};

JsonAnswers& json_answers() {
    static JsonAnswers answers;
    return answers;
}

bool same_file_state(const JsonAnswer& answer, const struct stat& info) {
    return answer.written.tv_sec == info.st_mtim.tv_sec &&
           answer.written.tv_nsec == info.st_mtim.tv_nsec && answer.size == info.st_size;
}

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
    const std::string_view name = path.substr(path.rfind('/') + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return name.substr(dot + 1);
}

bool is_lottie_text(const std::string& text) {
    const nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    return value.is_object() && value.contains("layers") && value.contains("fr");
}

bool is_lottie_file(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    JsonAnswers& answers = json_answers();
    {
        const std::lock_guard lock(answers.lock);
        const auto known = answers.by_path.find(path);
        if (known != answers.by_path.end() && same_file_state(known->second, info)) {
            return known->second.lottie;
        }
    }
    // The answer is remembered under the state of what was read, not of what stat saw before.
    const UniqueFd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    std::string text;
    if (!fd || fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || !read_all(fd.get(), text)) {
        return false;
    }
    const bool lottie = is_lottie_text(text);
    const std::lock_guard lock(answers.lock);
    if (answers.by_path.size() >= remembered_json_files) answers.by_path.clear();
    answers.by_path.insert_or_assign(path, JsonAnswer{info.st_mtim, info.st_size, lottie});
    return lottie;
}

}  // namespace

bool needs_thorvg(const std::string& path) {
    if (std::string_view(path).find('\0') != std::string_view::npos) return false;
    const std::string_view ext = extension(path);
    if (equals_ignoring_case(ext, "svg") || equals_ignoring_case(ext, "lot")) return true;
    return equals_ignoring_case(ext, "json") && is_lottie_file(path);
}

}  // namespace tav
