#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// Every hook call goes through here: an exception in one component is logged with
// the component as context and the frame goes on. Nothing thrown by game code may
// leave a frame phase, whatever its type.
template <class F>
void Guarded(Component* c, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Exception(e, c);
    } catch (...) {
        Log::Error("a hook threw something that is not a std::exception", c);
    }
}

// First active object named name below t, depth first in child order (t excluded).
Transform* FindActiveBelow(const Transform* t, const std::string& name) {
    for (Transform* c : t->Children()) {
        if (!c->gameObject()->ActiveInHierarchy()) continue;
        if (c->Name() == name) return c;
        if (Transform* found = FindActiveBelow(c, name)) return found;
    }
    return nullptr;
}

}  // namespace

Scene::Scene(std::string name) : _name(std::move(name)) {
    if (_active == nullptr) _active = this;
}

Scene::~Scene() {
    // Tear down every root so that components see OnDisable/OnDestroy in order. What the
    // teardown hooks make is built under a scope that never closes: it never wakes, so
    // it cannot spawn in turn, and it goes with the rest.
    ++_constructionDepth;
    _routines.StopAll(nullptr);
    while (!_roots.empty()) DestroyObjectTree(_roots.back()->gameObject());
    _systemOrder.clear();
    _systems.clear();
    if (_active == this) _active = nullptr;
}

GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
    if (parent) {
        const GameObject* p = parent->gameObject();
        if (p->scene() != this) {
            ENGINE_ASSERT(false, "Cannot create '" + name + "' under '" + p->Name() +
                                     "' of another scene; it is made at the root");
            parent = nullptr;
        } else if (p->_destroying) {
            ENGINE_ASSERT(false, "Cannot create '" + name + "' under '" + p->Name() +
                                     "' while it is being destroyed; it is made at the root");
            parent = nullptr;
        }
    }
    auto owned = std::unique_ptr<GameObject>(new GameObject(this, std::move(name)));
    GameObject* go = owned.get();
    go->_objectIndex = _objects.size();
    _objects.push_back(std::move(owned));
    go->_activeInHierarchy = parent ? parent->gameObject()->ActiveInHierarchy() : true;
    go->AddComponent<Transform>();
    if (parent) {
        go->_transform->_parent = parent;
        parent->_children.push_back(go->_transform);
    } else {
        _roots.push_back(go->_transform);
    }
    return go;
}

void Scene::AddRoot(Transform* t) { _roots.push_back(t); }

void Scene::RemoveRoot(Transform* t) {
    // From the back: what goes first is mostly what came last (spawned objects).
    auto it = std::find(_roots.rbegin(), _roots.rend(), t);
    if (it != _roots.rend()) _roots.erase(std::next(it).base());
}

void Scene::SetRootIndex(Transform* t, int index) {
    auto it = std::find(_roots.begin(), _roots.end(), t);
    if (it == _roots.end()) return;
    _roots.erase(it);
    index = std::clamp(index, 0, static_cast<int>(_roots.size()));
    _roots.insert(_roots.begin() + index, t);
}

GameObject* Scene::Find(const std::string& nameOrPath) const {
    if (nameOrPath.empty()) return nullptr;
    const size_t slash = nameOrPath.find('/');
    const std::string head = nameOrPath.substr(0, slash);
    for (Transform* r : _roots) {
        if (!r->gameObject()->ActiveInHierarchy()) continue;
        if (slash == std::string::npos) {
            // Skip inactive subtrees while searching, so that an inactive namesake met
            // first does not hide an active one.
            if (r->Name() == head) return r->gameObject();
            if (Transform* t = FindActiveBelow(r, head)) return t->gameObject();
        } else if (r->Name() == head) {
            if (Transform* t = r->Find(nameOrPath.substr(slash + 1)); t && t->gameObject()->ActiveInHierarchy())
                return t->gameObject();
        }
    }
    return nullptr;
}

void Scene::OnComponentAdded(Component* c) {
    c->_sequence = _nextSequence++;
    if (dynamic_cast<Transform*>(c) == nullptr) {
        c->_executionOrder = c->ExecutionOrder();
        c->_addedSlot = static_cast<int>(_added.size());
        _added.push_back(c);
        _orderDirty = true;
    }
    if (_constructionDepth > 0) {
        // Awoken when the outermost construction scope closes.
        c->_awaitingConstruction = true;
        _constructed.emplace_back(c);
        return;
    }
    RefreshComponent(c);
}

void Scene::EndConstruction() {
    if (--_constructionDepth > 0) return;
    std::vector<Ref<Component>> pending;
    pending.swap(_constructed);
    // The objects concerned, in hierarchy order: sorted by their path of sibling indices
    // from the root (creation order is not hierarchy order once siblings are reordered or
    // objects re-parented).
    struct Built {
        std::vector<int> path;
        Ref<GameObject> object;
    };
    std::vector<Built> built;
    // A root's place among many roots is a linear search: look it up once per root.
    std::vector<std::pair<const Transform*, int>> rootIndex;
    for (auto& ref : pending) {
        Component* c = ref.Get();
        if (!c || c->_gameObject->_wakeListed) continue;
        c->_gameObject->_wakeListed = true;
        Built b{{}, Ref<GameObject>(c->_gameObject)};
        const Transform* t = c->_gameObject->_transform;
        for (; t->Parent(); t = t->Parent()) b.path.push_back(t->GetSiblingIndex());
        auto known = std::find_if(rootIndex.begin(), rootIndex.end(), [t](const auto& r) { return r.first == t; });
        if (known == rootIndex.end()) known = rootIndex.insert(rootIndex.end(), {t, t->GetSiblingIndex()});
        b.path.push_back(known->second);
        std::reverse(b.path.begin(), b.path.end());
        built.push_back(std::move(b));
    }
    for (auto& b : built) b.object->_wakeListed = false;
    std::stable_sort(built.begin(), built.end(), [](const Built& a, const Built& b) { return a.path < b.path; });
    for (auto& b : built) {
        GameObject* go = b.object.Get();
        if (!go) continue;
        // Index loop: hooks may add components to this object.
        for (size_t i = 0; i < go->_components.size(); ++i) {
            Component* c = go->_components[i].get();
            if (!c->_awaitingConstruction) continue;
            c->_awaitingConstruction = false;
            RefreshComponent(c);
        }
    }
}

void Scene::RefreshComponent(Component* c) {
    if (!c || c->_destroying || c->_awaitingConstruction) return;
    GameObject* go = c->_gameObject;
    if (go->ActiveInHierarchy() && !c->_awoken) {
        c->_awoken = true;
        Guarded(c, [c] { c->Awake(); });
    }
    // Awake may have switched the object or the component; decide on the state after it.
    const bool should = go->ActiveInHierarchy() && c->IsEnabledSelf() && !c->_destroying;
    if (should && !c->_enabledCalled) {
        c->_enabledCalled = true;
        Guarded(c, [c] { c->OnEnable(); });
        if (!c->_started && !c->_startQueued && dynamic_cast<Transform*>(c) == nullptr) {
            c->_startQueued = true;
            _pendingStart.emplace_back(c);
        }
    } else if (!should && c->_enabledCalled) {
        c->_enabledCalled = false;
        Guarded(c, [c] { c->OnDisable(); });
    }
}

bool Scene::RunsBefore(const Component* a, const Component* b) {
    return a->_executionOrder != b->_executionOrder ? a->_executionOrder < b->_executionOrder
                                                    : a->_sequence < b->_sequence;
}

void Scene::SortIfNeeded() {
    // Never under a running pass: it reads _ordered by index.
    if (!_orderDirty || _iterating > 0) return;
    _orderDirty = false;
    CompactOrder();
    if (_added.empty()) return;
    // The order is kept sorted: sort the few newcomers and merge them in (a frame that
    // spawns one object must not pay for sorting the whole scene).
    std::sort(_added.begin(), _added.end(), RunsBefore);
    const auto mid = static_cast<std::ptrdiff_t>(_ordered.size());
    _ordered.insert(_ordered.end(), _added.begin(), _added.end());
    for (Component* c : _added) c->_addedSlot = -1;
    _added.clear();
    std::inplace_merge(_ordered.begin(), _ordered.begin() + mid, _ordered.end(), RunsBefore);
    for (size_t i = 0; i < _ordered.size(); ++i) _ordered[i]->_orderSlot = static_cast<int>(i);
}

void Scene::CompactOrder() {
    if (!_hasNullSlots || _iterating > 0) return;
    _hasNullSlots = false;
    std::erase(_ordered, nullptr);
    std::erase(_added, nullptr);
    for (size_t i = 0; i < _ordered.size(); ++i) _ordered[i]->_orderSlot = static_cast<int>(i);
    for (size_t i = 0; i < _added.size(); ++i) _added[i]->_addedSlot = static_cast<int>(i);
}

void Scene::Unlink(Component* c) {
    if (c->_orderSlot >= 0) _ordered[static_cast<size_t>(c->_orderSlot)] = nullptr;
    if (c->_addedSlot >= 0) _added[static_cast<size_t>(c->_addedSlot)] = nullptr;
    c->_orderSlot = c->_addedSlot = -1;
    _hasNullSlots = true;
}

void Scene::ReleaseObject(GameObject* go) {
    // Swap with the last and pop: the list only owns, its order means nothing.
    const size_t i = go->_objectIndex;
    std::unique_ptr<GameObject> dying = std::move(_objects[i]);
    if (i + 1 != _objects.size()) {
        _objects[i] = std::move(_objects.back());
        _objects[i]->_objectIndex = i;
    }
    _objects.pop_back();
}

std::vector<Component*> Scene::OrderedComponents() {
    SortIfNeeded();
    std::vector<Component*> out;
    for (Component* c : _ordered)
        if (c) out.push_back(c);
    return out;
}

template <class F>
void Scene::ForEachEnabled(F&& f) {
    SortIfNeeded();
    // Components added during this pass wait in _added for the next pass.
    ++_iterating;
    const size_t n = _ordered.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = _ordered[i];
        if (c == nullptr || !c->_enabledCalled || !c->_started) continue;
        Guarded(c, [&] { f(c); });
    }
    --_iterating;
}

void Scene::RunPendingStarts() {
    while (!_pendingStart.empty()) {
        std::vector<Ref<Component>> batch;
        batch.swap(_pendingStart);
        std::stable_sort(batch.begin(), batch.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
            const Component* ca = a.Get();
            const Component* cb = b.Get();
            if (!ca || !cb) return ca != nullptr && cb == nullptr;
            return RunsBefore(ca, cb);
        });
        for (auto& ref : batch) {
            Component* c = ref.Get();
            if (!c) continue;
            c->_startQueued = false;
            if (!c->_enabledCalled || c->_started || c->_destroying) continue;
            c->_started = true;
            Guarded(c, [c] { c->Start(); });
        }
    }
}

void Scene::FixedStep() {
    RunPendingStarts();
    TimeControl::BeginFixedStep();
    ForEachEnabled([](Component* c) { c->FixedUpdate(); });
    for (SceneSystem* s : _systemOrder) s->AfterFixedUpdate(*this);
    TimeControl::EndFixedStep();
}

void Scene::Update() {
    for (SceneSystem* s : _systemOrder) s->BeforeUpdate(*this);
    RunPendingStarts();
    ForEachEnabled([](Component* c) { c->Update(); });
    _routines.Tick();
    ProcessInvokes();
}

void Scene::LateUpdate() {
    ForEachEnabled([](Component* c) { c->LateUpdate(); });
    for (SceneSystem* s : _systemOrder) s->AfterLateUpdate(*this);
}

void Scene::OnGUI() {
    ForEachEnabled([](Component* c) { c->OnGUI(); });
}

void Scene::StepFrameNoPhysics() {
    Update();
    LateUpdate();
    OnGUI();
    EndFrame();
}

void Scene::AddInvoke(Component* owner, const std::string& name, float delay, std::function<void()> fn, float repeat) {
    _invokes.push_back({Ref<Component>(owner), name, Time::TimeSinceStart() + std::max(0.0f, delay), repeat, std::move(fn)});
}

void Scene::CancelInvoke(const Component* owner, const std::string* name) {
    for (auto& e : _invokes)
        if (e.owner.Get() == owner && (name == nullptr || e.name == *name)) e.cancelled = true;
}

bool Scene::IsInvoking(const Component* owner, const std::string& name) const {
    for (const auto& e : _invokes)
        if (!e.cancelled && e.owner.Get() == owner && e.name == name) return true;
    return false;
}

void Scene::ProcessInvokes() {
    const float now = Time::TimeSinceStart();
    const size_t n = _invokes.size();  // calls may add invokes; those wait a frame
    for (size_t i = 0; i < n; ++i) {
        if (_invokes[i].cancelled) continue;
        Component* owner = _invokes[i].owner.Get();
        if (!owner || owner->_destroying) {
            _invokes[i].cancelled = true;
            continue;
        }
        if (now < _invokes[i].time) continue;
        auto fn = _invokes[i].fn;  // the call may reallocate the list
        if (_invokes[i].repeat > 0.0f) _invokes[i].time += _invokes[i].repeat;
        else _invokes[i].cancelled = true;
        Guarded(owner, fn);
    }
    std::erase_if(_invokes, [](const InvokeEntry& e) { return e.cancelled; });
}

void Scene::RequestDestroy(Object* target, float delaySeconds) {
    if (auto* c = dynamic_cast<Component*>(target); c && dynamic_cast<Transform*>(c)) {
        Log::Error("A Transform cannot be destroyed; destroy its game object '" + c->Name() + "' instead", c);
        return;
    }
    if (delaySeconds > 0.0f) {
        _delayedDestroys.push_back({Ref<Object>(target), Time::TimeSinceStart() + delaySeconds});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(target)) {
        if (go->_destroyRequested || go->_destroying) return;
        go->_destroyRequested = true;
    } else if (auto* c = dynamic_cast<Component*>(target)) {
        if (c->_destroyRequested || c->_destroying) return;
        c->_destroyRequested = true;
    }
    _destroyQueue.emplace_back(target);
}

void Scene::ProcessDelayedDestroys() {
    if (_delayedDestroys.empty()) return;
    const float now = Time::TimeSinceStart();
    std::vector<DelayedDestroy> due;
    std::erase_if(_delayedDestroys, [&](const DelayedDestroy& d) {
        if (!d.target) return true;
        if (now >= d.time) {
            due.push_back(d);
            return true;
        }
        return false;
    });
    for (auto& d : due)
        if (Object* o = d.target.Get()) RequestDestroy(o, 0.0f);
}

void Scene::EndFrame() {
    ProcessDelayedDestroys();
    // OnDestroy may destroy more; loop until nothing is queued.
    while (!_destroyQueue.empty()) {
        std::vector<Ref<Object>> batch;
        batch.swap(_destroyQueue);
        for (auto& ref : batch)
            if (Object* o = ref.Get()) DestroyNow(o);
    }
    CompactOrder();
    // Components destroyed before their Start leave dead entries; a scene that runs no
    // Update (tools) would otherwise collect them.
    std::erase_if(_pendingStart, [](const Ref<Component>& r) { return !r; });
    _routines.EndFrame();
}

void Scene::DestroyNow(Object* target) {
    // A target whose teardown has begun is left to it: a teardown hook that destroys part
    // of its own tree at once must not free what the teardown still walks.
    if (auto* go = dynamic_cast<GameObject*>(target)) {
        if (!go->_destroying) DestroyObjectTree(go);
    } else if (auto* c = dynamic_cast<Component*>(target)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("A Transform cannot be destroyed; destroy its game object '" + c->Name() + "' instead", c);
            return;
        }
        if (!c->_destroying) DestroyComponent(c);
    }
}

void Scene::DestroyComponent(Component* c) {
    GameObject* go = c->_gameObject;
    c->_destroyRequested = true;
    c->_destroying = true;
    _routines.StopAll(c);
    if (c->_enabledCalled) {
        c->_enabledCalled = false;
        Guarded(c, [c] { c->OnDisable(); });
    }
    if (c->_awoken) Guarded(c, [c] { c->OnDestroy(); });
    Unlink(c);
    auto& comps = go->_components;
    auto it = std::find_if(comps.begin(), comps.end(), [c](const auto& p) { return p.get() == c; });
    if (it == comps.end()) return;
    std::unique_ptr<Component> dead = std::move(*it);
    comps.erase(it);
    go->ComponentsChanged();
    dead.reset();  // deletes c, with the list already without it
    go->ComponentsChanged();
}

void Scene::DestroyObjectTree(GameObject* root) {
    // The whole subtree, parents first.
    std::vector<GameObject*> tree;
    root->VisitPreOrder(true, [&](const GameObject* g) {
        tree.push_back(const_cast<GameObject*>(g));
        return true;
    });
    // From here on the tree keeps its shape: no re-parenting into or out of it, no new
    // components or children, and destroying any part of it again is left to this call.
    for (GameObject* go : tree) {
        go->_destroyRequested = true;
        go->_destroying = true;
        for (auto& c : go->_components) {
            c->_destroyRequested = true;
            c->_destroying = true;
            _routines.StopAll(c.get());
        }
    }
    // Disable everything first, then destroy: OnDestroy never sees a half-enabled tree.
    for (GameObject* go : tree)
        for (size_t i = 0; i < go->_components.size(); ++i) {
            Component* c = go->_components[i].get();
            if (c->_enabledCalled) {
                c->_enabledCalled = false;
                Guarded(c, [c] { c->OnDisable(); });
            }
        }
    for (GameObject* go : tree)
        for (size_t i = 0; i < go->_components.size(); ++i) {
            Component* c = go->_components[i].get();
            if (c->_awoken) Guarded(c, [c] { c->OnDestroy(); });
        }
    for (SceneSystem* s : _systemOrder)
        for (GameObject* go : tree) s->OnObjectDestroyed(*this, go);

    // Unlink from the scene's lists.
    for (GameObject* go : tree)
        for (auto& c : go->_components) Unlink(c.get());
    root->_transform->DetachFromParent();
    // Children go first so no object outlives its parent's components.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        (*it)->ComponentsChanged();
        (*it)->_components.clear();
        (*it)->ComponentsChanged();
    }
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) ReleaseObject(*it);
}

}  // namespace engine
