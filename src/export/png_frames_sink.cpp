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
#include "platform/made_folders.h"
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
// picture's name, which then waits, in the order of the numbers, for the export's end.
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

// The folders an export made for its pictures (make_folders); unless kept, they go again (each
// only when empty) when this does.
class MadeFolders {
  public:
    explicit MadeFolders(std::vector<fs::path> made) : made_(std::move(made)) {}
    MadeFolders(const MadeFolders&) = delete;
    MadeFolders& operator=(const MadeFolders&) = delete;
    ~MadeFolders() { remove_made_folders(made_); }

    void keep() { made_.clear(); }

  private:
    std::vector<fs::path> made_;
};

class PngFramesSink final : public VideoSink {
  public:
    PngFramesSink(fs::path out, std::vector<fs::path> made, FrameReceiver& queue)
        : out_(std::move(out)), queue_(queue), made_(std::move(made)), jobs_(writer_count()) {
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
            return std::unexpected(std::string("Bad frame size"));
        }
        TAV_TRY(take_written_frames(jobs_.size() - 1));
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

    // The pictures take their names, in order, only once the last is written, and only when the
    // export may publish; then the earlier pictures past this export's own go.
    ExportOutcome finish(const PublishCheck& publish) override {
        if (std::expected<void, std::string> taken = take_written_frames(0); !taken) {
            return export_failed(std::move(taken.error()));
        }
        if (!may_publish(publish)) return export_cancelled();
        for (std::size_t i = 0; i < waiting_.size(); ++i) {
            if (const std::expected<void, int> committed = waiting_[i].commit(); !committed) {
                return export_failed(
                    cannot_save(out_ / frame_file_name(static_cast<uint32_t>(i + 1)),
                                errno_text(committed.error()))
                        .error());
            }
        }
        waiting_.clear();
        made_.keep();
        if (std::expected<void, std::string> removed = remove_frames_after(out_, submitted_);
            !removed) {
            return export_failed(std::move(removed.error()));
        }
        return export_saved(out_);
    }

    // Nothing takes a name: the sink's end removes the pictures written so far and the folders it
    // made.
    ExportOutcome cancel() override { return export_cancelled(); }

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

    // Takes the written frames in order into `waiting_`, waiting for the writers until at most
    // `untaken` frames handed over are left. The first frame that failed stops it with its failure;
    // a writer's exception is rethrown here.
    std::expected<void, std::string> take_written_frames(std::size_t untaken) {
        std::unique_lock hold(lock_);
        while (taken_ < submitted_) {
            FrameJob& job = job_of(taken_ + 1);
            if (!job.written) {
                if (submitted_ - taken_ <= untaken) break;
                written_.wait(hold, [&job] { return job.written; });
            }
            hold.unlock();
            if (job.fault) std::rethrow_exception(job.fault);
            queue_.recycle(std::move(job.frame.pixels));
            if (!job.failure.empty()) return std::unexpected(std::move(job.failure));
            // Synced by its writer; a descriptor held for each waiting picture would run out.
            (void)job.file->take_fd();
            waiting_.push_back(std::move(*job.file));
            job.file.reset();
            hold.lock();
            ++taken_;
        }
        return {};
    }

    fs::path out_;
    FrameReceiver& queue_;
    // Declared before the pictures: its folders go once their temporary files have.
    MadeFolders made_;
    std::mutex lock_;
    std::condition_variable_any work_;  // a frame was handed over
    std::condition_variable written_;   // a writer is done with its frame
    uint32_t submitted_ = 0;            // frames handed over
    uint32_t next_to_write_ = 1;        // the next frame a writer takes
    uint32_t taken_ = 0;                // frames whose pictures wait in `waiting_`
    std::vector<PendingFile> waiting_;  // picture n in waiting_[n - 1], for the export's end
    std::vector<FrameJob> jobs_;        // frame n in jobs_[n % size]
    // Declared last: destroying the sink stops the writers, each after its frame, before the jobs
    // and the waiting pictures go and with them the temporary files of the pictures not named.
    std::vector<std::jthread> writers_;
};

}  // namespace

std::expected<std::unique_ptr<VideoSink>, std::string> png_frames_sink(std::filesystem::path out,
                                                                       FrameReceiver& queue) {
    std::expected<std::vector<fs::path>, std::error_code> made = make_folders(out);
    if (!made) {
        return std::unexpected(fmt::format("Couldn't create the folder {}: {}.", out.string(),
                                           made.error().message()));
    }
    return std::make_unique<PngFramesSink>(std::move(out), std::move(*made), queue);
}

}  // namespace tav
