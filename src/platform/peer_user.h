#pragma once

#include <sys/types.h>

#include <expected>
#include <string>

namespace tav {

// The uid that owns the other end of an accepted TCP connection between two sockets of this
// machine. The peer's socket is looked up by the exact address pair (its address and port, ours)
// through the kernel's socket diagnostics (NETLINK_SOCK_DIAG), so the cost does not grow with the
// number of sockets. Where netlink is refused, /proc/net/tcp or tcp6 is searched for that pair
// instead. Fails with a sentence when neither finds the socket: the caller must then refuse.
std::expected<uid_t, std::string> peer_user(int connection);

// The /proc/net fallback on its own, for tests.
std::expected<uid_t, std::string> peer_user_from_proc(int connection);

}  // namespace tav
