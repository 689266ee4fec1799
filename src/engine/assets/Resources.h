#pragma once
// Packaged resources, loaded by name without extension from the resources folder
// ("Level0" -> assets/Level0.json, "Ovelto/buildVersion" -> assets/Ovelto/buildVersion.txt).
//
// The folder is, in order: the one set with SetRoot (the app's --assets), else an
// "assets" folder next to the executable or in one of its parent folders, else the
// source tree's assets folder (WOBBLE_SOURCE_DIR). AddRoot adds folders searched after
// it (tests add theirs).
//
// Kinds of resources:
//   templates        .json object trees (docs/templates.md)       LoadTemplate(name)
//   settings assets  .json typed records:                          Load<T>(name)
//                      {"type": "AppSettings", "fields": {"retryDelay": 3}}
//                    missing fields keep the code defaults; "type" must be T's name
//   text             plain files (exact name, .txt, .md, .json, .csv)  LoadText(name), byte for byte
//   raw bytes        any extension you ask for (audio clips: .wav)     LoadBytes / FindPath
//
// Templates and settings are cached by name and shared: loading a name again returns
// the same object. UnloadUnusedAssets drops cache entries nothing else holds. Missing
// resources give null; present but broken ones throw AssetError. Main thread only.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/AsyncOperation.h"
#include "engine/assets/Reflect.h"

namespace engine {

class Template;

/// Raw contents of a resource file (audio clips and other binary data).
struct ResourceBytes {
    std::filesystem::path path;
    std::vector<uint8_t> data;
};

class Resources {
public:
    // ---- where resources are ----
    /// Uses dir as the resources folder (the app's --assets option).
    static void SetRoot(const std::filesystem::path& dir);
    /// Adds a folder searched after the resources folder (tests, tools).
    static void AddRoot(const std::filesystem::path& dir);
    /// Forgets SetRoot and AddRoot: back to the folder found from the executable.
    static void ResetRoots();
    /// Folders searched, in order.
    static std::vector<std::filesystem::path> Roots();
    /// The folder found without SetRoot (empty when there is none).
    static std::filesystem::path DefaultRoot();
    /// "dir1, dir2" for messages.
    static std::string SearchedRootsText();

    /// File of a resource: the first root holding name + one of the extensions (tried in
    /// order; "" is the exact name). nullopt when none has it. Throws AssetError for a
    /// malformed name (empty, absolute, "..").
    static std::optional<std::filesystem::path> FindPath(std::string_view name,
                                                         std::initializer_list<std::string_view> extensions);

    // ---- loading now ----
    /// The template of that name; null when there is none. Throws AssetError when it is broken.
    [[nodiscard]] static std::shared_ptr<const Template> LoadTemplate(std::string_view name);
    /// The settings asset of that name as T; null when there is none. Throws AssetError
    /// when it is broken or holds another type.
    template <ReflectedRecord T>
    [[nodiscard]] static std::shared_ptr<const T> Load(std::string_view name) {
        return std::static_pointer_cast<const T>(LoadRecord(std::type_index(typeid(T)), T::StaticTypeName(), name));
    }
    /// Contents of a text resource byte for byte; nullopt when there is none.
    [[nodiscard]] static std::optional<std::string> LoadText(std::string_view name);
    /// Contents of a file with one of the extensions; nullopt when there is none.
    [[nodiscard]] static std::optional<ResourceBytes> LoadBytes(std::string_view name,
                                                                std::initializer_list<std::string_view> extensions);

    // ---- loading over frames ----
    /// Reads and parses in the background; the template is ready on a later frame.
    static ResourceRequest<Template> LoadTemplateAsync(std::string_view name);
    template <ReflectedRecord T>
    static ResourceRequest<T> LoadAsync(std::string_view name) {
        return ResourceRequest<T>(LoadRecordAsync(std::type_index(typeid(T)), T::StaticTypeName(), name));
    }
    static ResourceRequest<ResourceBytes> LoadBytesAsync(std::string_view name,
                                                         std::initializer_list<std::string_view> extensions);

    // ---- cache ----
    /// Drops, on a later frame, every cached asset that nothing outside the cache holds.
    static AsyncOperation UnloadUnusedAssets();
    /// Finishes due asynchronous operations (the frame loop may call it once per frame).
    static void Update() { AsyncOperation::FinishDue(); }
    static bool IsLoaded(std::string_view name);
    static int LoadedCount();
    /// Forgets every cached asset (holders keep theirs).
    static void ClearCache();
    /// Name under which an asset is cached; empty when it is not.
    static std::string NameOf(const void* asset);

    // ---- settings records from memory ----
    /// Decodes a typed settings document ({"type": ..., "fields": {...}}) into a new T.
    template <ReflectedRecord T>
    static std::shared_ptr<const T> ParseRecord(const nlohmann::json& document, const std::string& file) {
        return std::static_pointer_cast<const T>(ParseRecordAs(std::type_index(typeid(T)), T::StaticTypeName(), document, file));
    }

    // Type-erased forms of the templates above.
    static std::shared_ptr<const void> LoadRecord(std::type_index type, const char* typeName, std::string_view name);
    static AsyncOperation LoadRecordAsync(std::type_index type, const char* typeName, std::string_view name);
    static std::shared_ptr<const void> ParseRecordAs(std::type_index type, const char* typeName,
                                                     const nlohmann::json& document, const std::string& file);
    /// The template of that name, or the one of that name being compiled right now
    /// (asset references may point at a template that is still loading).
    static std::shared_ptr<const Template> LoadTemplateOrLoading(std::string_view name);
};

}  // namespace engine
