#pragma once
// Generated surface textures and UI pictures: made by code at start, no files.
#include <cstdint>
#include <string>
#include <vector>

// A tileable size x size RGBA texture by name: tiles, plaster, wood, metal, rust. Mostly grey, so
// the material's colour tints it. False for an unknown name.
bool GenerateTexture(const std::string& name, int size, std::vector<uint8_t>& rgba);
const std::vector<std::string>& TextureNames();
// Changes with every build of the recipes: a texture cache of another build is made again.
uint64_t TextureRecipesVersion();

// A size x size coverage mask (0..255) of a simple icon by name (PictureNames(): circle, key,
// mainkey, gun, shell, antishell, jerrycan, crawl, stand, lungs...). False for an unknown name.
bool GeneratePicture(const std::string& name, int size, std::vector<uint8_t>& alpha);
const std::vector<std::string>& PictureNames();
