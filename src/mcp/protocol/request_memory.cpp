/*
 * Shares a fixed count of bytes among concurrent requests; it does the bookkeeping and allocates
 * none of the memory itself. A successful reserve takes bytes from the free count and hands them
 * to a move-only Reservation, whose shrinking or destruction returns them and wakes the waiters.
 * The budget must outlive its reservations, which point back to it.
 */
#include "mcp/protocol/request_memory.h"

#include <utility>

namespace tav {

namespace {

constexpr std::size_t request_budget_bytes = std::size_t{1536} << 20;

}  // namespace

MemoryBudget::Reservation::Reservation(Reservation&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), bytes_(std::exchange(other.bytes_, 0)) {}

MemoryBudget::Reservation& MemoryBudget::Reservation::operator=(Reservation&& other) noexcept {
    if (this != &other) {
        // The share held so far goes back before the other one is taken over, or its bytes would
        // stay lost to the budget.
        release();
        budget_ = std::exchange(other.budget_, nullptr);
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

MemoryBudget::Reservation::~Reservation() {
    release();
}

void MemoryBudget::Reservation::shrink_to(std::size_t bytes) {
    // Also ends release() on an empty reservation, where 0 >= 0.
    if (bytes >= bytes_) return;
    if (budget_) budget_->give_back(bytes_ - bytes);
    bytes_ = bytes;
}

void MemoryBudget::Reservation::release() {
    shrink_to(0);
    budget_ = nullptr;
}

std::expected<MemoryBudget::Reservation, MemoryBudget::Refusal> MemoryBudget::reserve(
    std::size_t bytes, std::chrono::steady_clock::time_point deadline) {
    if (bytes > total_) return std::unexpected(Refusal::too_large);
    std::unique_lock lock(mutex_);
    // The condition is checked before any waiting, so a deadline already past still succeeds when
    // there is room.
    if (!room_.wait_until(lock, deadline, [&] { return free_ >= bytes; }))
        return std::unexpected(Refusal::busy);
    free_ -= bytes;
    return Reservation(this, bytes);
}

std::size_t MemoryBudget::free_bytes() const {
    const std::lock_guard lock(mutex_);
    return free_;
}

void MemoryBudget::give_back(std::size_t bytes) {
    {
        const std::lock_guard lock(mutex_);
        free_ += bytes;
    }
    // Waiters may need different amounts: waking just one could pick a request that still does not
    // fit while another would.
    room_.notify_all();
}

std::string_view memory_refusal_message(MemoryBudget::Refusal refusal) {
    if (refusal == MemoryBudget::Refusal::too_large)
        return "The request is too large for the memory Tavrolin sets aside for reading requests.";
    return "Tavrolin is busy reading other large requests. Send this one again in a moment.";
}

MemoryBudget& request_memory_budget() {
    static MemoryBudget budget(request_budget_bytes);
    return budget;
}

}  // namespace tav
