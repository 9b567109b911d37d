#include "cards/browser_output_p.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file_io.h"

namespace tav {
namespace {

using namespace std::chrono_literals;

// Everything the reader sends for the error output `text`, written in pieces of `piece` bytes
// (which the reader may meet in any grouping).
std::vector<BrowserOutput> messages_for(const std::string& text, std::size_t piece) {
    std::expected<PipeEnds, int> pipe = open_pipe();
    EXPECT_TRUE(pipe.has_value());
    BrowserOutputChannel channel;
    std::thread reader([&channel, read_end = std::move(pipe->read)]() mutable {
        read_browser_output(std::move(read_end), channel);
    });
    for (std::size_t at = 0; at < text.size(); at += piece) {
        EXPECT_TRUE(write_all(pipe->write.get(), std::string_view(text).substr(at, piece)));
    }
    pipe->write.reset();
    std::vector<BrowserOutput> messages;
    while (std::optional<BrowserOutput> message =
               channel.receive(std::chrono::steady_clock::now() + 10s)) {
        messages.push_back(std::move(*message));
    }
    reader.join();
    return messages;
}

TEST(BrowserOutput, ReportsAddressesAndMissingLibrariesLineByLine) {
    const std::string address = "ws://127.0.0.1:37161/devtools/browser/3f6e6708";
    const std::string loader_line =
        "/opt/chrome/chrome: error while loading shared libraries: libnss3.so: cannot open "
        "shared object file: No such file or directory";
    const std::string text =
        "[0101/000000.000:ERROR:bus.cc(399)] Failed to connect to the bus\n"
        // Not UTF-8: mended, and the reading goes on.
        "\xff\xfe broken \xc3\n"
        "DevTools listening on " +
        address + " \r\n" + loader_line + "\n" + std::string(100 * 1024, 'x') +
        "\n" +                  // longer than any line kept
        "last ws://[::1]:9/x";  // the end of the stream ends a line too
    const std::vector<BrowserOutput> expected = {
        BrowserAddress{address},
        MissingLibrary{"libnss3.so"},
        BrowserAddress{"ws://[::1]:9/x"},
    };
    for (const std::size_t piece : {std::size_t{1} << 20, std::size_t{7}, std::size_t{4096}}) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(messages_for(text, piece), expected);
    }
}

TEST(BrowserOutput, DropsWhatComesOnceNobodyListens) {
    BrowserOutputChannel channel;
    channel.send(BrowserAddress{"ws://first"});
    channel.stop_listening();
    channel.send(BrowserAddress{"ws://second"});
    channel.close();
    EXPECT_EQ(channel.receive(std::chrono::steady_clock::now() + 1s), std::nullopt);
}

}  // namespace
}  // namespace tav
