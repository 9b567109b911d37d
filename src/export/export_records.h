#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "model/enums.h"

namespace tav {

// What an output path asks for (output_kind_for_path).
enum class OutputKind : uint8_t {
    Mp4,     // a video made by ffmpeg, whatever the extension but gif
    Gif,     // one animated GIF
    Frames,  // a folder of numbered PNG pictures
};

// Frames per second of each kind: 25 for Mp4 and Frames, 12.5 for a GIF.
float frames_per_second(OutputKind kind);

enum class ExportEnd : uint8_t { Saved, Cancelled, Failed };

// How one output ended: Saved with the written path, Cancelled, or Failed with the sentence that
// callers show unchanged.
struct ExportOutcome {
    ExportEnd end = ExportEnd::Failed;
    std::string text;  // the path when Saved, the message when Failed, empty when Cancelled

    bool operator==(const ExportOutcome&) const = default;
};

inline ExportOutcome export_saved(const std::filesystem::path& path) {
    return {ExportEnd::Saved, path.string()};
}
inline ExportOutcome export_cancelled() {
    return {ExportEnd::Cancelled, {}};
}
inline ExportOutcome export_failed(std::string message) {
    return {ExportEnd::Failed, std::move(message)};
}

// Asked once an output is whole, just before it takes its name: false ends the output as a cancel
// does instead, leaving nothing new at its name. An empty one lets every output take its name.
using PublishCheck = std::function<bool()>;

inline bool may_publish(const PublishCheck& check) {
    return !check || check();
}

// The progress of one export batch, shared between the exporting thread and whoever watches it.
// No field orders other data, so every access may be relaxed, but for card_frames_done.
// `publish` is set before the batch starts and asked on the encoder's thread.
struct ExportProgress {
    std::atomic<uint32_t> frame{0};     // frames handed to the encoder in the current output
    std::atomic<uint32_t> total{0};     // frame count of the current output
    std::atomic<uint32_t> output{0};    // index of the output being made (set by the caller)
    std::atomic<uint32_t> outputs{0};   // outputs in the batch (set by the caller)
    std::atomic<bool> cancel{false};    // a watcher's request to stop, polled once per frame
    std::atomic<bool> finished{false};  // the current output's frame loop has ended
    PublishCheck publish;               // the watcher's last word before an output takes its name
    // The current output's cards, rendered before its frames (prerender_export_cards): those done
    // of those it renders, and of the card rendering, its frames taken and its frame count (0
    // until its page has measured it).
    std::atomic<uint32_t> cards_done{0};
    std::atomic<uint32_t> cards{0};
    // Set (with release, after `cards`) once the cards to render are counted: until then the
    // project is still being prepared, and nothing is being drawn.
    std::atomic<bool> cards_counted{false};
    std::atomic<uint32_t> card_frame{0};
    std::atomic<uint32_t> card_frames{0};
    // The frames of the cards done (a still card counts one). Stored with release once the card's
    // own two counts are back at 0: a watcher that loads it with acquire first never counts a
    // card twice.
    std::atomic<uint64_t> card_frames_done{0};
};

// One output of an export batch: its shape and where it goes (a file, or a folder of frames).
struct ShapeOutput {
    Shape shape = Shape::Wide;
    std::filesystem::path path;

    bool operator==(const ShapeOutput&) const = default;
};

}  // namespace tav
