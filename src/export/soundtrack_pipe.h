#pragma once

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>

#include "platform/descriptors.h"

namespace tav {

// A soundtrack that ffmpeg reads through a pipe while it is still being mixed, so that the
// encoder starts without waiting for the mix. A thread of its own makes the mix, then copies the
// file into the pipe as ffmpeg takes it; the bytes ffmpeg reads are the file's.
class SoundtrackPipe {
  public:
    // Makes the mix: its file, or none when there is nothing to hear after all.
    using Mix = std::function<std::optional<std::filesystem::path>()>;

    // What ffmpeg is given as the soundtrack's input: its descriptor 3, which the reading end is
    // handed as (ChildRequest::handed).
    static constexpr std::string_view ffmpeg_input = "pipe:3";

    // The pipe, and the thread that runs `mix` at once; none when the system gives no pipe.
    static std::unique_ptr<SoundtrackPipe> start(Mix mix);

    SoundtrackPipe(const SoundtrackPipe&) = delete;
    SoundtrackPipe& operator=(const SoundtrackPipe&) = delete;
    // Lets go of the reading end and joins the thread, which waits for a mix under way to end.
    // For after ffmpeg has ended: the copy then fails at once.
    ~SoundtrackPipe();

    // The reading end to hand ffmpeg; -1 once let go of.
    int reading_end() const { return reading_.get(); }
    // For once ffmpeg holds the reading end: with this process's copy closed, a copy into the
    // pipe of an ffmpeg that has ended fails rather than waits.
    void let_go_of_reading_end() { reading_.reset(); }

    // Waits for the mix, once: true when it is made and flows into the pipe, false when there is
    // none (the pipe then ends without a byte).
    bool wait_for_mix();

  private:
    SoundtrackPipe(UniqueFd reading, UniqueFd writing, Mix mix);
    void feed(const Mix& mix) noexcept;

    UniqueFd reading_;
    UniqueFd writing_;  // the thread's
    std::promise<bool> made_;
    std::future<bool> made_future_ = made_.get_future();
    std::jthread thread_;
};

}  // namespace tav
