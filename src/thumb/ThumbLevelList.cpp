#include "thumb/ThumbLevelList.h"

#include <functional>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"

std::vector<std::string> ThumbLevelList::Read(std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return std::vector<std::string>{};
    };
    const std::optional<std::string> text = engine::Resources::LoadText("GameScene.json");
    if (!text) return fail("no GameScene template in " + engine::Resources::SearchedRootsText());
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(*text, nullptr, true, /*ignore_comments=*/true);
    } catch (const std::exception& e) {
        return fail(std::string("GameScene: ") + e.what());
    }
    // The driver's component anywhere in the tree.
    const nlohmann::json* names = nullptr;
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& node) {
        if (names || !node.is_object()) return;
        if (node.contains("components") && node["components"].is_array())
            for (const auto& c : node["components"])
                if (c.value("type", "") == "Main" && c.contains("fields") && c["fields"].contains("levelNames")) {
                    names = &c["fields"]["levelNames"];
                    return;
                }
        if (node.contains("children") && node["children"].is_array())
            for (const auto& child : node["children"]) walk(child);
    };
    walk(doc);
    if (!names || !names->is_array()) return fail("GameScene has no Main with levelNames");
    std::vector<std::string> out;
    for (const auto& n : *names)
        if (n.is_string()) out.push_back(n.get<std::string>());
    if (out.empty()) return fail("GameScene's levelNames is empty");
    return out;
}
