#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "cards/devtools_client.h"
#include "platform/child_process.h"

namespace tav {

// One running card-engine browser: headless, cut off from the network, driven over DevTools on a
// pair of pipes that only it holds the other ends of (no port that another account of this
// computer could reach), with one page attached for cards (the connection's page_session) and
// more opened as animated cards need them. Move-only; stopping it consumes it.
struct BrowserSession {
    ChildProcess process;  // leads its own process group; its pid names the run record
    DevToolsConnection devtools;
    // The session ids of the pages besides the card page that take an animation's frames.
    std::vector<std::string> helper_pages = {};
    std::filesystem::path profile_dir;  // made for this run, removed when it stops
    // When the session was made, then the end of each successful render: the idle watchdog's clock.
    std::chrono::steady_clock::time_point last_used;
};

// Starts a browser: find_browser's, after sweeping what ended runs left behind, with a new profile
// folder (the data folder's web/profile-<pid>-<ns>, which holds its home and XDG folders too) and
// the card fonts alone (browser_fonts.h), handed its DevTools pipes as descriptors 3 and 4
// (--remote-debugging-pipe), waits for its answer to "Browser.getVersion" (at most 30 s), attaches
// a page with every request of it paused (so the DevTools client refuses them) and a transparent
// default background, and writes the run record. A failure once the profile is made removes it, and
// one after the spawn kills the browser's group first. Failures:
//  - "Cards need a browser engine. Install Chrome, Edge or Chromium, or let Tavrolin download its
//    own (about 110 MB, once)." when there is no browser;
//  - the sentence of a font file or profile folder that cannot be made, or of pipes or a spawn
//    that fail ("Couldn't start the card engine: {}.");
//  - "The card engine needs {}, which this computer doesn't have. Installing Chrome or Chromium
//    from your software centre brings everything it needs." when the loader misses a library
//    (said on its error output before it ended);
//  - "The card engine didn't start." when no answer comes: as soon as the browser closes its pipe
//    (it ended), or after 30 s;
//  - that of the first page command that fails ("No page", "No session" when a reply lacks its
//    id).
// Called while holding the shared session's lock (browser_session.h).
std::expected<BrowserSession, std::string> start_browser();

// Opens `count` more card pages side by side (cdp_call_all), each the one tab of a window of its
// own (so it is painted whatever the other pages do) and attached with a flat session,
// with every request of it paused (so the DevTools client refuses them) and a transparent default
// background. Gives their session ids. Fails with the first command's sentence ("No page", "No
// session" when a reply lacks its id).
std::expected<std::vector<std::string>, std::string> open_card_pages(DevToolsConnection& devtools,
                                                                     std::size_t count);

// Asks the browser to close, gives it 1.5 s, then kills its group whatever is left of it, and
// removes its run record and profile folder (retrying a while: the browser's children may still be
// letting go of it). Never fails: every failure inside is passed over.
void stop_browser(BrowserSession session);

}  // namespace tav
