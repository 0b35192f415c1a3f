/*
 * Turns the JSON text of a model into a list of parts, refusing the whole model at the first thing
 * it does not recognise. LoadModel checks the name, reads the file and hands its text to
 * ParseModel, which runs ReadPart on each entry; ReadPart uses ReadVec for the vector fields. The
 * helpers report only a short reason through why, and ParseModel puts the file and part index in
 * front of it.
 */
#include "runtime/render/Model.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "runtime/core/AssetDirs.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/Textures.h"

namespace {

template <int N>
bool ReadVec(const nlohmann::json& j, const char* key, glm::vec<N, float>& v, int minCount, std::string& why) {
    // An absent key is no error: v keeps the default from ModelPart. The test must come first, as
    // operator[] on a const json object requires the key to exist.
    if (!j.contains(key)) return true;
    const auto& a = j[key];
    if (!a.is_array() || static_cast<int>(a.size()) < minCount || static_cast<int>(a.size()) > N) {
        why = std::string("'") + key + "' must be an array of " + std::to_string(minCount == N ? N : minCount) +
              (minCount == N ? "" : " to " + std::to_string(N)) + " numbers";
        return false;
    }
    // Only the components given are written, so a "color" of three numbers keeps the default alpha
    // of 1.
    for (size_t i = 0; i < a.size(); ++i) {
        if (!a[i].is_number()) {
            why = std::string("'") + key + "' must hold numbers";
            return false;
        }
        v[static_cast<int>(i)] = a[i].get<float>();
    }
    return true;
}

bool ReadPart(const nlohmann::json& j, ModelPart& p, std::string& why) {
    if (!j.is_object()) {
        why = "a part must be an object";
        return false;
    }
    // Unknown keys are refused first, so a misspelt field gives an error instead of silently
    // leaving its default. A new field must be added to this list as well as read below.
    for (auto it = j.begin(); it != j.end(); ++it) {
        static const char* known[] = {"mesh", "size", "position", "rotation", "color", "emissive", "texture", "textureScale"};
        if (std::find(std::begin(known), std::end(known), it.key()) == std::end(known)) {
            why = "unknown field '" + it.key() + "'";
            return false;
        }
    }
    if (j.contains("mesh")) {
        if (!j["mesh"].is_string() || !IsProceduralMesh(j["mesh"].get<std::string>())) {
            why = "'mesh' must be one of box, plane, cylinder, sphere, capsule";
            return false;
        }
        p.mesh = j["mesh"].get<std::string>();
    }
    if (j.contains("texture")) {
        // An empty string is accepted and equals the default; the type test goes first because
        // get<std::string>() throws on other types.
        const auto& names = TextureNames();
        if (!j["texture"].is_string() ||
            (!j["texture"].get<std::string>().empty() &&
             std::find(names.begin(), names.end(), j["texture"].get<std::string>()) == names.end())) {
            why = "'texture' must be one of tiles, plaster, wood, metal, rust";
            return false;
        }
        p.texture = j["texture"].get<std::string>();
    }
    if (j.contains("textureScale")) {
        if (!j["textureScale"].is_number()) {
            why = "'textureScale' must be a number";
            return false;
        }
        p.textureScale = j["textureScale"].get<float>();
    }
    return ReadVec<3>(j, "size", p.size, 3, why) && ReadVec<3>(j, "position", p.position, 3, why) &&
           ReadVec<3>(j, "rotation", p.rotation, 3, why) && ReadVec<4>(j, "color", p.color, 3, why) &&
           ReadVec<3>(j, "emissive", p.emissive, 3, why);
}

}  // namespace

bool ParseModel(const std::string& text, const std::string& file, Model& out, std::string& error) {
    out = Model{};
    // With exceptions turned off, bad syntax comes back as a discarded value.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = file + ": not valid JSON";
        return false;
    }
    if (!j.is_object() || !j.contains("parts") || !j["parts"].is_array()) {
        error = file + ": a model needs a \"parts\" array";
        return false;
    }
    // Indices in errors count from 0, so a bad third entry is "part 2", and out then still holds
    // the two before it. An empty array gives a model without parts.
    for (size_t i = 0; i < j["parts"].size(); ++i) {
        ModelPart part;
        std::string why;
        if (!ReadPart(j["parts"][i], part, why)) {
            error = file + ": part " + std::to_string(i) + ": " + why;
            return false;
        }
        out.parts.push_back(part);
    }
    return true;
}

std::string ModelsDir() { return SourceAssetsDir() + "/models"; }

bool LoadModel(const std::string& name, Model& out, std::string& error) {
    // A model name is a plain file name: scene data must not reach outside the models folder.
    const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        // isalnum is undefined for negative values, which a plain char can hold for non-ASCII
        // bytes, hence the cast.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
    if (!plain) {
        error = "model name '" + name + "' may hold only letters, digits, '_' and '-'";
        return false;
    }
    const std::string file = ModelsDir() + "/" + name + ".json";
    std::ifstream in(file);
    if (!in) {
        error = "model '" + name + "' not found (looked for " + file + ")";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return ParseModel(text.str(), file, out, error);
}
