#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "base/text_hash.h"

namespace tav {

// The stops of the requests that can still be cancelled, by key, so that a cancellation reaches a
// call without the lock or the queue the call holds. Thread-safe.
class RunningRequests {
  public:
    // One request's place in the table, from before it runs until its reply is sent; leaving it
    // (destruction) takes it out, unless a later request of the same key has replaced it.
    class Entry {
      public:
        Entry(RunningRequests& table, std::string key, std::stop_source stop);
        Entry(Entry&& other) noexcept;
        Entry& operator=(Entry&&) = delete;
        ~Entry();

        std::stop_token token() const { return stop_.get_token(); }

      private:
        RunningRequests* table_;
        std::string key_;
        std::stop_source stop_;
    };

    Entry enter(std::string key);

    // Asks the stop of the request under `key`; a key that names none is passed over. The stop's
    // callbacks run outside the table's lock, so a callback that waits holds up no other request.
    void cancel(std::string_view key);

    // Asks the stop of every request in the table, and of every one entered from now on, which
    // starts stopped.
    void cancel_all();

    // Waits until every entry has been left, or until `deadline`; whether they all were.
    bool wait_until_left(std::chrono::steady_clock::time_point deadline);

  private:
    std::mutex mutex_;
    std::condition_variable left_;
    std::unordered_map<std::string, std::stop_source, TextHash, std::equal_to<>> stops_;
    std::size_t entered_ = 0;  // entries not yet left, a replaced one included
    bool all_cancelled_ = false;
};

// The table key of the request `id` (a JSON-RPC id) within `scope` (the session's own id, or empty
// where a process serves one session): a string id and a number id never meet.
std::string request_key(std::string_view scope, const nlohmann::json& id);

}  // namespace tav
