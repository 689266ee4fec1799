/*
 * Turns a resource name into a file under the search roots, decodes it, and shares templates and
 * settings records through one process-wide cache keyed by name. A synchronous load checks the
 * name, then the cache, then the disk, and compiles or decodes the parsed JSON. An asynchronous
 * load finds the path up front, reads and parses on a worker thread, and goes back to the cache in
 * its completion callback. Text and raw bytes bypass the cache and are read anew on each call. The
 * shared state has no lock, so everything but the worker lambdas must stay on the main thread.
 */
#include "engine/assets/Resources.h"

#include <cerrno>
#include <cstring>
#include <future>
#include <unordered_map>

#include "engine/assets/AssetError.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/Template.h"
#include "engine/assets/TemplateCompiler.h"
#include "engine/core/BackgroundTask.h"
#include "engine/core/FileAccess.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// The asset pointer is type-erased: LoadRecord compares type before handing it out, and
// LoadTemplate checks isTemplate before casting. typeName and file serve the error messages.
struct CacheEntry {
    std::type_index type;
    std::string typeName;
    // The cache's own reference. A use count of 1 therefore means nobody else holds the asset,
    // which UnloadUnusedAssets relies on.
    std::shared_ptr<const void> asset;
    std::string file;
    bool isTemplate;
};

// A template sits in loading only while its Compile call is on the stack; on success it moves to
// cache, on failure it is dropped.
struct ResourceState {
    // Unset makes Roots fall back to DefaultRoot.
    std::optional<fs::path> root;
    std::vector<fs::path> extraRoots;
    std::unordered_map<std::string, CacheEntry> cache;
    std::unordered_map<std::string, std::shared_ptr<Template>> loading;  // being compiled now
};

// A function-local static is built on first use, so a call made during static initialisation
// elsewhere finds it ready.
ResourceState& State() {
    static ResourceState s;
    return s;
}

// Throws on an empty name, a leading '/', a backslash, or an empty or ".." part. The leading '/'
// matters because joining an absolute path onto a root discards the root.
void ValidateName(std::string_view name) {
    auto bad = [&](const char* why) {
        throw AssetError("", "", "", "", "invalid resource name \"" + std::string(name) + "\": " + why);
    };
    if (name.empty()) bad("empty");
    if (name.front() == '/') bad("names are relative to the resources folder");
    if (name.find('\\') != std::string_view::npos) bad("use '/' between folders");
    size_t start = 0;
    // The <= catches a trailing slash: for "a/" start becomes 2, equal to the size, the part is
    // empty and the name is refused. With < the loop would end first and accept it.
    while (start <= name.size()) {
        const size_t slash = name.find('/', start);
        const std::string_view part = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty()) bad("empty folder name");
        if (part == "..") bad("names cannot leave the resources folder");
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
}

// Largest raw resource (sound clips, text) read whole.
constexpr size_t kMaxBytesResource = 256u << 20;

// Turns the false-and-message result into an AssetError carrying the path, so callers deal with
// exceptions alone.
std::string ReadFile(const fs::path& path, size_t maxBytes) {
    std::string text, error;
    if (!FileAccess::ReadFile(path, maxBytes, text, error))
        throw AssetError(path.string(), "", "", "", "cannot read the file: " + error);
    return text;
}

// A template or settings asset: held to the compiler's size limit before it is read.
std::string ReadJsonFile(const fs::path& path) { return ReadFile(path, TemplateCompiler::MaxFileBytes); }

std::shared_ptr<const Template> CompileAndCache(const std::string& name, const std::string& file,
                                                const nlohmann::json& doc) {
    auto& s = State();
    auto t = std::make_shared<Template>();
    // Published before compiling, so a field that refers back to this name, directly or through
    // another template, gets this object from LoadTemplateOrLoading instead of starting a compile
    // that would recurse without end.
    s.loading[name] = t;
    try {
        TemplateCompiler::Compile(doc, name, file, *t);
    } catch (...) {
        // A leftover entry would hand the failed template to later references instead of trying
        // the file again.
        s.loading.erase(name);
        throw;
    }
    s.loading.erase(name);
    s.cache.insert_or_assign(name, CacheEntry{std::type_index(typeid(Template)), "Template", t, file, true});
    return t;
}

// The pointer aims into the map. It survives inserts and rehashing, but not the erasure of its
// entry, so use it at once and don't store it.
const CacheEntry* Cached(const std::string& name) {
    auto& c = State().cache;
    auto it = c.find(name);
    return it == c.end() ? nullptr : &it->second;
}

std::shared_ptr<const void> StoreRecord(const std::string& name, std::type_index type, const char* typeName,
                                        const fs::path& path, const nlohmann::json& doc) {
    // Decoding comes first, so a document that throws leaves the cache untouched.
    auto asset = Resources::ParseRecordAs(type, typeName, doc, path.string());
    State().cache.insert_or_assign(name, CacheEntry{type, typeName, asset, path.string(), false});
    return asset;
}

// The part of an asynchronous load that runs on a worker thread: reading and parsing.
struct Parsed {
    nlohmann::json doc;
    // Non-empty when reading or parsing failed; doc is then still null.
    std::string error;
};

// The future is held by shared_ptr because std::future is move-only, and a lambda capturing it
// directly would be too. The path is captured by value since the caller's may be gone when the
// worker runs.
std::shared_ptr<std::future<Parsed>> ParseInBackground(const fs::path& path) {
    return std::make_shared<std::future<Parsed>>(RunInBackground([path] {
        Parsed p;
        // Failures travel back as text so the callback can first check whether another load has
        // cached the name; an exception out of get() would skip that check.
        try {
            p.doc = TemplateCompiler::Parse(ReadJsonFile(path), path.string());
        } catch (const std::exception& e) {
            p.error = e.what();
        }
        return p;
    }));
}

std::string NotFound(std::string_view name) {
    return "no resource named '" + std::string(name) + "' (searched " + Resources::SearchedRootsText() + ")";
}

}  // namespace

// ---- roots ----

void Resources::SetRoot(const fs::path& dir) { State().root = dir; }

void Resources::AddRoot(const fs::path& dir) {
    auto& extra = State().extraRoots;
    // Paths are compared as written: "assets" and "./assets" count as two roots.
    if (std::find(extra.begin(), extra.end(), dir) == extra.end()) extra.push_back(dir);
}

// The cache is not touched, so assets loaded from the earlier roots are still returned by name
// until their entries are dropped. The same holds for SetRoot.
void Resources::ResetRoots() {
    State().root.reset();
    State().extraRoots.clear();
}

fs::path Resources::DefaultRoot() {
    // Searched once per process; an assets folder created after the first call goes unnoticed.
    static const fs::path found = [] {
        std::error_code ec;
        // An "assets" folder next to the binary, or up to three levels above it: the
        // source root seen from build/<preset>/tests. Higher up it would be a stranger's.
        const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        if (!ec) {
            fs::path dir = exe.parent_path();
            // For /p/build/debug/tests/app the candidates are /p/build/debug/tests/assets,
            // /p/build/debug/assets, /p/build/assets and /p/assets.
            for (int i = 0; i < 4 && !dir.empty(); ++i) {
                const fs::path candidate = dir / "assets";
                if (fs::is_directory(candidate, ec)) return candidate;
                // The parent of "/" is "/" itself, so going on would only test the same folder
                // again.
                if (dir == dir.parent_path()) break;
                dir = dir.parent_path();
            }
        }
#ifdef WOBBLE_SOURCE_DIR
        const fs::path source = fs::path(WOBBLE_SOURCE_DIR) / "assets";
        if (fs::is_directory(source, ec)) return source;
#endif
        return fs::path();
    }();
    return found;
}

std::vector<fs::path> Resources::Roots() {
    std::vector<fs::path> out;
    const auto& s = State();
    // A root that was set replaces the default instead of preceding it. An empty default is left
    // out, because a name joined to it would be looked up in the working directory.
    if (s.root) out.push_back(*s.root);
    else if (fs::path d = DefaultRoot(); !d.empty()) out.push_back(d);
    for (const auto& r : s.extraRoots) out.push_back(r);
    return out;
}

std::string Resources::SearchedRootsText() {
    std::string out;
    for (const auto& r : Roots()) out += (out.empty() ? "" : ", ") + r.string();
    return out.empty() ? "no resources folder" : out;
}

std::optional<fs::path> Resources::FindPath(std::string_view name, std::initializer_list<std::string_view> extensions) {
    ValidateName(name);
    std::error_code ec;
    // Roots are the outer loop, so an earlier root wins whatever the extension: with {"", ".txt"},
    // notes.txt in the first root beats an exact notes in the second.
    for (const auto& root : Roots())
        for (std::string_view ext : extensions) {
            // The extension is appended as text; replace_extension would turn "v1.2" into
            // "v1.json".
            fs::path candidate = root / (std::string(name) + std::string(ext));
            // With the error_code overload, a folder that cannot be examined counts as no match
            // instead of throwing.
            if (fs::is_regular_file(candidate, ec)) return candidate;
        }
    return std::nullopt;
}

// ---- templates ----

std::shared_ptr<const Template> Resources::LoadTemplate(std::string_view name) {
    ValidateName(name);
    const std::string key(name);
    // A hit never looks at the disk, so edits to the file show only after the entry is dropped.
    if (const CacheEntry* e = Cached(key)) {
        // Templates and settings share one set of names, so the entry may be a record, and casting
        // that to Template would be undefined behaviour.
        if (!e->isTemplate)
            throw AssetError(e->file, "", "", "", "'" + key + "' is a settings asset (" + e->typeName + "), not a template");
        return std::static_pointer_cast<const Template>(e->asset);
    }
    const auto path = FindPath(name, {".json"});
    if (!path) return nullptr;
    return CompileAndCache(key, path->string(), TemplateCompiler::Parse(ReadJsonFile(*path), path->string()));
}

// Looks among the templates being compiled first, so the result may still have IsComplete() false.
// Holding it is fine, but Build throws until compiling has finished.
std::shared_ptr<const Template> Resources::LoadTemplateOrLoading(std::string_view name) {
    auto& loading = State().loading;
    if (auto it = loading.find(std::string(name)); it != loading.end()) return it->second;
    return LoadTemplate(name);
}

// A malformed or missing name is reported through the returned operation, not thrown, so callers
// have one place to look for errors.
ResourceRequest<Template> Resources::LoadTemplateAsync(std::string_view name) {
    const std::string key(name);
    try {
        ValidateName(name);
    } catch (const AssetError& e) {
        const std::string error = e.what();
        return ResourceRequest<Template>(AsyncOperation::Start([error](AsyncOperation::State& st) { st.error = error; }));
    }
    // The callback calls LoadTemplate instead of capturing the asset, so if the entry is dropped
    // in between, the file is simply loaded again.
    if (Cached(key))
        return ResourceRequest<Template>(AsyncOperation::Start([key](AsyncOperation::State& st) { st.result = LoadTemplate(key); }));
    const auto path = FindPath(name, {".json"});
    if (!path) {
        const std::string error = NotFound(name);
        return ResourceRequest<Template>(AsyncOperation::Start([error](AsyncOperation::State& st) { st.error = error; }));
    }
    auto parsed = ParseInBackground(*path);
    return ResourceRequest<Template>(AsyncOperation::Start([key, file = path->string(), parsed](AsyncOperation::State& st) {
        // Blocks if the worker is not done yet. A future gives up its value once, so this must
        // stay the only get().
        Parsed p = parsed->get();
        // Two overlapping requests for "Level0" both parse the file, but the later one to finish
        // returns the first one's object, even if its own parse failed. That keeps one shared
        // instance per name.
        if (Cached(key)) {  // loaded by someone else in the meantime
            st.result = LoadTemplate(key);
            return;
        }
        if (!p.error.empty()) {
            st.error = p.error;
            return;
        }
        st.result = CompileAndCache(key, file, p.doc);
    }));
}

// ---- settings records ----

std::shared_ptr<const void> Resources::ParseRecordAs(std::type_index type, const char* typeName,
                                                     const nlohmann::json& doc, const std::string& file) {
    ReadContext ctx(file);
    const TypeInfo* info = TypeRegistry::Instance().Find(type);
    // The checks here lean on Fail and WrongType not returning: info is dereferenced right after
    // this one.
    if (!info || info->isComponent)
        ctx.Fail(std::string("record type '") + typeName + "' is not registered (ENGINE_REGISTER_RECORD missing)");
    if (!doc.is_object()) ctx.WrongType("a settings object {\"type\": \"" + info->name + "\", \"fields\": {...}}", doc);
    if (!doc.contains("type")) {
        // These keys mark a template file, so that mix-up gets its own message before the general
        // one.
        if (doc.contains("components") || doc.contains("children") || doc.contains("template") || doc.contains("name"))
            ctx.Fail("this is a template, not a settings asset of type '" + info->name + "'");
        ctx.Fail("a settings asset needs \"type\": \"" + info->name + "\" and \"fields\": {...}");
    }
    for (const auto& [key, value] : doc.items())
        if (key != "type" && key != "fields") ctx.Fail("unknown key \"" + key + "\" in a settings asset (keys: type, fields)");
    const auto& t = doc["type"];
    if (!t.is_string()) {
        // Must be a named object: a temporary would be destroyed before WrongType runs.
        auto f = ctx.Field("type");
        ctx.WrongType("a type name", t);
    }
    if (t.get<std::string>() != info->name)
        ctx.Fail("the file holds a '" + t.get<std::string>() + "', asked for a '" + info->name + "'");
    // A void pointer has no destructor to run, so destroy is passed as the deleter. It also frees
    // the instance if reading a field throws.
    std::shared_ptr<void> instance(info->create(), info->destroy);
    // Without "fields" the instance keeps the values create() gave it.
    if (auto it = doc.find("fields"); it != doc.end()) {
        ctx.SetComponent("");
        ReadRecordFields(*info, instance.get(), *it, ctx);
    }
    return instance;
}

// Null means there is no such file; a name cached under another type throws. The type_index must
// match exactly, so asking for a base class of the cached record is refused too.
std::shared_ptr<const void> Resources::LoadRecord(std::type_index type, const char* typeName, std::string_view name) {
    ValidateName(name);
    const std::string key(name);
    if (const CacheEntry* e = Cached(key)) {
        if (e->type != type)
            throw AssetError(e->file, "", "", "", "'" + key + "' is a " + e->typeName + ", not a " + typeName);
        return e->asset;
    }
    const auto path = FindPath(name, {".json"});
    if (!path) return nullptr;
    return StoreRecord(key, type, typeName, *path, TemplateCompiler::Parse(ReadJsonFile(*path), path->string()));
}

AsyncOperation Resources::LoadRecordAsync(std::type_index type, const char* typeName, std::string_view name) {
    const std::string key(name);
    // Copied because the callback runs later, when the caller's character pointer may no longer be
    // valid.
    const std::string tn = typeName;
    try {
        ValidateName(name);
    } catch (const AssetError& e) {
        const std::string error = e.what();
        return AsyncOperation::Start([error](AsyncOperation::State& st) { st.error = error; });
    }
    // Used both when the name is cached now and when it turns up cached later. Going through
    // LoadRecord repeats its type check, so an entry of another type still raises the mismatch.
    auto again = [key, type, tn](AsyncOperation::State& st) { st.result = LoadRecord(type, tn.c_str(), key); };
    if (Cached(key)) return AsyncOperation::Start(again);
    const auto path = FindPath(name, {".json"});
    if (!path) {
        const std::string error = NotFound(name);
        return AsyncOperation::Start([error](AsyncOperation::State& st) { st.error = error; });
    }
    auto parsed = ParseInBackground(*path);
    return AsyncOperation::Start([key, type, tn, path = *path, parsed, again](AsyncOperation::State& st) {
        Parsed p = parsed->get();
        if (Cached(key)) return again(st);
        if (!p.error.empty()) {
            st.error = p.error;
            return;
        }
        st.result = StoreRecord(key, type, tn.c_str(), path, p.doc);
    });
}

// ---- text and bytes ----

std::optional<std::string> Resources::LoadText(std::string_view name) {
    // The empty extension comes first, so within a root "notes.txt" finds that very file before
    // "notes.txt.txt" is tried.
    const auto path = FindPath(name, {"", ".txt", ".md", ".json", ".csv"});
    if (!path) return std::nullopt;
    return ReadFile(*path, kMaxBytesResource);
}

std::optional<ResourceBytes> Resources::LoadBytes(std::string_view name, std::initializer_list<std::string_view> extensions) {
    const auto path = FindPath(name, extensions);
    if (!path) return std::nullopt;
    // The contents are read as a string and then copied, so both copies are in memory until the
    // return.
    const std::string raw = ReadFile(*path, kMaxBytesResource);
    return ResourceBytes{*path, std::vector<uint8_t>(raw.begin(), raw.end())};
}

// The extensions are used up before the worker starts, because an initializer_list does not own
// its array; the worker gets only the resolved path.
ResourceRequest<ResourceBytes> Resources::LoadBytesAsync(std::string_view name,
                                                         std::initializer_list<std::string_view> extensions) {
    std::optional<fs::path> path;
    std::string error;
    try {
        path = FindPath(name, extensions);
        if (!path) error = NotFound(name);
    } catch (const AssetError& e) {
        error = e.what();
    }
    if (!path) return ResourceRequest<ResourceBytes>(AsyncOperation::Start([error](AsyncOperation::State& st) { st.error = error; }));
    // Works on its own copy of the path and leaves State() alone, as code off the main thread
    // must.
    auto bytes = std::make_shared<std::future<std::shared_ptr<ResourceBytes>>>(RunInBackground([p = *path] {
        const std::string raw = ReadFile(p, kMaxBytesResource);
        return std::make_shared<ResourceBytes>(ResourceBytes{p, std::vector<uint8_t>(raw.begin(), raw.end())});
    }));
    return ResourceRequest<ResourceBytes>(
        AsyncOperation::Start([bytes](AsyncOperation::State& st) { st.result = bytes->get(); }));
}

// ---- cache ----

AsyncOperation Resources::UnloadUnusedAssets() {
    return AsyncOperation::Start([](AsyncOperation::State&) {
        auto& cache = State().cache;
        // Dropping a template can release the settings it held; go round until nothing moves.
        bool dropped = true;
        // Say settings S are held only by template T. If S is visited first its count is 2 and it
        // stays; then T goes, S falls to 1, and the next round removes it. A round that drops
        // nothing ends the loop.
        while (dropped) {
            dropped = false;
            for (auto it = cache.begin(); it != cache.end();) {
                if (it->second.asset.use_count() == 1) {
                    // Erasing invalidates the iterator, so the walk continues from the one erase
                    // returns.
                    it = cache.erase(it);
                    dropped = true;
                } else {
                    ++it;
                }
            }
        }
    });
}

// Text and bytes are never reported as loaded, since they don't enter the cache.
bool Resources::IsLoaded(std::string_view name) { return Cached(std::string(name)) != nullptr; }

int Resources::LoadedCount() { return static_cast<int>(State().cache.size()); }

// A later load of the same name makes a new object, distinct from the one earlier holders keep.
void Resources::ClearCache() { State().cache.clear(); }

// A linear search by address, since the cache is indexed by name only; its cost grows with the
// number of cached assets.
std::string Resources::NameOf(const void* asset) {
    for (const auto& [name, e] : State().cache)
        if (e.asset.get() == asset) return name;
    return {};
}

// ---- asset references in fields (FieldCodec.h) ----

namespace detail {

// Here a missing asset is an error, whereas LoadRecord returns null. Failures are raised again
// through ctx, with the inner message appended, so they are reported in the context of the
// referring document.
std::shared_ptr<const void> LoadRecordAsset(std::type_index type, const char* typeName, const std::string& name,
                                            ReadContext& ctx) {
    std::shared_ptr<const void> asset;
    try {
        asset = Resources::LoadRecord(type, typeName, name);
    } catch (const AssetError& e) {
        ctx.Fail(std::string(typeName) + " asset '" + name + "' cannot be used: " + e.what());
    }
    if (!asset) ctx.Fail(std::string("no ") + typeName + " asset named '" + name + "' (searched " +
                         Resources::SearchedRootsText() + ")");
    return asset;
}

std::shared_ptr<const Template> LoadTemplateAsset(const std::string& name, ReadContext& ctx) {
    std::shared_ptr<const Template> t;
    try {
        // The template may still be compiling when references form a cycle, so the caller should
        // keep the pointer and not instantiate it yet.
        t = Resources::LoadTemplateOrLoading(name);
    } catch (const AssetError& e) {
        ctx.Fail("template '" + name + "' cannot be used: " + e.what());
    }
    if (!t) ctx.Fail("no template named '" + name + "' (searched " + Resources::SearchedRootsText() + ")");
    return t;
}

std::string AssetNameOf(const void* asset) { return Resources::NameOf(asset); }

}  // namespace detail

}  // namespace engine
