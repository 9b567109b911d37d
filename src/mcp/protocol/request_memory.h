#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <expected>
#include <mutex>
#include <string_view>

namespace tav {

// Memory that the requests being read at once share: each reserves what its reading may take
// before its text is read, and lets it go when it is done. Thread-safe.
class MemoryBudget {
  public:
    // One request's share; destruction lets it go. An empty one (default-made or moved from)
    // holds nothing.
    class Reservation {
      public:
        Reservation() = default;
        Reservation(Reservation&& other) noexcept;
        Reservation& operator=(Reservation&& other) noexcept;
        ~Reservation();

        std::size_t bytes() const { return bytes_; }
        // Gives back what is held past `bytes`; never grows the share.
        void shrink_to(std::size_t bytes);

      private:
        friend class MemoryBudget;
        Reservation(MemoryBudget* budget, std::size_t bytes) : budget_(budget), bytes_(bytes) {}
        void release();

        MemoryBudget* budget_ = nullptr;
        std::size_t bytes_ = 0;
    };

    enum class Refusal {
        too_large,  // the bytes alone are more than the whole budget
        busy,       // no room came before the deadline
    };

    explicit MemoryBudget(std::size_t bytes) : free_(bytes), total_(bytes) {}

    // Reserves `bytes`, waiting for room until `deadline`; refused at once when they are more
    // than the whole budget.
    std::expected<Reservation, Refusal> reserve(std::size_t bytes,
                                                std::chrono::steady_clock::time_point deadline);

    std::size_t free_bytes() const;

  private:
    void give_back(std::size_t bytes);

    mutable std::mutex mutex_;
    std::condition_variable room_;
    std::size_t free_;
    std::size_t total_;
};

// Why a request got no room, in a sentence for its sender.
std::string_view memory_refusal_message(MemoryBudget::Refusal refusal);

// The budget of this process's requests, 1.5 GiB: with the program's own few hundred MiB of
// address space, six of the largest requests arriving at once stay well inside 3 GiB.
MemoryBudget& request_memory_budget();

}  // namespace tav
