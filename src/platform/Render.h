#pragma once
// What the renderer draws: cameras, lights and meshes. The logic mostly switches them by
// activating their objects.
#include <string>

#include "Component.h"
#include "Math.h"

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearPlane = 0.05f;
    float farPlane = 200.0f;
    float depth = 0.0f;         // the enabled camera with the highest depth draws last
    bool enabled = true;
    Vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    bool antiAliasing = true;   // full-screen anti-aliasing pass
    float aspect = 16.0f / 9.0f; // width / height of the viewport, letterboxed into the screen
    // A look of its own, so the player knows at a glance whose eyes they see through: the picture
    // loses its colour toward tint.rgb by tint.a (0 none .. 1 fully), and its edges darken by
    // vignette (0 none .. 1 black corners). Flash reduction softens both by half.
    Vec4 tint{1.0f, 1.0f, 1.0f, 0.0f};
    float vignette = 0.0f;
    void Bind(Binder& b) override;
};

class Light : public Component {
public:
    enum class Kind { Point, Spot };
    Kind kind = Kind::Point;
    Vec3 color{1.0f};
    float intensity = 1.0f;
    float range = 10.0f;        // metres
    float spotAngle = 60.0f;    // degrees, full cone
    float flicker = 0.0f;       // 0 steady .. 1 strong flicker
    bool enabled = true;
    void Bind(Binder& b) override;
};

class MeshRenderer : public Component {
public:
    std::string mesh = "box";   // box, plane, cylinder, sphere, capsule, or a model name
    Vec3 meshSize{1.0f};        // local size of the procedural mesh
    Vec4 color{1.0f};
    Vec3 emissive{0.0f};
    std::string texture;        // generated texture: tiles, plaster, wood, metal, rust; empty = none
    float textureScale = 1.0f;  // repeats per metre
    bool enabled = true;
    void Bind(Binder& b) override;
};

// The scene's atmosphere; the first one in the scene counts.
class RenderSettings : public Component {
public:
    Vec3 fogColor{0.02f, 0.02f, 0.03f};
    float fogDensity = 0.0f;    // per metre: visibility falls as exp(-density * distance)
    Vec3 ambientLight{0.05f};   // light reaching every surface
    void Bind(Binder& b) override;
};
