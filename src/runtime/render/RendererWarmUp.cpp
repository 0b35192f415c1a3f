// The first view's lit programs and passes built ahead on a thread of its own (see WarmUp.h).
// Each job draws one triangle the way the game will: the same program, vertex layout, texture
// kind (format, levels, filtering, whether each side is a power of two), target formats and
// state, into a small target of its own context; nothing it draws is shown.
// The game's context then finds in the driver's cache both the program and its compiled code. A
// lit program is claimed before this thread builds it (the two builds are then the same to the
// last bit); a pass's compiled code is found however its program was built, so the passes are
// not claimed and this thread never waits for them. A see-through draw is left to this thread:
// its blending is compiled apart, and only for a program built here first.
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

// A colour texture, with depth as the scene's target has, or without as the smoothing's.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    explicit Target(bool withDepth) {
        glGenFramebuffers(1, &fbo);
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWarmSize, kWarmSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        if (!withDepth) return;
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kWarmSize, kWarmSize);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    ~Target() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
    }
};

// The driver compiles a sampling of a texture whose side is a power of two apart from one whose
// side is not: a small stand-in for the view's picture keeps what its sides are.
int SideLike(int side) { return (side & (side - 1)) == 0 ? 4 : 3; }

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
        Target target(true);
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

void Renderer::WarmPasses(int screenWidth, int screenHeight) {
    if (warmUpFinishing_ || screenWidth <= 0 || screenHeight <= 0) return;
    const Resolution picture = PictureSize(screenWidth, screenHeight);
    const int w = picture.width, h = picture.height;
    const bool scaled = w != screenWidth || h != screenHeight;
    // As the frame chooses: smoothed into the window, or at the drawn size and then scaled up.
    if (aaWanted_) {
        const std::string smoothing = aaShader_;
        warmUp_->Add(std::string("smoothing ") + (scaled ? "into the target" : "into the window"),
                     [smoothing, scaled, w, h] { WarmPass(smoothing, !scaled, w, h); });
    }
    if (scaled) warmUp_->Add("copy into the window", [w, h] { WarmPass(kBlitFragment, true, w, h); });
}

void Renderer::WarmPass(const std::string& fragment, bool intoWindow, int sourceWidth, int sourceHeight) {
    std::string why;
    const GLuint program = BuildProgram(kFullscreenVertex, fragment, why);
    if (!program) return;  // the game's own build says why
    // Made as the scene's picture is, its sides powers of two where the picture's are.
    const int w = SideLike(sourceWidth), h = SideLike(sourceHeight);
    GLuint source = 0, vao = 0;
    glGenTextures(1, &source);
    glBindTexture(GL_TEXTURE_2D, source);
    TexImagePicture(w, h);
    glGenVertexArrays(1, &vao);
    {
        Target target(false);
        if (intoWindow) glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kWarmSize, kWarmSize);
        SceneState();  // and what the scene leaves switched off after it
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "uScene"), 0);
        glUniform2f(glGetUniformLocation(program, "uInvSize"), 1.0f / float(w), 1.0f / float(h));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, source);
        glBindVertexArray(vao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glFinish();
        glBindVertexArray(0);
    }
    glDeleteVertexArrays(1, &vao);
    glDeleteTextures(1, &source);
    glDeleteProgram(program);
}
