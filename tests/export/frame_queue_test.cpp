/*
 * Sends numbered frames and control messages through one queue and checks what arrives at the
 * other end, in which order, and what each end learns when the other goes. An end is closed by
 * moving it into a local that is destroyed at once, sometimes on a second thread while the first
 * one waits. The tests with a blocking call run inside test::within with ten seconds. The last
 * test follows pixel buffers the other way, from receiver back to sender.
 */
#include "export/frame_queue.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <variant>

#include <gtest/gtest.h>

#include "tests/platform/time_limit.h"

namespace tav {
namespace {

using namespace std::chrono_literals;

// The number travels as the width, where number_of reads it; the pixels stay 4 bytes whatever n
// is, so they don't match the width.
FrameMessage numbered_frame(uint32_t n) {
    return Frame{FramePixels(4, static_cast<uint8_t>(n)), n, 1};
}

// The message must hold a Frame: std::get throws for Finish or Cancel, and an empty optional must
// not be dereferenced.
uint32_t number_of(const std::optional<FrameMessage>& message) {
    return std::get<Frame>(*message).width;
}

TEST(FrameQueue, AFullQueuesNextSendWaitsForTheReceiver) {
    test::within(10s, [] {
        FrameQueue queue = make_frame_queue();
        const auto capacity = static_cast<uint32_t>(frame_queue_capacity);
        for (uint32_t n = 0; n < capacity; ++n)
            ASSERT_TRUE(queue.sender.send(numbered_frame(n)));
        std::atomic<bool> sent{false};
        std::thread sender([&] {
            EXPECT_TRUE(queue.sender.send(numbered_frame(capacity)));
            sent = true;
        });
        // Gives the thread time to reach its send, which must still be waiting afterwards.
        std::this_thread::sleep_for(50ms);
        EXPECT_FALSE(sent);
        // Taking frame 0 makes the room the waiting send needs; joining before this would never
        // return.
        EXPECT_EQ(number_of(queue.receiver.receive()), 0u);
        sender.join();
        EXPECT_TRUE(sent);
        for (uint32_t n = 1; n <= capacity; ++n)
            EXPECT_EQ(number_of(queue.receiver.receive()), n);
    });
}

TEST(FrameQueue, TheReceiverTakesWhatWaitsThenLearnsTheQueueClosed) {
    test::within(10s, [] {
        FrameQueue queue = make_frame_queue();
        ASSERT_TRUE(queue.sender.send(numbered_frame(1)));
        ASSERT_TRUE(queue.sender.send(Finish{}));
        { FrameSender gone = std::move(queue.sender); }
        EXPECT_EQ(number_of(queue.receiver.receive()), 1u);
        EXPECT_TRUE(std::holds_alternative<Finish>(*queue.receiver.receive()));
        EXPECT_FALSE(queue.receiver.receive().has_value());
        EXPECT_FALSE(queue.receiver.receive().has_value());
    });
}

TEST(FrameQueue, SendsFailOnceTheReceiverIsGoneEvenWhileWaiting) {
    test::within(10s, [] {
        // Room for one message, so the second send has to wait.
        FrameQueue queue = make_frame_queue(1);
        ASSERT_TRUE(queue.sender.send(numbered_frame(1)));
        // The closure owns the receiver, and mutable lets the body move it out and destroy it
        // after the pause.
        std::thread receiver_end([receiver = std::move(queue.receiver)]() mutable {
            std::this_thread::sleep_for(50ms);
            FrameReceiver gone = std::move(receiver);
        });
        EXPECT_FALSE(queue.sender.send(numbered_frame(2)));
        receiver_end.join();
        EXPECT_FALSE(queue.sender.send(Cancel{}));
    });
}

TEST(FrameQueue, AWaitingReceiverWakesWhenTheSenderGoes) {
    test::within(10s, [] {
        FrameQueue queue = make_frame_queue();
        std::thread sender_end([sender = std::move(queue.sender)]() mutable {
            std::this_thread::sleep_for(50ms);
            FrameSender gone = std::move(sender);
        });
        EXPECT_FALSE(queue.receiver.receive().has_value());
        sender_end.join();
    });
}

// Used pixel buffers go back to the sender as they are, as many as the queue keeps: by default
// as many as it holds messages.
TEST(FrameQueue, UsedBuffersComeBackForTheNextFrames) {
    struct Case {
        std::size_t spares;
        std::size_t kept;
    };
    // No spares given means the queue's own length, 2; otherwise the number given, 3.
    for (const Case c : {Case{0, 2}, Case{3, 3}}) {
        FrameQueue queue = make_frame_queue(2, c.spares);
        EXPECT_TRUE(queue.sender.spare_pixels().empty());
        std::vector<const uint8_t*> handed;
        // Four buffers are more than either store keeps.
        for (int n = 0; n < 4; ++n) {
            FramePixels pixels(64, uint8_t(n));
            // The address stays with a buffer as it moves, so equal addresses below mean the same
            // memory and not a copy.
            handed.push_back(pixels.data());
            queue.receiver.recycle(std::move(pixels));
        }
        std::vector<const uint8_t*> back;
        for (FramePixels spare; !(spare = queue.sender.spare_pixels()).empty();) {
            EXPECT_EQ(spare.size(), 64u);
            back.push_back(spare.data());
        }
        // The last kept first; those past the store were freed.
        std::vector<const uint8_t*> expected(handed.begin(), handed.begin() + long(c.kept));
        // With two kept, buffers 0 and 1 come back as 1, 0.
        std::ranges::reverse(expected);
        EXPECT_EQ(back, expected) << c.kept;
    }
}

}  // namespace
}  // namespace tav
