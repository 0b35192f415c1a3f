// Scene fields of the camera, the lights and the scene's render settings; the renderer draws
// what they say, the logic asks for the main camera.
#include "platform/Binder.h"
#include "platform/Render.h"
#include "platform/Scene.h"

void Camera::Bind(Binder& b) {
    b("fieldOfView", fieldOfView);
    b("near", nearPlane);
    b("far", farPlane);
    b("depth", depth);
    b("enabled", enabled);
    b("clearColor", clearColor);
    b("antiAliasing", antiAliasing);
    b("aspect", aspect);
    b("tint", tint);
    b("vignette", vignette);
    // The negated form also reports a NaN, which passes neither comparison.
    for (int i = 0; i < 4; ++i)
        if (!(tint[i] >= 0.0f && tint[i] <= 1.0f)) b.Error("tint", "red, green, blue and strength each lie in 0..1");
    if (!(vignette >= 0.0f && vignette <= 1.0f)) b.Error("vignette", "lies in 0..1 (0 none, 1 black corners)");
}

// Ties go to the first in scene order, since only a strictly greater depth replaces the best:
// depths 0, 2, 2 yield the second camera. Returns nullptr when no camera qualifies.
Camera* Scene::MainCamera() const {
    Camera* best = nullptr;
    for (Camera* c : FindAll<Camera>())
        if (c->enabled && c->Object().ActiveInHierarchy() && (!best || c->depth > best->depth)) best = c;
    return best;
}

void Light::Bind(Binder& b) {
    // The kind goes through the binder as a bool, seeded from its current value and turned back
    // into the enum afterwards.
    bool spot = kind == Kind::Spot;
    b("spot", spot);
    kind = spot ? Kind::Spot : Kind::Point;
    b("color", color);
    b("intensity", intensity);
    b("range", range);
    b("spotAngle", spotAngle);
    b("flicker", flicker);
    b("enabled", enabled);
}

void RenderSettings::Bind(Binder& b) {
    b("fogColor", fogColor);
    b("fogDensity", fogDensity);
    b("ambient", ambientLight);
}
