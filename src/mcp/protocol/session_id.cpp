/*
 * Builds a session id from a hash over time, counter, process id and fresh random bits, with the
 * counter written after it. No state is kept between calls: the caller supplies the counter, and
 * ids differ as long as its values do.
 */
#include "mcp/protocol/session_id.h"

#include <sys/random.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>

#include <fmt/core.h>

#include "base/fnv1a.h"

namespace tav {
namespace {

using SessionSeedRandom = std::array<uint64_t, 2>;

SessionSeedRandom session_seed_random() {
    SessionSeedRandom bits{};
    auto* bytes = reinterpret_cast<unsigned char*>(bits.data());
    std::size_t filled = 0;
    while (filled < sizeof bits) {
        const ssize_t count = getrandom(bytes + filled, sizeof bits - filled, 0);
        // A signal that arrives before any byte was delivered is no failure, so the same request
        // is made again.
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            // Only a kernel without getrandom gets here; glibc's generator reads /dev/urandom.
            arc4random_buf(bytes + filled, sizeof bits - filled);
            break;
        }
        // getrandom may deliver fewer bytes than asked: after 10 of the 16, the next turn asks for
        // 6 at offset 10.
        filled += static_cast<std::size_t>(count);
    }
    return bits;
}

// Nanoseconds since 1970, 0 for a clock set earlier.
uint64_t session_seed_nanoseconds() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto nanoseconds =
        std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
    return nanoseconds > 0 ? static_cast<uint64_t>(nanoseconds) : 0;
}

}  // namespace

std::string new_session_id(uint64_t counter) {
    const SessionSeedRandom random = session_seed_random();
    const std::string seed = fmt::format("{}-{}-{}-{:016x}{:016x}", session_seed_nanoseconds(),
                                         counter, getpid(), random[0], random[1]);
    // The hash fills exactly 16 digits, so the counter starts at a fixed place and two ids with
    // different counters differ even if their hashes are equal. Counter 10 ends the id in "000a".
    return fmt::format("{:016x}{:04x}", fnv1a(fnv1a_basis, seed), counter);
}

}  // namespace tav
