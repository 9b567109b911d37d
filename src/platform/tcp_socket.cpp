#include "platform/tcp_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "platform/errno_text.h"

namespace tav {
namespace {

sockaddr_in loopback_address(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Milliseconds left until the deadline for poll: 0 once it has passed, rounded up otherwise so a
// wait never ends just before it.
int poll_wait_ms(std::chrono::steady_clock::time_point deadline) {
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return static_cast<int>(std::min<long long>(ms, 1 << 30));
}

// Waits until the socket is ready for `events` or the deadline passes; false on time-out or error.
bool wait_ready(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    pollfd entry{fd, events, 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, poll_wait_ms(deadline));
        if (ready > 0) return true;
        if (ready == 0) return false;
        if (errno != EINTR) return false;
    }
}

}  // namespace

std::expected<UniqueFd, std::string> listen_loopback(uint16_t port) {
    UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket) return std::unexpected(errno_text(errno));
    const int on = 1;
    ::setsockopt(socket.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in address = loopback_address(port);
    if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket.get(), SOMAXCONN) != 0) {
        return std::unexpected(errno_text(errno));
    }
    return socket;
}

uint16_t socket_port(int fd) {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) return 0;
    return ntohs(address.sin_port);
}

std::expected<UniqueFd, int> accept_connection(int listener) {
    for (;;) {
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) return UniqueFd(fd);
        if (errno != EINTR) return std::unexpected(errno);
    }
}

std::expected<UniqueFd, std::string> connect_loopback(uint16_t port,
                                                      std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket) return std::unexpected(errno_text(errno));
    const sockaddr_in address = loopback_address(port);
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EINPROGRESS && errno != EINTR) return std::unexpected(errno_text(errno));
        if (!wait_ready(socket.get(), POLLOUT, deadline)) {
            return std::unexpected(errno_text(ETIMEDOUT));
        }
        int error = 0;
        socklen_t size = sizeof error;
        ::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &size);
        if (error != 0) return std::unexpected(errno_text(error));
    }
    const int flags = ::fcntl(socket.get(), F_GETFL);
    ::fcntl(socket.get(), F_SETFL, flags & ~O_NONBLOCK);
    return socket;
}

Received receive_some(int fd, std::span<char> buffer,
                      std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        if (!wait_ready(fd, POLLIN, deadline)) {
            return {std::chrono::steady_clock::now() >= deadline ? ReceiveEnd::timed_out
                                                                 : ReceiveEnd::failed};
        }
        const ssize_t got = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (got > 0) return {ReceiveEnd::data, static_cast<std::size_t>(got)};
        if (got == 0) return {ReceiveEnd::closed};
        if (errno == EINTR || errno == EAGAIN) continue;
        return {ReceiveEnd::failed};
    }
}

ReceiveEnd receive_until_closed(int fd, std::string& into,
                                std::chrono::steady_clock::time_point deadline) {
    std::array<char, 16384> piece;
    for (;;) {
        const Received got = receive_some(fd, piece, deadline);
        if (got.end != ReceiveEnd::data) return got.end;
        into.append(piece.data(), got.size);
    }
}

std::expected<void, int> send_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return {};
}

Sent send_some(int fd, std::string_view bytes, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0) return {SendEnd::sent, static_cast<std::size_t>(sent)};
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return {SendEnd::failed};
        if (!wait_ready(fd, POLLOUT, deadline)) {
            return {std::chrono::steady_clock::now() >= deadline ? SendEnd::timed_out
                                                                 : SendEnd::failed};
        }
    }
}

}  // namespace tav
