#pragma once
// Anything attached to a scene object: behaviours, colliders, lights, widgets, audio sources.
class Binder;
class GameObject;
class Transform;
class Scene;

class Component {
public:
    virtual ~Component() = default;

    GameObject& Object() const { return *object_; }
    bool Attached() const { return object_ != nullptr; }
    Transform& GetTransform() const;
    Scene& GetScene() const;

    // Fills the fields the scene data sets; called once by the loader, before any creation hook.
    virtual void Bind(Binder&) {}

    // Scene-file type name this component was created under.
    const char* TypeName() const { return typeName_; }

private:
    friend class GameObject;
    GameObject* object_ = nullptr;
    const char* typeName_ = "";
};
