#pragma once
// Dims and slows a flashing effect (a glitch, a muzzle flash) while the flash reduction is on:
// its clips play slower, and the pictures and lights below its object are dimmed.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Math.h"

class Animation;
class Image;
class Light;
class Prefs;

class FlashGuard : public Behaviour {
public:
    std::vector<std::string> clips;  // the object's clips to slow
    float slow = 0.35f;              // their speed while reduced (a 1 s glitch lasts 3 s)
    float dim = 0.4f;                // the share of alpha and light left while reduced

    void Bind(Binder& b) override;
    void Start() override;
    void Update() override;
    bool Reduced() const { return reduced; }

private:
    void Apply(bool on);
    bool Read();  // the switch, noting the store's change count

    struct ImageColour { Image* image; Vec4 color; };
    struct Lamp { Light* light; float intensity; };
    std::vector<ImageColour> images;
    std::vector<Lamp> lamps;
    bool reduced = false;
    const Prefs* readFrom = nullptr;  // the store and its change count at the last read
    uint64_t readAt = 0;
};
