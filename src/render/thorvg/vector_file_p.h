#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/descriptors.h"
#include "platform/file_stamp.h"

namespace tav {

// A vector file as an engine may be given it: a regular file of at most max_vector_file_bytes,
// opened without waiting (a FIFO would wait for a writer, a device never end).
struct VectorFile {
    UniqueFd fd;
    FileStamp stamp;
};

std::optional<VectorFile> open_vector_file(const std::string& path);

// Answers about files, by path and for as long as the file's stamp is the one they were found
// under; from any thread. The table is emptied and started again once it holds `capacity` paths,
// far more than the vector files of a project.
template <class Answer>
class FileMemo {
  public:
    std::optional<Answer> find(const std::string& path, const FileStamp& stamp) const {
        const std::lock_guard hold(lock_);
        const auto known = by_path_.find(path);
        if (known == by_path_.end() || !(known->second.first == stamp)) return std::nullopt;
        return known->second.second;
    }

    void keep(const std::string& path, const FileStamp& stamp, Answer answer) {
        const std::lock_guard hold(lock_);
        if (by_path_.size() >= capacity) by_path_.clear();
        by_path_.insert_or_assign(path, std::pair(stamp, std::move(answer)));
    }

    static constexpr std::size_t capacity = 256;

  private:
    mutable std::mutex lock_;
    std::map<std::string, std::pair<FileStamp, Answer>, std::less<>> by_path_;
};

}  // namespace tav
