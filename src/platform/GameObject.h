#pragma once
// A node of the scene tree: name, tag, active flag, transform and components.
#include <memory>
#include <string>
#include <vector>

#include "Component.h"
#include "Transform.h"

class GameObject;
class Scene;

// Told when an object may have moved (it or an ancestor), been activated or deactivated, or had
// a collider changed, so a subsystem can update just what changed instead of walking everything.
class ObjectWatcher {
public:
    virtual void ObjectChanged(GameObject& object) = 0;

protected:
    ~ObjectWatcher() = default;
};

class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& Name() const { return name_; }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    // Path from the scene root, "HUD/Controls".
    std::string Path() const;

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }
    Scene& GetScene() const { return scene_; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    // Activating runs OnEnable (and creation, the first time) of the subtree's behaviours;
    // deactivating runs OnDisable and stops the sequences they started.
    void SetActive(bool active);
    // Counts changes of any object's ActiveInHierarchy (every scene): unchanged, nothing was
    // activated or deactivated, so per-object work that depends on it can wait.
    static uint64_t ActivityChanges() { return activityChanges_; }
    // Counts objects made or dropped and components added (every scene): unchanged, a list of
    // a scene's components made since still holds.
    static uint64_t StructureChanges() { return structureChanges_; }

    // One watcher per object (the physics, on objects with colliders); nullptr for none.
    void SetWatcher(ObjectWatcher* w) { watcher_ = w; }
    ObjectWatcher* Watcher() const { return watcher_; }
    void NoteChanged() {
        if (watcher_) watcher_->ObjectChanged(*this);
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren() const {
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.Children())
            if (auto* t = child->Object().GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Used by the loader and tests; the game logic never adds components.
    Component& AddComponent(std::unique_ptr<Component> c, const char* typeName);

private:
    friend class Transform;
    void RefreshActiveInHierarchy(bool parentActive);

    Scene& scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    ObjectWatcher* watcher_ = nullptr;
    static inline uint64_t activityChanges_ = 0;
    static inline uint64_t structureChanges_ = 0;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};
