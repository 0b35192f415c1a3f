#pragma once
// Base of every game behaviour. Hooks are empty; a class overrides only what it uses.
#include <string>
#include <vector>

#include "Component.h"
#include "GameObject.h"
#include "MethodKey.h"
#include "Operation.h"
#include "Scheduler.h"
#include "Sequence.h"
#include "Services.h"

class Collider;
struct PointerEvent;

class Behaviour : public Component {
public:
    // Creation: once, before the object's first frame, after every reference is bound.
    virtual void Start() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // The base hooks note that a class does not use them, so the scene stops calling them: an
    // override never calls them.
    virtual void Update() { unusedHooks_ |= UPDATE; }
    virtual void LateUpdate() { unusedHooks_ |= LATE_UPDATE; }
    virtual void FixedUpdate() { unusedHooks_ |= FIXED_UPDATE; }
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    // Pointer pressed on / released from a widget of this object.
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    // The app lost or regained the player's attention (the window's focus, a phone's background).
    virtual void OnApplicationFocus(bool /*focused*/) {}

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Counts every change of any behaviour's enabled flag.
    static uint64_t EnableChanges() { return enableChanges_; }
    // Enabled and on an object active in the scene: the frame hooks run.
    bool IsActiveAndEnabled() const;

    const std::vector<Operation>& Operations() const { return operations_; }
    const Operation* FindOperation(const std::string& name) const;

protected:
    // Delayed calls of a method of this behaviour, on game time.
    template <class C>
    void Invoke(void (C::*method)(), float delay) {
        Schedule(method, delay, -1.0f);
    }
    template <class C>
    void InvokeRepeating(void (C::*method)(), float firstDelay, float period) {
        Schedule(method, firstDelay, period);
    }
    template <class C>
    void CancelInvoke(void (C::*method)()) {
        GetScheduler().CancelInvoke(this, MethodKey::Of(method));
    }
    void CancelInvoke() { GetScheduler().CancelAllInvokes(this); }
    template <class C>
    bool IsInvoking(void (C::*method)()) const {
        return GetScheduler().IsInvoking(this, MethodKey::Of(method));
    }

    // Timed sequences. Several may run at once; deactivating the object stops them.
    SequenceId StartSequence(Sequence sequence) { return GetScheduler().Start(this, std::move(sequence)); }
    void StopSequence(SequenceId id) { GetScheduler().Stop(id); }
    void StopAllSequences() { GetScheduler().StopAll(this); }

    // Runtime services.
    const Services& GetServices() const;
    Time& GetTime() const { return *GetServices().time; }
    Prefs& GetPrefs() const { return *GetServices().prefs; }
    Random& GetRandom() const { return *GetServices().random; }
    Input& GetInput() const { return *GetServices().input; }
    Ui& GetUi() const { return *GetServices().ui; }
    Display& GetDisplay() const { return *GetServices().display; }
    SceneLoader& GetSceneLoader() const { return *GetServices().scenes; }
    AudioListener& GetListener() const { return *GetServices().listener; }
    Physics& GetPhysics() const { return *GetServices().physics; }
    Ads& GetAds() const { return *GetServices().ads; }
    Network& GetNetwork() const { return *GetServices().network; }

private:
    friend class Binder;
    friend class Scene;
    template <class C>
    void Schedule(void (C::*method)(), float delay, float period) {
        C* self = static_cast<C*>(this);
        GetScheduler().Invoke(this, MethodKey::Of(method), [self, method] { (self->*method)(); }, delay, period);
    }
    Scheduler& GetScheduler() const;

    enum Hook : unsigned char { UPDATE = 1, LATE_UPDATE = 2, FIXED_UPDATE = 4 };
    bool enabled_ = true;
    bool started_ = false;
    unsigned char unusedHooks_ = 0;  // frame hooks the class leaves empty
    static inline uint64_t enableChanges_ = 0;
    std::vector<Operation> operations_;
};
