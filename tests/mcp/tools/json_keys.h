#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tav::test {

// The keys of a JSON object in the order it keeps them (ascending); none for any other value.
inline std::vector<std::string> keys_of(const nlohmann::json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.push_back(key);
    return keys;
}

}  // namespace tav::test
