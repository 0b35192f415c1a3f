#pragma once
// The widgets of a scene on active objects, in scene order (the drawing order), each with its
// kind: what the UI draws and tests against every frame, without a walk over the whole scene.
#include <cstdint>
#include <vector>

class Scene;
class Widget;

struct ShownWidget {
    enum class Kind : unsigned char { Plain, Button, Plan, Text, Image, Slider, Joystick };
    Widget* widget;
    Kind kind;
};

class ShownWidgets {
public:
    // Listed again only after an object or component was made or dropped (any scene), or an
    // object was activated or deactivated; otherwise the list of the last call.
    const std::vector<ShownWidget>& Of(const Scene& scene);

private:
    const Scene* scene_ = nullptr;
    uint64_t structure_ = 0, activity_ = 0;
    std::vector<ShownWidget> all_;    // every widget of the scene
    std::vector<ShownWidget> shown_;  // those of all_ on active objects
};
