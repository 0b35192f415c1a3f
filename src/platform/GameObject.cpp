/*
 * Builds scene-tree nodes and carries activation changes down the tree. An object counts as active
 * only while its own flag and its parent's result are both true. SetActive changes the flag, then
 * the refresh runs the hooks and recurses into the children.
 */
#include "GameObject.h"

#include "Behaviour.h"
#include "Scene.h"

GameObject::GameObject(Scene& scene, std::string name) : scene_(scene), name_(std::move(name)), transform_(*this) {
    ++structureChanges_;
}

GameObject::~GameObject() { ++structureChanges_; }

std::string GameObject::Path() const {
    std::string path = name_;
    for (const Transform* p = transform_.Parent(); p; p = p->Parent()) path = p->Object().Name() + "/" + path;
    return path;
}

Component& GameObject::AddComponent(std::unique_ptr<Component> c, const char* typeName) {
    c->object_ = this;
    c->typeName_ = typeName;
    components_.push_back(std::move(c));
    ++structureChanges_;
    return *components_.back();
}

void GameObject::SetActive(bool active) {
    activeSelf_ = active;
    const Transform* parent = transform_.Parent();
    RefreshActiveInHierarchy(parent ? parent->Object().ActiveInHierarchy() : true);
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    // Children depend on this result alone, so an unchanged one ends the walk: toggling an object
    // under an inactive parent runs no hooks.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    ++activityChanges_;
    NoteChanged();
    if (scene_.IsLive()) {
        for (auto& c : components_) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (!b) continue;
            if (now) {
                if (b->Enabled()) {
                    b->OnEnable();
                    scene_.NoteActivation();
                }
            } else {
                if (b->Enabled()) b->OnDisable();
                // Runs for disabled behaviours too, whose OnDisable is skipped.
                scene_.GetScheduler().StopAll(b);
            }
        }
    }
    // A hook may have re-parented or toggled children; walk a copy.
    const std::vector<Transform*> children = transform_.Children();
    // Passes the member, not now, since a hook may have toggled this object again.
    for (Transform* child : children) child->Object().RefreshActiveInHierarchy(activeInHierarchy_);
}
