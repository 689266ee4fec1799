#pragma once
// Text of one JSON value a line, as input scripts and run recordings are written: blank
// lines and lines whose first character is '#' are skipped, and a byte-order mark and
// CR line ends are taken off.
//
//   engine::JsonLines::ForEach(text,
//       [&](int line, const nlohmann::json& value) { ... },
//       [&](int line, const std::string& reason) { throw MyError(name + ":" + ...); });
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class JsonLines {
public:
    using OnValue = std::function<void(int line, const nlohmann::json& value)>;
    /// Told of a line that is not valid JSON: a syntax error, or a number beyond a double
    /// (1e400). It is meant to throw; if it returns, the line is skipped.
    using OnInvalid = std::function<void(int line, const std::string& reason)>;

    /// Calls onValue for each value in line order, with its line number (from 1).
    static void ForEach(std::string_view text, const OnValue& onValue, const OnInvalid& onInvalid);
};

}  // namespace engine
