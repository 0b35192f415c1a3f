#pragma once
// One loaded scene: its objects in scene order, their behaviours, its scheduler and the services.
// Discarding a scene drops every object with its pending delayed calls and sequences.
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "Behaviour.h"
#include "GameObject.h"
#include "Scheduler.h"
#include "Services.h"

class Camera;

class Scene {
public:
    Scene(std::string name, const Services& services);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    const Services& GetServices() const { return services_; }
    Scheduler& GetScheduler() { return scheduler_; }

    // Objects are created by the loader (and tests), in scene order.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }
    // Object by path from the scene root, "HUD/Controls"; nullptr when there is none.
    GameObject* Find(const std::string& path) const;

    // Every component of type T, in scene order. Listed once while no object or component is
    // made or dropped: the renderer and the sound ask for some every frame.
    template <class T>
    std::vector<T*> FindAll() const {
        Listed& l = listed_[std::type_index(typeid(T))];
        if (!l.list || l.stamp != GameObject::StructureChanges()) {
            auto list = std::make_shared<std::vector<T*>>();
            for (auto& o : objects_)
                for (auto& c : o->Components())
                    if (auto* t = dynamic_cast<T*>(c.get())) list->push_back(t);
            l = {GameObject::StructureChanges(), std::move(list)};
        }
        return *static_cast<const std::vector<T*>*>(l.list.get());  // a copy: a caller may make objects meanwhile
    }
    template <class T>
    T* FindFirst() const {
        for (auto& o : objects_)
            for (auto& c : o->Components())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // The enabled camera on an active object with the highest depth.
    Camera* MainCamera() const;

    // What each reference field of a component pointed to in the scene data (for scripts' @Type.Field).
    void RecordReference(const Component* c, const std::string& field, std::vector<GameObject*> targets);
    const std::vector<GameObject*>* ReferenceOf(const Component* c, const std::string& field) const;

    // Loop steps, in the order the engine calls them.
    void Activate();      // OnEnable then creation of every active behaviour, in scene order
    bool IsLive() const { return live_; }
    void FixedUpdate();
    void Update();
    void LateUpdate();
    void Discard();       // drops calls and sequences, then everything else

    // Behaviours whose creation is due (object activated after the scene started).
    void NoteActivation() { pendingStart_ = true; }
    const std::vector<Behaviour*>& Behaviours() const { return behaviours_; }

private:
    // Those whose class may use one frame hook, in scene order: the rest are dropped once seen.
    // live holds the indices of the ones that could run at the last pass; while nothing has
    // started, been (de)activated or switched since (stamp), only they need a look.
    struct HookList {
        std::vector<Behaviour*> all;
        std::vector<size_t> live;
        uint64_t stamp = 0;
        bool listed = false;
    };

    void StartPending();
    // Calls a frame hook on every started, active and enabled behaviour that may use it.
    void RunHook(HookList& list, void (Behaviour::*hook)(), unsigned char bit);
    // Changes whenever a behaviour may have begun or ceased to run its frame hooks.
    uint64_t HookStamp() const;

    std::string name_;
    Services services_;
    Scheduler scheduler_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Behaviour*> behaviours_;  // scene order, built on Activate
    HookList fixedUpdaters_, updaters_, lateUpdaters_;
    uint64_t starts_ = 0;  // behaviours started
    std::unordered_map<const Component*, std::map<std::string, std::vector<GameObject*>>> references_;
    struct Listed {
        uint64_t stamp = 0;          // GameObject::StructureChanges() when listed
        std::shared_ptr<void> list;  // std::vector<T*>
    };
    mutable std::unordered_map<std::type_index, Listed> listed_;  // FindAll's, by T
    bool live_ = false;
    bool pendingStart_ = false;
};
