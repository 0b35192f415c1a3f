/*
 * Picks the enabled, active camera of greatest depth; the first found wins ties, null if none.
 */
#include "platform/Render.h"
#include "platform/Scene.h"

Camera* Scene::MainCamera() const {
    Camera* best = nullptr;
    for (Camera* c : FindAll<Camera>())
        if (c->enabled && c->Object().ActiveInHierarchy() && (!best || c->depth > best->depth)) best = c;
    return best;
}
