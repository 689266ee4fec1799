/*
 * Cuts the text into line views and parses them one at a time, so a callback that throws stops the
 * walk before later lines are parsed.
 */
#include "engine/core/JsonLines.h"

namespace engine {

void JsonLines::ForEach(std::string_view text, const OnValue& onValue, const OnInvalid& onInvalid) {
    int lineNo = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // May be size + 1 when the last line has no newline; the loop still ends.
        pos = end + 1;
        ++lineNo;
        if (lineNo == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);  // byte-order mark
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') continue;
        nlohmann::json value;
        try {
            value = nlohmann::json::parse(line);
        } catch (const nlohmann::json::exception& e) {
            // Syntax errors and numbers too large for a double alike.
            onInvalid(lineNo, std::string("not valid JSON (") + e.what() + ")");
            continue;
        }
        // Kept outside the try so that a JSON exception from onValue reaches the caller, not
        // onInvalid.
        onValue(lineNo, value);
    }
}

}  // namespace engine
