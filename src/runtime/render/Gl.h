#pragma once
// Small OpenGL helpers: shader programs in the common subset of GLSL 330 and GLSL ES 300.
#include <cstdint>
#include <initializer_list>
#include <string>

#include <epoxy/gl.h>

// "#version 330 core" on desktop GL, "#version 300 es" with precision on GLES.
std::string ShaderHeader();
// Compiles and links; 0 with the compiler's log in error.
GLuint BuildProgram(const std::string& vertexBody, const std::string& fragmentBody, std::string& error);
// Whether the current context can run our renderer (GL 3.3 or GLES 3.0); the reason otherwise.
bool ContextIsUsable(std::string& why);
// Makes a vertex array over a new buffer of interleaved floats: attribute i takes sizes[i] floats.
void MakeFloatVertexArray(GLuint& vao, GLuint& vbo, std::initializer_list<int> sizes);
// Fills the bound 2D texture: level 0 from pixels (tightly packed, channels bytes each) and every
// smaller level by averaging 2x2 texels here. glGenerateMipmap would draw each level, and llvmpipe
// compiles code for those draws when a game starts.
void TexImageWithMipmaps(GLint internalFormat, GLenum format, int width, int height, int channels, const uint8_t* pixels);
// Makes the bound 2D texture a picture a pass draws into and the next one reads: one RGBA8 level,
// filtered, clamped at its edges (a warm-up draw samples one made the same way).
void TexImagePicture(int width, int height);
