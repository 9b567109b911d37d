/*
 * Runs slow font work on detached threads that talk back only through the channel and the wake
 * callback. Each thread's closure owns its sender, callback and family name, so nothing it uses
 * depends on the caller's stack.
 */
#include "render/fonts/font_workers_p.h"

#include <system_error>
#include <thread>
#include <utility>

#include "render/fonts/font_download_p.h"
#include "render/fonts/font_lookup_p.h"
#include "render/fonts/system_fonts.h"
#include "render/fonts/web_font_catalog.h"

namespace tav {
namespace {

template <class Body>
bool start_detached(Body body) {
    try {
        // The thread constructor throws std::system_error when no thread can be started, which
        // becomes the false result.
        std::thread(std::move(body)).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

void font_family_worker(const Sender<FontMessage>& sender, const std::function<void()>& wake,
                        std::string family) {
    // Starts out as a failure, so an exception below still leaves a report to send; without one
    // the family would stay pending.
    DownloadedMessage report{.family = std::move(family),
                             .file = std::unexpected(std::string("The font download failed."))};
    try {
        if (std::optional<std::filesystem::path> file = font_file_for_family(report.family)) {
            report.file = std::move(*file);
            report.installed = true;
        } else {
            report.file = download_font_family(report.family);
        }
    } catch (...) {
        // Out of memory or threads: reported as a failed download.
    }
    (void)sender.send(std::move(report));
    // Comes after the send, so the frame it asks for can find the report.
    if (wake) wake();
}

void font_list_worker(const Sender<FontMessage>& sender, const std::function<void()>& wake) {
    // If the scan throws, only the empty catalogue is sent; if the catalogue throws, the installed
    // fonts have already gone out.
    try {
        (void)sender.send(SystemFontsMessage{scan_system_fonts()});
        (void)sender.send(CatalogMessage{web_font_catalog()});
    } catch (...) {
        // The picker must not wait for a catalogue for ever: none is to be had.
        (void)sender.send(CatalogMessage{});
    }
    if (wake) wake();
}

}  // namespace

bool start_font_family_worker(Sender<FontMessage> sender, std::function<void()> wake,
                              std::string family) {
    return start_detached(
        [sender = std::move(sender), wake = std::move(wake), family = std::move(family)]() mutable {
            font_family_worker(sender, wake, std::move(family));
        });
}

bool start_font_list_worker(Sender<FontMessage> sender, std::function<void()> wake) {
    return start_detached(
        [sender = std::move(sender), wake = std::move(wake)] { font_list_worker(sender, wake); });
}

}  // namespace tav
