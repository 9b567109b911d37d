#include "platform/peer_user.h"

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>

#include <fmt/core.h>

#include "platform/descriptors.h"
#include "platform/errno_text.h"

namespace tav {
namespace {

constexpr auto peer_lookup_timeout_ms = 2000;

// A socket that no program holds any more (its other end closed it) has no inode, and older
// kernels report its owner as root: it belongs to nobody we can name.
constexpr std::string_view closed_socket = "The other end has closed its socket";

// The two ends of a connection as the kernel names them from the peer's side: the peer is the
// source, we are the destination. The socket looked up is the one at `peer`.
struct AddressPair {
    sockaddr_storage peer{};
    sockaddr_storage ours{};
};

std::expected<AddressPair, std::string> connection_addresses(int connection) {
    AddressPair pair;
    socklen_t size = sizeof pair.peer;
    if (::getpeername(connection, reinterpret_cast<sockaddr*>(&pair.peer), &size) != 0)
        return std::unexpected(errno_text(errno));
    size = sizeof pair.ours;
    if (::getsockname(connection, reinterpret_cast<sockaddr*>(&pair.ours), &size) != 0)
        return std::unexpected(errno_text(errno));
    if (pair.peer.ss_family != pair.ours.ss_family ||
        (pair.peer.ss_family != AF_INET && pair.peer.ss_family != AF_INET6))
        return std::unexpected("Not a TCP connection over IP");
    return pair;
}

// A listener as the kernel names it: bound at 127.0.0.1:port, with no other end (address and
// port 0). The kernel's exact lookup falls back to a listener on every address, as a connection
// would.
AddressPair listener_addresses(uint16_t port) {
    AddressPair pair;
    auto& bound = reinterpret_cast<sockaddr_in&>(pair.peer);
    bound.sin_family = AF_INET;
    bound.sin_port = htons(port);
    bound.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    pair.ours.ss_family = AF_INET;
    return pair;
}

// Copies an address and its port into the diagnostics' form (both stay in network order).
void put_end(const sockaddr_storage& end, __be16& port, __be32 (&address)[4]) {
    if (end.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(end);
        port = v4.sin_port;
        std::memcpy(&address[0], &v4.sin_addr, sizeof v4.sin_addr);
    } else {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(end);
        port = v6.sin6_port;
        std::memcpy(address, &v6.sin6_addr, sizeof v6.sin6_addr);
    }
}

enum class DiagEnd { found, refused, failed };

struct DiagAnswer {
    DiagEnd end = DiagEnd::failed;
    uid_t uid = 0;
    std::string why;
};

// One inet_diag request for the socket at pair.peer whose other end is pair.ours, answered by
// exactly one message or an error.
DiagAnswer owner_from_netlink(const AddressPair& pair) {
    UniqueFd diag(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG));
    if (!diag) return {DiagEnd::refused, 0, errno_text(errno)};

    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message{};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST;
    message.header.nlmsg_seq = 1;
    message.request.sdiag_family = static_cast<uint8_t>(pair.peer.ss_family);
    message.request.sdiag_protocol = IPPROTO_TCP;
    message.request.idiag_states = ~0U;
    put_end(pair.peer, message.request.id.idiag_sport, message.request.id.idiag_src);
    put_end(pair.ours, message.request.id.idiag_dport, message.request.id.idiag_dst);
    message.request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    message.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;

    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    for (;;) {
        if (::sendto(diag.get(), &message, sizeof message, 0,
                     reinterpret_cast<const sockaddr*>(&kernel), sizeof kernel) >= 0)
            break;
        if (errno == EINTR) continue;
        return {errno == EPERM || errno == EACCES ? DiagEnd::refused : DiagEnd::failed, 0,
                errno_text(errno)};
    }

    alignas(nlmsghdr) std::array<char, 8192> answer;
    pollfd entry{diag.get(), POLLIN, 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, peer_lookup_timeout_ms);
        if (ready > 0) break;
        if (ready == 0) return {DiagEnd::failed, 0, "The kernel didn't answer"};
        if (errno != EINTR) return {DiagEnd::failed, 0, errno_text(errno)};
    }
    ssize_t got = 0;
    do {
        got = ::recv(diag.get(), answer.data(), answer.size(), 0);
    } while (got < 0 && errno == EINTR);
    if (got < 0) return {DiagEnd::failed, 0, errno_text(errno)};

    const auto* reply = reinterpret_cast<const nlmsghdr*>(answer.data());
    auto left = static_cast<int>(got);
    if (!NLMSG_OK(reply, left)) return {DiagEnd::failed, 0, "A short answer from the kernel"};
    if (reply->nlmsg_type == NLMSG_ERROR) {
        const auto* error = static_cast<const nlmsgerr*>(NLMSG_DATA(reply));
        const int code = -error->error;
        const bool refused = code == EPERM || code == EACCES || code == EOPNOTSUPP;
        return {refused ? DiagEnd::refused : DiagEnd::failed, 0, errno_text(code)};
    }
    if (reply->nlmsg_type != SOCK_DIAG_BY_FAMILY ||
        reply->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg)))
        return {DiagEnd::failed, 0, "An unexpected answer from the kernel"};
    const auto* socket = static_cast<const inet_diag_msg*>(NLMSG_DATA(reply));
    if (socket->idiag_inode == 0) return {DiagEnd::failed, 0, std::string(closed_socket)};
    return {DiagEnd::found, socket->idiag_uid, {}};
}

// An address and port as /proc/net/tcp and tcp6 print them: each 32-bit word of the address as
// it lies in memory, in hex, then the port in host order.
std::string proc_net_end(const sockaddr_storage& end) {
    __be16 port = 0;
    __be32 address[4] = {};
    put_end(end, port, address);
    std::string text;
    const int words = end.ss_family == AF_INET ? 1 : 4;
    for (int i = 0; i < words; ++i)
        text += fmt::format("{:08X}", address[i]);
    return text + fmt::format(":{:04X}", ntohs(port));
}

std::expected<uid_t, std::string> owner_from_proc(const AddressPair& pair) {
    const std::string peer = proc_net_end(pair.peer);
    const std::string ours = proc_net_end(pair.ours);
    std::ifstream table(pair.peer.ss_family == AF_INET ? "/proc/net/tcp" : "/proc/net/tcp6");
    if (!table) return std::unexpected("The system's list of connections can't be read");
    std::string line;
    std::getline(table, line);  // the column names
    while (std::getline(table, line)) {
        // sl local rem st tx:rx tr:when retrnsmt uid timeout inode ...
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, timeout;
        uid_t uid = 0;
        unsigned long inode = 0;
        if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
              timeout >> inode))
            continue;
        if (local != peer || remote != ours) continue;
        if (inode == 0) return std::unexpected(std::string(closed_socket));
        return uid;
    }
    return std::unexpected("The socket wasn't found in the system's list of connections");
}

// Netlink first; /proc/net where netlink is refused.
std::expected<uid_t, std::string> socket_owner(const AddressPair& pair) {
    const DiagAnswer answer = owner_from_netlink(pair);
    if (answer.end == DiagEnd::found) return answer.uid;
    if (answer.end == DiagEnd::refused) return owner_from_proc(pair);
    return std::unexpected(answer.why);
}

}  // namespace

std::expected<uid_t, std::string> peer_user_from_proc(int connection) {
    const auto pair = connection_addresses(connection);
    if (!pair) return std::unexpected(pair.error());
    return owner_from_proc(*pair);
}

std::expected<uid_t, std::string> listener_user_from_proc(uint16_t port) {
    return owner_from_proc(listener_addresses(port));
}

std::expected<uid_t, std::string> peer_user(int connection) {
    const auto pair = connection_addresses(connection);
    if (!pair) return std::unexpected(pair.error());
    return socket_owner(*pair);
}

std::expected<uid_t, std::string> listener_user(uint16_t port) {
    return socket_owner(listener_addresses(port));
}

}  // namespace tav
