/*
 * Owns a scene's objects and drives their behaviours through the frame. Activate lists the
 * behaviours once, enables and starts them; after that FixedUpdate and Update first start whatever
 * has become due, then hand over to RunHook. RunHook visits only the behaviours known to be
 * runnable for as long as HookStamp stands still. Discard, which the destructor also runs, drops
 * calls and sequences before the objects they may refer to.
 */
#include "Scene.h"


Scene::Scene(std::string name, const Services& services)
    : name_(std::move(name)), services_(services), scheduler_(*services.time) {}

Scene::~Scene() { Discard(); }

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& o = *objects_.back();
    if (parent) o.GetTransform().SetParent(&parent->GetTransform(), false);
    return o;
}

// Only parentless objects match the first name. A root that lacks the rest of the path does not
// end the search, so a later root of the same name still gets its turn.
GameObject* Scene::Find(const std::string& path) const {
    if (path.empty()) return nullptr;
    const size_t slash = path.find('/');
    const std::string root = path.substr(0, slash);
    for (auto& o : objects_) {
        if (o->GetTransform().Parent() || o->Name() != root) continue;
        if (slash == std::string::npos) return o.get();
        if (Transform* t = o->GetTransform().Find(path.substr(slash + 1))) return &t->Object();
    }
    return nullptr;
}

void Scene::RecordReference(const Component* c, const std::string& field, std::vector<GameObject*> targets) {
    references_[c][field] = std::move(targets);
}

const std::vector<GameObject*>* Scene::ReferenceOf(const Component* c, const std::string& field) const {
    auto it = references_.find(c);
    if (it == references_.end()) return nullptr;
    auto f = it->second.find(field);
    return f == it->second.end() ? nullptr : &f->second;
}

void Scene::Activate() {
    behaviours_ = FindAll<Behaviour>();
    for (HookList* l : {&fixedUpdaters_, &updaters_, &lateUpdaters_}) *l = HookList{behaviours_, {}, 0, false};
    live_ = true;
    for (Behaviour* b : behaviours_)
        if (b->IsActiveAndEnabled()) b->OnEnable();
    pendingStart_ = true;
    StartPending();
}

void Scene::StartPending() {
    // Creation may activate further objects; go round until nothing new is due.
    for (int round = 0; pendingStart_ && round < 64; ++round) {
        // Cleared before the pass, so that an activation noted by a Start below asks for another
        // round. After 64 rounds a flag still set waits for the next FixedUpdate or Update.
        pendingStart_ = false;
        for (size_t i = 0; i < behaviours_.size(); ++i) {
            Behaviour* b = behaviours_[i];
            if (b->started_ || !b->IsActiveAndEnabled()) continue;
            // Set before the call, so a nested pass cannot start it twice.
            b->started_ = true;
            ++starts_;
            b->Start();
        }
    }
}

uint64_t Scene::HookStamp() const {
    // Each count only grows, so the sum changes whenever one does.
    return starts_ + GameObject::ActivityChanges() + Behaviour::EnableChanges();
}

void Scene::RunHook(HookList& list, void (Behaviour::*hook)(), unsigned char bit) {
    bool dropped = false;
    const auto run = [&](Behaviour* b) {
        if (!b->started_ || !b->IsActiveAndEnabled()) return;
        (b->*hook)();
        dropped = dropped || (b->unusedHooks_ & bit);
    };
    const uint64_t stamp = HookStamp();
    // Once something starts or is switched, the rest of the pass looks at every one, in order.
    size_t from = 0;
    if (list.listed && list.stamp == stamp) {
        from = list.all.size();
        for (size_t i : list.live) {
            run(list.all[i]);
            if (HookStamp() != stamp) {
                // Go on in the full list just behind this one: with live 0, 3, 5 and a change made
                // by 3, the pass looks at 4 and 5, and 5 still runs once.
                from = i + 1;
                break;
            }
        }
    }
    const bool whole = from < list.all.size() || !list.listed || HookStamp() != stamp;
    for (size_t i = from; i < list.all.size(); ++i) run(list.all[i]);  // by index: a hook may load objects, never behaviours
    // Erasing shifts the indices kept in live, which is why a drop forces the rebuild below.
    if (dropped) std::erase_if(list.all, [bit](const Behaviour* b) { return (b->unusedHooks_ & bit) != 0; });
    if (whole || dropped || HookStamp() != stamp) {
        list.live.clear();
        for (size_t i = 0; i < list.all.size(); ++i)
            if (list.all[i]->started_ && list.all[i]->IsActiveAndEnabled()) list.live.push_back(i);
        list.listed = true;
    }
    list.stamp = HookStamp();
}

void Scene::FixedUpdate() {
    StartPending();
    RunHook(fixedUpdaters_, &Behaviour::FixedUpdate, Behaviour::FIXED_UPDATE);
}

void Scene::Update() {
    StartPending();
    RunHook(updaters_, &Behaviour::Update, Behaviour::UPDATE);
}

// Starts nothing itself: a behaviour activated during Update is skipped here until a later step
// has started it.
void Scene::LateUpdate() { RunHook(lateUpdaters_, &Behaviour::LateUpdate, Behaviour::LATE_UPDATE); }

void Scene::Discard() {
    live_ = false;
    scheduler_.Clear();
    behaviours_.clear();
    for (HookList* l : {&fixedUpdaters_, &updaters_, &lateUpdaters_}) *l = HookList{};
    references_.clear();
    // Children before parents, so no transform outlives its parent's list.
    while (!objects_.empty()) objects_.pop_back();
    listed_.clear();
}
