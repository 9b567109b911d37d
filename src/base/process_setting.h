#pragma once

#include <mutex>
#include <utility>

namespace tav {

// A value the whole process reads, which tests (or start-up) may replace: every read is a copy
// taken under its lock, so a reader never sees half of a replacement.
template <typename T>
class ProcessSetting {
  public:
    explicit ProcessSetting(T value = T{}) : value_(std::move(value)) {}

    T get() const {
        const std::lock_guard hold(lock_);
        return value_;
    }

    void set(T value) {
        const std::lock_guard hold(lock_);
        value_ = std::move(value);
    }

  private:
    mutable std::mutex lock_;
    T value_;
};

}  // namespace tav
