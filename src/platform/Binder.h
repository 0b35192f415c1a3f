#pragma once
// Fills a component's scene-set fields from the scene data, and registers its operations:
//   void Bind(Binder& b) override { b("Player", Player); b("speed", speed); b.Op("Crouch", &MovementControls::Crouch); }
// A field missing from the scene keeps its default. A wrong type or a reference that does not
// resolve is a load error naming the scene, the object and the field. Scripts run Bind again with
// a binder that only reads the values (expect-field): Bind binds, checks and changes nothing else.
#include <concepts>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "GameObject.h"
#include "Math.h"
#include "Operation.h"

class Behaviour;

// How many entries a list field must hold: a list the logic indexes at random (start points,
// spawn points, clips) that is shorter is a load error, never an out-of-range index later.
//   b("PlayerLocations", PlayerLocations, AtLeast{1});
struct AtLeast {
    size_t count;
};

class Binder {
public:
    virtual ~Binder() = default;

    virtual void operator()(const char* name, bool& v) = 0;
    virtual void operator()(const char* name, int& v) = 0;
    virtual void operator()(const char* name, float& v) = 0;
    virtual void operator()(const char* name, std::string& v) = 0;
    virtual void operator()(const char* name, Vec2& v) = 0;
    virtual void operator()(const char* name, Vec3& v) = 0;
    virtual void operator()(const char* name, Vec4& v) = 0;
    virtual void operator()(const char* name, std::vector<int>& v) = 0;
    virtual void operator()(const char* name, std::vector<float>& v) = 0;
    virtual void operator()(const char* name, std::vector<std::string>& v) = 0;
    // Structured data a runtime component reads itself (animation clips, model parts).
    virtual void operator()(const char* name, nlohmann::json& v) = 0;

    // References by object path ("HUD/Controls", "." for the own object, "./Child", "../Sibling");
    // a component reference may name which one of its type with "#N" ("Player/Sounds#2").
    struct Target {
        GameObject* object = nullptr;
        int index = 0;
    };
    virtual void operator()(const char* name, GameObject*& v) = 0;
    virtual void operator()(const char* name, std::vector<GameObject*>& v) = 0;
    // Operation calls: one object {"target", "method", "arg"} or an array of them.
    virtual void operator()(const char* name, std::vector<OpCall>& v) = 0;
    // Operation calls held inside structured data the component reads itself (clip events),
    // checked and resolved like a call field; messages name the field.
    virtual void Calls(const char* name, const nlohmann::json& calls, std::vector<OpCall>& out) = 0;
    // A load error in a field whose content the component checks itself (a bad clip).
    void Error(const char* name, const std::string& message) { Fail(name, message); }

    template <class T>
        requires std::derived_from<T, Component>
    void operator()(const char* name, T*& ref) {
        if (Reads()) return Watch(name, Describe(ref ? &ref->Object() : nullptr));
        std::vector<Target> targets;
        if (References(name, false, targets)) ref = Pick<T>(name, targets[0]);
    }
    template <class T>
        requires std::derived_from<T, Component>
    void operator()(const char* name, std::vector<T*>& refs) {
        if (Reads()) {
            std::string all;
            for (T* r : refs) all += (all.empty() ? "" : ",") + Describe(r ? &r->Object() : nullptr);
            return Watch(name, all);
        }
        std::vector<Target> targets;
        if (!References(name, true, targets)) return;
        refs.clear();
        for (const Target& t : targets) refs.push_back(Pick<T>(name, t));
    }

    // A list field the logic indexes at random: shorter than `least`, or holding an empty
    // reference, is a load error.
    template <class T>
    void operator()(const char* name, std::vector<T>& list, AtLeast least) {
        (*this)(name, list);
        if (list.size() < least.count)
            Fail(name, "holds " + std::to_string(list.size()) + " entries; the logic needs at least " +
                           std::to_string(least.count));
        if constexpr (std::is_pointer_v<T>)
            for (size_t i = 0; i < list.size(); ++i)
                if (!list[i]) Fail(name, "entry " + std::to_string(i) + " refers to nothing");
    }

    // Plain state that scene data does not set but scripts may read (expect-field).
    void State(const char* name, bool v) { if (Reads()) Watch(name, v ? "true" : "false"); }
    void State(const char* name, int v) { if (Reads()) Watch(name, std::to_string(v)); }
    void State(const char* name, float v) { if (Reads()) Watch(name, Describe(&v, 1)); }
    void State(const char* name, const Vec3& v) { if (Reads()) Watch(name, Describe(&v.x, 3)); }
    void State(const char* name, const std::string& v) { if (Reads()) Watch(name, v); }
    void State(const char* name, const GameObject* v) { if (Reads()) Watch(name, Describe(v)); }

    // Operations, registered on the behaviour being bound.
    template <class C>
    void Op(const char* name, void (C::*m)()) {
        if (C* self = dynamic_cast<C*>(Current()))
            AddOperation({name, ArgKind::None, [self, m](const OpArg&) { (self->*m)(); }});
    }
    template <class C>
    void Op(const char* name, void (C::*m)(int)) {
        if (C* self = dynamic_cast<C*>(Current()))
            AddOperation({name, ArgKind::Int, [self, m](const OpArg& a) { (self->*m)(a.i); }});
    }
    template <class C>
    void Op(const char* name, void (C::*m)(float)) {
        if (C* self = dynamic_cast<C*>(Current()))
            AddOperation({name, ArgKind::Float, [self, m](const OpArg& a) { (self->*m)(a.f); }});
    }
    template <class C>
    void Op(const char* name, void (C::*m)(bool)) {
        if (C* self = dynamic_cast<C*>(Current()))
            AddOperation({name, ArgKind::Bool, [self, m](const OpArg& a) { (self->*m)(a.b); }});
    }
    template <class C>
    void Op(const char* name, void (C::*m)(GameObject*)) {
        if (C* self = dynamic_cast<C*>(Current()))
            AddOperation({name, ArgKind::Object, [self, m](const OpArg& a) { (self->*m)(a.object); }});
    }
    // Operations that answer: a script's call prints and compares the value.
    template <class C>
    void Op(const char* name, bool (C::*m)() const) {
        Answer(name, m, [](bool v) { return std::string(v ? "true" : "false"); });
    }
    template <class C>
    void Op(const char* name, int (C::*m)() const) {
        Answer(name, m, [](int v) { return std::to_string(v); });
    }
    template <class C>
    void Op(const char* name, float (C::*m)() const) {
        Answer(name, m, [](float v) { return Describe(&v, 1); });
    }
    template <class C, class T>
        requires std::derived_from<T, Component>
    void Op(const char* name, void (C::*m)(T*)) {
        if (C* self = dynamic_cast<C*>(Current()))
            AddOperation({name, ArgKind::Object, [self, m](const OpArg& a) {
                              (self->*m)(a.object ? a.object->GetComponent<T>() : nullptr);
                          }});
    }

    // "x,y,z" with up to 6 significant digits; an object's path or "null".
    static std::string Describe(const float* v, int n);
    static std::string Describe(const GameObject* o);

protected:
    // True for a binder that reads the current values (scripts) instead of filling them.
    virtual bool Reads() const { return false; }
    // A field's current value, as text, to a reading binder.
    virtual void Watch(const char*, const std::string&) {}
    // Resolves the paths of a reference field; false when the field is absent or on error.
    virtual bool References(const char* name, bool list, std::vector<Target>& out) = 0;
    virtual void Fail(const char* name, const std::string& message) = 0;
    virtual Component* Current() = 0;
    virtual void AddOperation(Operation op) = 0;
    static std::string TypeName(const std::type_info& t);
    static void Register(Behaviour& b, Operation op);

private:
    template <class C, class R, class Text>
    void Answer(const char* name, R (C::*m)() const, Text text) {
        if (C* self = dynamic_cast<C*>(Current())) {
            Operation op{name, ArgKind::None, [self, m](const OpArg&) { (self->*m)(); }};
            op.answer = [self, m, text] { return text((self->*m)()); };
            AddOperation(std::move(op));
        }
    }
    template <class T>
    T* Pick(const char* name, const Target& t) {
        if (!t.object) return nullptr;  // an explicit null reference
        auto all = t.object->GetComponents<T>();
        if (t.index >= 0 && t.index < static_cast<int>(all.size())) return all[t.index];
        Fail(name, "object '" + t.object->Path() + "' has no " + TypeName(typeid(T)) +
                       (t.index ? " #" + std::to_string(t.index) : std::string()));
        return nullptr;
    }
};
