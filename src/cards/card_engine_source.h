#pragma once

#include <string>

namespace tav {

// Where the card engine comes from: the server of the vendor's build list, and the one host its
// download link may name (the list lives on one host, the archives on another). An in-process
// setting: tests point both at a server of their own on 127.0.0.1.
struct CardEngineSource {
    // + "/chrome-for-testing/last-known-good-versions-with-downloads.json"
    std::string list_base = "https://googlechromelabs.github.io";
    // host[:port], compared byte for byte with the link's authority
    std::string archive_host = "storage.googleapis.com";
};

CardEngineSource card_engine_source();
void set_card_engine_source(CardEngineSource source);

}  // namespace tav
