#pragma once

#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <string>

namespace tav {

// The uid that owns the other end of an accepted TCP connection between two sockets of this
// machine. The peer's socket is looked up by the exact address pair (its address and port, ours)
// through the kernel's socket diagnostics (NETLINK_SOCK_DIAG), so the cost does not grow with the
// number of sockets. Where netlink is refused, /proc/net/tcp or tcp6 is searched for that pair
// instead. Fails with a sentence when neither finds the socket: the caller must then refuse.
std::expected<uid_t, std::string> peer_user(int connection);

// The uid that owns the socket listening at 127.0.0.1:`port` (or at every address), which is the
// one a connection to 127.0.0.1:`port` reaches; looked up the same way. A listener is never
// without its owner, unlike a connection still in its queue. Fails with a sentence when no
// listener is found.
std::expected<uid_t, std::string> listener_user(uint16_t port);

// The /proc/net fallbacks on their own, for tests. The listener is found only when bound to
// 127.0.0.1 itself.
std::expected<uid_t, std::string> peer_user_from_proc(int connection);
std::expected<uid_t, std::string> listener_user_from_proc(uint16_t port);

}  // namespace tav
