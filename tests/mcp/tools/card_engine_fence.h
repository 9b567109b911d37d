#pragma once

#include <string>

#include "cards/card_engine_source.h"
#include "tests/platform/fixture_server.h"

namespace tav::test {

// The card engine's download pointed at a server of the test's own, which answers 404 to
// everything not routed, so no card tool reaches the internet.
class CardEngineDownloadFence {
  public:
    CardEngineDownloadFence() {
        set_card_engine_source({.list_base = server.base(),
                                .archive_host = server.base().substr(sizeof "http://" - 1)});
    }
    ~CardEngineDownloadFence() { set_card_engine_source({}); }
    CardEngineDownloadFence(const CardEngineDownloadFence&) = delete;
    CardEngineDownloadFence& operator=(const CardEngineDownloadFence&) = delete;

    FixtureServer server;
};

inline constexpr const char* card_engine_unreachable =
    "Couldn't reach the card engine download. Check the internet connection.";

}  // namespace tav::test
