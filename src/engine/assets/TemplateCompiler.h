#pragma once
// Turns a template's JSON document into a Template: builds the object tree, expands
// nested templates and applies their overrides, decodes every field value and
// resolves every reference by path. All content errors surface here, as AssetError
// with the file, the object path, the component and the field; a compiled template
// instantiates without decoding anything. The format is described in docs/templates.md.
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class Template;

class TemplateCompiler {
public:
    /// Parses JSON text (// and /* */ comments allowed); throws AssetError with the line
    /// and column of a syntax error.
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
