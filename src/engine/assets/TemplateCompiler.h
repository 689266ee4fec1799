#pragma once
// Turns a template's JSON document into a Template: builds the object tree, expands
// nested templates and applies their overrides, decodes every field value and
// resolves every reference by path. All content errors surface here, as AssetError
// with the file, the object path, the component and the field; a compiled template
// instantiates without decoding anything. The format is described in docs/templates.md.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class Template;

class TemplateCompiler {
public:
    // Limits that keep a broken or hostile file from exhausting memory or time; a file
    // beyond one is refused with an AssetError that names it. The largest shipped
    // level is about 150 KB with some 600 objects 13 deep once its riders are included.
    /// Largest template or settings file (bytes).
    static constexpr size_t MaxFileBytes = 16u << 20;
    /// Deepest nesting of JSON objects and lists.
    static constexpr int MaxJsonDepth = 512;
    /// Deepest nesting of objects in a copy (the root is at depth 0), nested templates included.
    static constexpr int MaxDepth = 128;
    /// Most objects in a copy, nested templates included.
    static constexpr int MaxObjects = 100'000;
    /// Largest position and scale component of an object (metres; the courses fit in
    /// a few hundred). Beyond it a body would leave the range the physics can handle.
    static constexpr double MaxPlacement = 1e5;

    /// Parses JSON text (// and /* */ comments allowed); throws AssetError with the line
    /// and column of a syntax error, and for a NUL byte, a number beyond a double's range,
    /// nesting beyond MaxJsonDepth or a text over MaxFileBytes.
    static nlohmann::json Parse(std::string_view text, const std::string& file);
    /// Compiles a parsed document into out (name: resource name; file: for messages).
    /// Nested templates and assets are loaded by name through Resources.
    static void Compile(const nlohmann::json& document, const std::string& name, const std::string& file, Template& out);
    /// Parse and Compile in one, for templates held in memory (tests, tools). Not cached.
    static std::shared_ptr<const Template> CompileText(std::string_view text, const std::string& name,
                                                       const std::string& file);
    /// True while the template of this name is being compiled (a nested use would be a cycle).
    static bool IsCompiling(const std::string& name);
};

}  // namespace engine
