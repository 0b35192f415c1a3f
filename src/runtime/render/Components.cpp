// Scene-file fields of the render components.
#include <algorithm>

#include "platform/Binder.h"
#include "platform/Render.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/Model.h"
#include "runtime/render/Textures.h"

// The mesh check reads the name just bound. A name outside the five built-in shapes is loaded as a
// model to test it, and the loaded data is dropped on return.
void MeshRenderer::Bind(Binder& b) {
    b("mesh", mesh);
    if (!IsProceduralMesh(mesh)) {
        Model model;
        std::string error;
        if (!LoadModel(mesh, model, error))
            b.Error("mesh", "not box, plane, cylinder, sphere or capsule, and " + error);
    }
    b("size", meshSize);
    b("color", color);
    b("emissive", emissive);
    b("texture", texture);
    const auto& names = TextureNames();
    // An empty name passes and means no texture was asked for.
    if (!texture.empty() && std::find(names.begin(), names.end(), texture) == names.end())
        b.Error("texture", "no texture named '" + texture + "' (tiles, plaster, wood, metal, rust)");
    b("textureScale", textureScale);
    b("enabled", enabled);
}
