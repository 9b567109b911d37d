#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/core.h>

#include "base/try.h"
#include "export/encode_video.h"
#include "export/frame_folder.h"
#include "export/output_names.h"
#include "export/video_sink_p.h"
#include "gfx/png.h"
#include "platform/atomic_file.h"
#include "platform/errno_text.h"
#include "platform/file_io.h"
#include "platform/processors.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

// Frames encoded at once, one writer thread each: one per processor this process may use, but no
// more than the frames an encoder may hold (encoder_held_frames), as each writer holds its frame's
// pixels.
std::size_t writer_count() {
    return std::clamp<std::size_t>(usable_processors(), 1, encoder_held_frames);
}

// A frame on its way to its picture: a writer encodes it into a temporary file beside the
// picture's name, then the sink gives the file that name once every earlier frame has its own.
struct FrameJob {
    uint32_t number = 0;
    Frame frame;
    bool written = false;             // the writer is done with it, well or not
    std::optional<PendingFile> file;  // the whole picture, synced, under its temporary name
    std::string failure;              // why it couldn't be written
    std::exception_ptr fault;         // what the writer caught, for the sink's thread to rethrow
};

std::unexpected<std::string> cannot_save(const fs::path& path, std::string_view why) {
    return std::unexpected(fmt::format("Couldn't save {}: {}.", path.string(), why));
}

// The frame's picture, whole and synced under a temporary name beside `path`, encoded through
// `png`, the writer's buffer from frame to frame. The frame holds at least its size's pixels.
std::expected<PendingFile, std::string> write_picture(const fs::path& path, const Frame& frame,
                                                      std::string& png) {
    const std::size_t bytes = std::size_t{frame.width} * frame.height * 4;
    if (std::expected<void, std::string> encoded =
            gfx::encode_png(frame.width, frame.height, std::span(frame.pixels).first(bytes), png);
        !encoded) {
        return cannot_save(path, encoded.error());
    }
    std::expected<PendingFile, int> file = PendingFile::begin(path);
    if (!file) return cannot_save(path, errno_text(file.error()));
    // Synced here, on the writer's thread, so that the in-order commit has nothing left to write.
    if (!write_all(file->fd(), png) || fsync(file->fd()) != 0) {
        return cannot_save(path, errno_text(errno));
    }
    return std::move(*file);
}

class PngFramesSink final : public VideoSink {
  public:
    PngFramesSink(fs::path out, FrameReceiver& queue)
        : out_(std::move(out)), queue_(queue), jobs_(writer_count()) {
        writers_.reserve(jobs_.size());
        for (std::size_t i = 0; i < jobs_.size(); ++i)
            writers_.emplace_back([this](std::stop_token stop) { write_frames(stop); });
    }

    // The frame's pixels go to a writer; this waits only while every writer has a frame.
    std::expected<void, std::string> write_frame(Frame& frame) override {
        std::size_t bytes = 0;
        if (__builtin_mul_overflow(std::size_t{frame.width} * 4, std::size_t{frame.height},
                                   &bytes) ||
            bytes > frame.pixels.size()) {
            // The frames before it stand, as they did when frames were written one at a time.
            TAV_TRY(name_frames(0));
            return std::unexpected(std::string("Bad frame size"));
        }
        TAV_TRY(name_frames(jobs_.size() - 1));
        {
            const std::lock_guard hold(lock_);
            FrameJob& job = job_of(submitted_ + 1);
            job.number = submitted_ + 1;
            job.frame = std::move(frame);
            job.written = false;
            job.failure.clear();
            job.fault = nullptr;
            ++submitted_;
        }
        work_.notify_one();
        return {};
    }

    // Only a whole export takes the earlier pictures past its own away; a cancelled or failed one
    // leaves them, as the folder is then not one export's anyway. The pictures take their names as
    // they come, so one told not to publish ends as a cancel does, keeping them.
    ExportOutcome finish(const PublishCheck& publish) override {
        if (std::expected<void, std::string> named = name_frames(0); !named) {
            return export_failed(std::move(named.error()));
        }
        if (!may_publish(publish)) return export_cancelled();
        if (std::expected<void, std::string> removed = remove_frames_after(out_, submitted_);
            !removed) {
            return export_failed(std::move(removed.error()));
        }
        return export_saved(out_);
    }

    // The frames handed over before the cancel get their pictures, as when frames were written
    // one at a time; nothing is named once this returns.
    ExportOutcome cancel() override {
        (void)name_frames(0);
        return export_cancelled();
    }

  private:
    FrameJob& job_of(uint32_t number) { return jobs_[number % jobs_.size()]; }

    // A writer thread's body: writes the next frame no writer has taken, over and over, until the
    // sink goes.
    void write_frames(std::stop_token stop) {
        std::string png;
        std::unique_lock hold(lock_);
        while (work_.wait(hold, stop, [this] { return next_to_write_ <= submitted_; }) &&
               !stop.stop_requested()) {
            FrameJob& job = job_of(next_to_write_++);
            hold.unlock();
            try {
                std::expected<PendingFile, std::string> file =
                    write_picture(out_ / frame_file_name(job.number), job.frame, png);
                if (file) {
                    job.file.emplace(std::move(*file));
                } else {
                    job.failure = std::move(file.error());
                }
            } catch (...) {
                job.fault = std::current_exception();
            }
            hold.lock();
            job.written = true;
            written_.notify_one();
        }
    }

    // Names the written frames in order, waiting for the writers until at most `unnamed` frames
    // handed over are left without their names. The first frame that failed stops it with its
    // failure; a writer's exception is rethrown here.
    std::expected<void, std::string> name_frames(std::size_t unnamed) {
        std::unique_lock hold(lock_);
        while (named_ < submitted_) {
            FrameJob& job = job_of(named_ + 1);
            if (!job.written) {
                if (submitted_ - named_ <= unnamed) break;
                written_.wait(hold, [&job] { return job.written; });
            }
            hold.unlock();
            if (job.fault) std::rethrow_exception(job.fault);
            queue_.recycle(std::move(job.frame.pixels));
            if (!job.failure.empty()) return std::unexpected(std::move(job.failure));
            const std::expected<void, int> committed = job.file->commit();
            job.file.reset();
            if (!committed) {
                return cannot_save(out_ / frame_file_name(job.number),
                                   errno_text(committed.error()));
            }
            hold.lock();
            ++named_;
        }
        return {};
    }

    fs::path out_;
    FrameReceiver& queue_;
    std::mutex lock_;
    std::condition_variable_any work_;  // a frame was handed over
    std::condition_variable written_;   // a writer is done with its frame
    uint32_t submitted_ = 0;            // frames handed over
    uint32_t next_to_write_ = 1;        // the next frame a writer takes
    uint32_t named_ = 0;                // frames whose pictures have their names
    std::vector<FrameJob> jobs_;        // frame n in jobs_[n % size]
    // Declared last: destroying the sink stops the writers, each after its frame, before the jobs
    // go and with them the temporary files of the frames not named.
    std::vector<std::jthread> writers_;
};

}  // namespace

std::expected<std::unique_ptr<VideoSink>, std::string> png_frames_sink(std::filesystem::path out,
                                                                       FrameReceiver& queue) {
    std::error_code error;
    std::filesystem::create_directories(out, error);
    if (error) {
        return std::unexpected(
            fmt::format("Couldn't create the folder {}: {}.", out.string(), error.message()));
    }
    return std::make_unique<PngFramesSink>(std::move(out), queue);
}

}  // namespace tav
