/*
 * Builds one JSON row per review issue in a single pass, with nothing kept between calls.
 */
#include "mcp/tools/review_json.h"

namespace tav {

nlohmann::json review_issues_json(std::span<const Issue> issues) {
    // Made as an array up front, so that an empty list gives [] and not null.
    nlohmann::json rows = nlohmann::json::array();
    for (const Issue& issue : issues) {
        nlohmann::json row = {
            {"fix", issue.fix},
            {"item", issue.item ? nlohmann::json(*issue.item) : nlohmann::json(nullptr)},
            {"message", issue.message},
            {"severity", issue.severity},
        };
        if (issue.suggestion) row["suggestion"] = *issue.suggestion;
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace tav
