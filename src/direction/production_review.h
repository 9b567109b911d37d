#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/project.h"

namespace tav {

// One problem the review found.
struct Issue {
    std::string_view severity;  // "low", "medium" or "high"
    std::optional<std::size_t> item;
    std::string message;
    std::string fix;                        // names agent tools and project keys
    std::optional<std::string> suggestion;  // a ready replacement for the item's text
    friend bool operator==(const Issue&, const Issue&) = default;
};

// What an editor would say before export, made fresh by each review.
struct Review {
    std::vector<std::string> strengths;
    std::vector<Issue> issues;
    uint32_t score = 0;        // 0 ... 100
    float length_secs = 0.0f;  // the video's length; 0 for an empty board
};

// Reviews the project without changing it: the hook, the opening line, the length for the
// shape, the words on screen and how long they stay, the entrances, emphasis, camera, voice,
// music, fonts, ink contrast and the ending. The score is 100 less 25 per high issue, 9 per
// medium one and 4 per low one, never below 0; an empty board scores 0 with its one issue.
// Never fails; linear in the number of items.
Review review_project(const Project& project);

// Appends one issue; `fix` is one of the review's fixed texts or made from one.
void push_issue(std::vector<Issue>& issues, std::string_view severity,
                std::optional<std::size_t> item, std::string message, std::string fix,
                std::optional<std::string> suggestion = std::nullopt);

}  // namespace tav
