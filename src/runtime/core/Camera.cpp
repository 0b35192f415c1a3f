// The camera component lives with the core: physics casts rays from it, audio pans from it,
// the logic asks for the main one, and the renderer draws through it.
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
}

Camera* Scene::MainCamera() const {
    Camera* best = nullptr;
    for (Camera* c : FindAll<Camera>())
        if (c->enabled && c->Object().ActiveInHierarchy() && (!best || c->depth > best->depth)) best = c;
    return best;
}
