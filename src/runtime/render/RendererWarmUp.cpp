// The first view's lit programs built ahead on a thread of its own (see WarmUp.h). Each job draws
// one opaque triangle the way the scene will: the same program, vertex layout, texture kind,
// target formats and state, into a small target of its own context; nothing it draws is shown.
// The game's context then finds in the driver's cache both the program and its compiled code, as
// long as it builds the program after the job (so the two are the same to the last bit): that is
// why this thread claims a program before it builds it. A see-through draw is left to this
// thread: its blending is compiled apart, and only for a program built here first.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <glm/gtc/type_ptr.hpp>

#include "runtime/render/Gl.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/Shaders.h"

namespace {

constexpr int kWarmSize = 8;  // pixels of the warm-up's target

// Mesa's shader cache switched off: the warm-up's work would not reach the game's context.
bool ShaderCacheOff() {
    for (const char* name : {"MESA_SHADER_CACHE_DISABLE", "MESA_GLSL_CACHE_DISABLE"}) {
        const char* v = std::getenv(name);
        if (v && (std::strcmp(v, "1") == 0 || std::strcmp(v, "true") == 0)) return true;
    }
    return false;
}

// A colour texture and depth, as the scene's target has.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    Target() {
        glGenFramebuffers(1, &fbo);
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWarmSize, kWarmSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kWarmSize, kWarmSize);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    ~Target() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &color);
        glDeleteRenderbuffers(1, &depth);
    }
};

}  // namespace

std::string Renderer::LitKey(int index, bool intoWindow) {
    return "lit " + std::to_string(index) + (intoWindow ? " into the window" : " into the target");
}

void Renderer::StartWarmUp(std::function<bool()> begin, std::function<void()> end, std::function<void()> release) {
    if (warmUp_ || ShaderCacheOff()) {
        release();
        return;
    }
    warmUp_ = std::make_unique<WarmUpQueue>(
        [begin = std::move(begin)] {
            std::string why;
            return begin() && ContextIsUsable(why);
        },
        [end = std::move(end)] {
            glFinish();
            end();
        });
    warmRelease_ = std::move(release);
}

void Renderer::EndWarmUp(bool force) {
    if (!warmUp_ || (!force && !warmUp_->Ended())) return;
    warmedUp_ = warmUp_->Ran();
    warmUp_.reset();  // ended: joins at once (or, forced, after the draw it runs)
    warmRelease_();
    warmRelease_ = nullptr;
}

void Renderer::WarmLitPrograms(const std::vector<int>& used, bool intoWindow) {
    if (warmUpFinishing_) return;
    // In order of first use; this thread builds from the front, the warm-up from the back.
    std::vector<int> order;
    for (int index : used)
        if (std::find(order.begin(), order.end(), index) == order.end()) order.push_back(index);
    for (size_t i = order.size(); i-- > 1;) {
        const int index = order[i], lights = index % (kMaxLights + 1);
        const bool spots = index / (kMaxLights + 1) % 2 == 1, encode = index >= 2 * (kMaxLights + 1);
        const std::string fragment = LitFragment(lights, spots, encode);
        warmUp_->Add(LitKey(index, intoWindow), [fragment, intoWindow] { WarmLit(fragment, intoWindow); });
    }
}

void Renderer::WarmLit(const std::string& fragment, bool intoWindow) {
    std::string why;
    const GLuint program = BuildProgram(LitVertex(), fragment, why);
    if (!program) return;  // the game's own build says why
    MeshData triangle;
    for (const Vec2 p : {Vec2(-1, -1), Vec2(-1, 3), Vec2(3, -1)})  // clockwise, as the scene's front faces
        triangle.vertices.insert(triangle.vertices.end(), {p.x, p.y, 0.5f, 0, 0, -1, p.x, p.y, 1, 1, 1, 1, 0, 0, 0});
    triangle.indices = {0, 1, 2};
    GpuMesh mesh = Upload(triangle);
    const uint8_t white[2 * 2 * 4] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    const GLuint texture = SurfaceTexture(2, white);
    {
        Target target;
        if (intoWindow) glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kWarmSize, kWarmSize);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SceneState();
        glUseProgram(program);
        const glm::mat4 identity(1.0f);
        const glm::mat3 normals(1.0f);
        for (const char* matrix : {"uModel", "uViewProj"})
            glUniformMatrix4fv(glGetUniformLocation(program, matrix), 1, GL_FALSE, glm::value_ptr(identity));
        glUniformMatrix3fv(glGetUniformLocation(program, "uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(normals));
        glUniform4f(glGetUniformLocation(program, "uColor"), 1, 1, 1, 1);
        glUniform1f(glGetUniformLocation(program, "uTexScale"), 1);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glBindVertexArray(mesh.vao);
        glDrawElements(GL_TRIANGLES, mesh.count, mesh.indexType, nullptr);
        glFinish();
        glBindVertexArray(0);
    }
    glDeleteTextures(1, &texture);
    Release(mesh);
    glDeleteProgram(program);
}
