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
std::vector<MissingLibrary> messages_for(const std::string& text, std::size_t piece) {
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
    std::vector<MissingLibrary> messages;
    while (std::optional<MissingLibrary> message =
               channel.receive(std::chrono::steady_clock::now() + 10s)) {
        messages.push_back(std::move(*message));
    }
    reader.join();
    return messages;
}

TEST(BrowserOutput, ReportsMissingLibrariesLineByLine) {
    const std::string loader_line =
        "/opt/chrome/chrome: error while loading shared libraries: libnss3.so: cannot open "
        "shared object file: No such file or directory";
    const std::string text =
        "[0101/000000.000:ERROR:bus.cc(399)] Failed to connect to the bus\n"
        // Not UTF-8: mended, and the reading goes on.
        "\xff\xfe broken \xc3\n"
        // Nothing else is of use, a DevTools address included.
        "DevTools listening on ws://127.0.0.1:37161/devtools/browser/3f6e6708 \r\n" +
        loader_line + "\r\n" + std::string(100 * 1024, 'x') + "\n" +  // longer than any line kept
        // The end of the stream ends a line too.
        "x: error while loading shared libraries: libasound.so.2: cannot open";
    const std::vector<MissingLibrary> expected = {
        MissingLibrary{"libnss3.so"},
        MissingLibrary{"libasound.so.2"},
    };
    for (const std::size_t piece : {std::size_t{1} << 20, std::size_t{7}, std::size_t{4096}}) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(messages_for(text, piece), expected);
    }
}

TEST(BrowserOutput, DropsWhatComesOnceNobodyListens) {
    BrowserOutputChannel channel;
    channel.send(MissingLibrary{"libfirst.so"});
    channel.stop_listening();
    channel.send(MissingLibrary{"libsecond.so"});
    channel.close();
    EXPECT_EQ(channel.receive(std::chrono::steady_clock::now() + 1s), std::nullopt);
}

}  // namespace
}  // namespace tav
