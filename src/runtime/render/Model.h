#pragma once
// Composite models: assets/models/NAME.json, a list of procedural parts placed in the model's space.
//   {"parts": [{"mesh": "box", "size": [1, 0.1, 0.6], "position": [0, 0.8, 0], "rotation": [0, 0, 0],
//               "color": [0.5, 0.4, 0.3, 1], "emissive": [0, 0, 0], "texture": "wood", "textureScale": 1}]}
#include <string>
#include <vector>

#include "platform/Math.h"

struct ModelPart {
    std::string mesh = "box";
    Vec3 size{1.0f};
    Vec3 position{0.0f};
    Vec3 rotation{0.0f};  // Euler degrees
    Vec4 color{1.0f};
    Vec3 emissive{0.0f};
    std::string texture;
    float textureScale = 1.0f;
};

struct Model {
    std::vector<ModelPart> parts;
};

// Parses a model file's text; false with the reason (naming file and part) in error.
bool ParseModel(const std::string& text, const std::string& file, Model& out, std::string& error);
// Reads NAME.json from the models folder; false with the reason in error.
bool LoadModel(const std::string& name, Model& out, std::string& error);
std::string ModelsDir();
