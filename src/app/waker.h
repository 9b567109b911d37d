#pragma once

#include <functional>
#include <mutex>
#include <utility>

namespace tav {

// Wakes the window's thread for a frame, from any thread: workers hold it (shared) and call wake
// when they have sent a result. The window runner sets the way to wake it while the window lives
// and clears it before the window system goes, so a late worker then wakes nothing.
class Waker {
  public:
    void wake() {
        const std::scoped_lock lock(mutex_);
        if (wake_) wake_();
    }

    void set(std::function<void()> wake) {
        const std::scoped_lock lock(mutex_);
        wake_ = std::move(wake);
    }

  private:
    std::mutex mutex_;
    std::function<void()> wake_;
};

}  // namespace tav
