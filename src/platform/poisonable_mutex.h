#pragma once

#include <atomic>
#include <exception>
#include <mutex>

namespace tav {

// A mutex that remembers a holder which left by an exception: the mark is set as the guard
// unwinds, is never cleared, and every later holder can see it. The lock itself is still taken
// and released as usual, so a marked mutex never blocks anyone for good.
class PoisonableMutex {
  public:
    class Guard {
      public:
        explicit Guard(PoisonableMutex& mutex)
            : mutex_(mutex), lock_(mutex.mutex_), exceptions_(std::uncaught_exceptions()) {}
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        ~Guard() {
            if (std::uncaught_exceptions() > exceptions_) mutex_.mark_broken();
        }

        // Whether an earlier holder left by an exception.
        bool broken() const { return mutex_.broken(); }

      private:
        PoisonableMutex& mutex_;
        std::lock_guard<std::mutex> lock_;
        int exceptions_;
    };

    bool broken() const { return broken_.load(std::memory_order_acquire); }
    void mark_broken() { broken_.store(true, std::memory_order_release); }

  private:
    std::mutex mutex_;
    std::atomic<bool> broken_{false};
};

}  // namespace tav
