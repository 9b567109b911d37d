/*
 * Tracks running requests so that another thread can stop them by key or wait for them to finish.
 * Entering stores a stop source in the table and returns an Entry sharing its state; the Entry's
 * destructor undoes this. One mutex guards the map, the count and the cancelled flag.
 */
#include "mcp/protocol/running_requests.h"

#include <utility>
#include <vector>

namespace tav {

RunningRequests::Entry::Entry(RunningRequests& table, std::string key, std::stop_source stop)
    : table_(&table), key_(std::move(key)), stop_(std::move(stop)) {}

RunningRequests::Entry::Entry(Entry&& other) noexcept
    : table_(std::exchange(other.table_, nullptr)),
      key_(std::move(other.key_)),
      stop_(std::move(other.stop_)) {}

RunningRequests::Entry::~Entry() {
    if (table_ == nullptr) return;
    const std::lock_guard lock(table_->mutex_);
    const auto found = table_->stops_.find(key_);
    // Sources compare equal only when they share a stop state, so a later request under the same
    // key keeps its place.
    if (found != table_->stops_.end() && found->second == stop_) table_->stops_.erase(found);
    --table_->entered_;
    // Notified under the lock, so a waiter cannot return while left_ is still in use here.
    table_->left_.notify_all();
}

RunningRequests::Entry RunningRequests::enter(std::string key) {
    std::stop_source stop;
    {
        const std::lock_guard lock(mutex_);
        if (all_cancelled_) stop.request_stop();
        stops_.insert_or_assign(key, stop);
        ++entered_;
    }
    return Entry(*this, std::move(key), std::move(stop));
}

// The stops are asked outside the lock: a stop's callbacks may wait (for a progress notice being
// sent), and the table must not wait with them.
void RunningRequests::cancel(std::string_view key) {
    // Starts without a stop state, since one is copied from the table; that copy keeps the state
    // alive if the entry leaves meanwhile.
    std::stop_source stop(std::nostopstate);
    {
        const std::lock_guard lock(mutex_);
        const auto found = stops_.find(key);
        if (found == stops_.end()) return;
        stop = found->second;
    }
    stop.request_stop();
}

void RunningRequests::cancel_all() {
    std::vector<std::stop_source> stops;
    {
        const std::lock_guard lock(mutex_);
        // Set under the same lock as the copying, so a concurrent enter() is either copied here or
        // sees the flag.
        all_cancelled_ = true;
        stops.reserve(stops_.size());
        for (const auto& [key, stop] : stops_)
            stops.push_back(stop);
    }
    for (std::stop_source& stop : stops)
        stop.request_stop();
}

bool RunningRequests::wait_until_left(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    return left_.wait_until(lock, deadline, [this] { return entered_ == 0; });
}

std::string request_key(std::string_view scope, const nlohmann::json& id) {
    std::string key(scope);
    key += ' ';
    // dump() keeps a string's quotes, so the ids 1 and "1" give different keys.
    key += id.dump();
    return key;
}

}  // namespace tav
