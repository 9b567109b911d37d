#pragma once

#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cards/browser_session.h"
#include "cards/devtools_client.h"
#include "model/project.h"
#include "render/card_key.h"
#include "tests/cards/card_engine_places.h"

namespace tav::test {

// The real browser for card renders, with every place of the card engine in a temporary folder.
// The shared browser is closed before the places go, so no browser outlives the test.
class RealCardEngine {
  public:
    RealCardEngine() : browser_("TAVROLIN_BROWSER", "/usr/bin/chromium") {}
    ~RealCardEngine() { close_card_engine(); }
    RealCardEngine(const RealCardEngine&) = delete;
    RealCardEngine& operator=(const RealCardEngine&) = delete;

    const CardEnginePlaces& places() const { return places_; }

  private:
    CardEnginePlaces places_;
    ScopedEnv browser_;
};

// The value of the expression on the page that the shared browser shows.
inline nlohmann::json evaluated(std::string_view expression, bool await_promise = false) {
    HeldBrowserSession held = hold_browser_session();
    EXPECT_TRUE(held.session().has_value());
    if (!held.session()) return nullptr;
    const auto value = cdp_evaluate(held.session()->devtools, expression, await_promise);
    EXPECT_TRUE(value.has_value()) << value.error();
    return value.value_or(nullptr);
}

inline constexpr Rgb card_ink{34, 34, 40};

// The render request of a card item `width` board units wide.
inline CardJob card_job(Card card, float width, uint64_t item_id = 1) {
    return *card_key(item_id, Web{.card = std::move(card), .w = width}, card_ink);
}

// An html card of the markup and style sheet.
inline Card html_card(std::string html, std::string css, bool animate) {
    return {.template_key = "html",
            .fields = {{"html", std::move(html)}, {"css", std::move(css)}},
            .animate = animate,
            .font = ""};
}

}  // namespace tav::test
