/*
 * Wraps the OpenGL calls for building shader programs, laying out vertex arrays and filling
 * textures. BuildProgram puts ShaderHeader in front of both bodies, compiles them one after the
 * other and links them, giving 0 and a log at the first step that fails. The texture functions act
 * on whatever is bound to GL_TEXTURE_2D, so the caller binds its texture first. A GL context must
 * be current for these calls.
 */
#include "runtime/render/Gl.h"

#include <algorithm>
#include <vector>

namespace {

// On failure the shader is already deleted and 0 comes back, so the caller has nothing to free.
GLuint Compile(GLenum type, const std::string& source, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
        // At least one byte, zeroed by the vector, so that an empty log still reads as a
        // terminated string.
        std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
        glGetShaderInfoLog(s, length, nullptr, log.data());
        error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

std::string ShaderHeader() {
    return epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

// The header goes first because GLSL wants #version ahead of any other code.
GLuint BuildProgram(const std::string& vertexBody, const std::string& fragmentBody, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, ShaderHeader() + vertexBody, error);
    if (!vs) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, ShaderHeader() + fragmentBody, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // An attached shader is only marked by this; GL frees it when the program goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
        glGetProgramInfoLog(p, length, nullptr, log.data());
        error = std::string("link: ") + log.data();
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

bool ContextIsUsable(std::string& why) {
    // epoxy gives ten times the major version plus the minor, so 33 is 3.3 and a desktop driver at
    // 31 is reported as 3.1.
    const int version = epoxy_gl_version();
    const bool desktop = epoxy_is_desktop_gl();
    if ((desktop && version < 33) || (!desktop && version < 30)) {
        why = std::string("OpenGL ") + (desktop ? "3.3" : "ES 3.0") + " is needed, the driver offers " +
              std::to_string(version / 10) + "." + std::to_string(version % 10);
        return false;
    }
    return true;
}

// Sizes {3, 3, 2} give a stride of 32 bytes and offsets 0, 12 and 24. The vertex array is unbound
// at the end, but vbo stays bound to GL_ARRAY_BUFFER.
void MakeFloatVertexArray(GLuint& vao, GLuint& vbo, std::initializer_list<int> sizes) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    int total = 0;
    for (int n : sizes) total += n;
    const GLsizei stride = total * static_cast<GLsizei>(sizeof(float));
    GLuint index = 0;
    int offset = 0;
    for (int n : sizes) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset * sizeof(float)));
        ++index;
        offset += n;
    }
    glBindVertexArray(0);
}

void TexImageWithMipmaps(GLint internalFormat, GLenum format, int width, int height, int channels, const uint8_t* pixels) {
    // Rows are packed without padding; with GL's default alignment of 4, a 3-channel row of 5
    // texels would be read as 16 bytes instead of 15.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    std::vector<uint8_t> level(pixels, pixels + size_t(width) * height * channels), next;
    // Sides halve rounding down, so 5x3 goes to 2x1 and then 1x1; the last column and row of an
    // odd side are left out of the average.
    for (int mip = 1; width > 1 || height > 1; ++mip) {
        const int w = std::max(width / 2, 1), h = std::max(height / 2, 1);
        next.resize(size_t(w) * h * channels);
        // A side already 1 texel wide averages the same texel twice.
        const int dx = width > 1 ? 1 : 0, dy = height > 1 ? 1 : 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < channels; ++c) {
                    auto at = [&](int sx, int sy) { return int(level[(size_t(sy) * width + sx) * channels + c]); };
                    const int x0 = 2 * x, y0 = 2 * y;
                    const int sum = at(x0, y0) + at(x0 + dx, y0) + at(x0, y0 + dy) + at(x0 + dx, y0 + dy);
                    // Adding 2 rounds to nearest: a sum of 6 gives 2, a sum of 5 gives 1.
                    next[(size_t(y) * w + x) * channels + c] = uint8_t((sum + 2) / 4);
                }
        glTexImage2D(GL_TEXTURE_2D, mip, internalFormat, w, h, 0, format, GL_UNSIGNED_BYTE, next.data());
        level.swap(next);
        width = w, height = h;
    }
    // Back to GL's default, which other uploads may count on.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void TexImagePicture(int width, int height) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // GL's default minifying filter needs mipmaps, and with this single level the texture would
    // count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}
