// Scene-file fields of the render components.
#include "platform/Binder.h"
#include "platform/Render.h"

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

void Light::Bind(Binder& b) {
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

void MeshRenderer::Bind(Binder& b) {
    b("mesh", mesh);
    b("size", meshSize);
    b("color", color);
    b("emissive", emissive);
    b("texture", texture);
    b("textureScale", textureScale);
    b("enabled", enabled);
}

void RenderSettings::Bind(Binder& b) {
    b("fogColor", fogColor);
    b("fogDensity", fogDensity);
    b("ambient", ambientLight);
}
