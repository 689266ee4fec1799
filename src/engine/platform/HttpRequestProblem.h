#pragma once
// The checks every HttpClient transport makes before sending: a request that fails
// them completes with the returned reason and never leaves the process.
#include <string>

#include "engine/platform/HttpClient.h"

namespace engine {

/// Why r cannot be sent at all (no URL, a scheme other than http/https, a header name
/// that is empty or holds ':' or a line break, a value with a line break), or "".
inline std::string RequestProblem(const HttpRequest& r) {
    const auto hasLineBreak = [](const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; };
    if (r.url.empty()) return "the request has no URL";
    if (r.url.rfind("http://", 0) != 0 && r.url.rfind("https://", 0) != 0)
        return "only http:// and https:// URLs are supported: " + r.url;
    for (const auto& [name, value] : r.headers) {
        if (name.empty() || name.find(':') != std::string::npos || hasLineBreak(name) || hasLineBreak(value))
            return "malformed request header \"" + name + "\"";
    }
    return {};
}

}  // namespace engine
