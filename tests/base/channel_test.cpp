/*
 * Checks a channel made as a pair of sender and receiver. Senders can be copied, values come out
 * in the order they were sent, and the receiver tells "nothing yet" (empty) from "nothing more
 * will come" (closed), which needs both the last sender gone and the queue drained. The first
 * tests run on one thread so that each state is exact; the last one has four threads send at once.
 */
#include "base/channel.h"

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace tav {
namespace {

using namespace std::chrono_literals;

TEST(Channel, DeliversInSendOrderAndSeesTheLastSenderGo) {
    auto [tx, rx] = make_channel<std::string>();
    EXPECT_EQ(rx.try_recv().error(), RecvError::empty);
    {
        // The clone dies with this block while tx lives on, so losing one of two senders must not
        // close the channel.
        const Sender<std::string> clone = tx;
        EXPECT_TRUE(tx.send("one"));
        EXPECT_TRUE(clone.send("two"));
    }
    EXPECT_EQ(rx.try_recv().value(), "one");
    { const Sender<std::string> gone = std::move(tx); }
    // Closed only once what was sent is taken.
    EXPECT_EQ(rx.try_recv().value(), "two");
    EXPECT_EQ(rx.try_recv().error(), RecvError::closed);
    // With the deadline an hour away, this returns promptly only if a closed channel ends the wait
    // by itself.
    EXPECT_EQ(rx.recv_until(std::chrono::steady_clock::now() + 1h).error(), RecvError::closed);
}

TEST(Channel, RecvUntilGivesUpAtTheDeadline) {
    auto [tx, rx] = make_channel<int>();
    EXPECT_EQ(rx.recv_until(std::chrono::steady_clock::now()).error(), RecvError::empty);
    tx.send(7);
    // A value already queued is handed over even though the deadline has been reached.
    EXPECT_EQ(rx.recv_until(std::chrono::steady_clock::now()).value(), 7);
}

TEST(Channel, ASendWithoutReceiverIsDropped) {
    std::optional<Channel<int>> channel = make_channel<int>();
    const Sender<int> tx = channel->tx;
    // Destroys the receiver and the first sender together; only the copied sender is left.
    channel.reset();
    EXPECT_FALSE(tx.send(1));
}

TEST(ChannelThreads, ManySendersOneReceiver) {
    constexpr int senders = 4;
    constexpr int each = 1000;
    auto [tx, rx] = make_channel<std::pair<int, int>>();
    std::vector<std::jthread> threads;
    for (int s = 0; s < senders; ++s) {
        // Each thread owns its own copy of the sender, which goes when the thread's function ends.
        // The test's own sender has to go too, or the loop below would end with empty after 30 s
        // instead of closed.
        threads.emplace_back([tx = tx, s] {
            for (int i = 0; i < each; ++i)
                tx.send({s, i});
        });
    }
    { const Sender<std::pair<int, int>> last = std::move(tx); }
    std::vector<int> next(senders, 0);
    int received = 0;
    for (;;) {
        auto message = rx.recv_until(std::chrono::steady_clock::now() + 30s);
        if (!message) {
            EXPECT_EQ(message.error(), RecvError::closed);
            break;
        }
        // Each sender's values arrive in its own order.
        EXPECT_EQ(message->second, next[message->first]++);
        ++received;
    }
    EXPECT_EQ(received, senders * each);
}

}  // namespace
}  // namespace tav
