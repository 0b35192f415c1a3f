/*
 * Draws a scene's meshes through OpenGL. Init has to succeed first, as it makes the shared
 * programs and vertex arrays; the lit programs are built when a draw asks for them, and one that
 * fails is remembered and not tried again. For each view DrawScene picks the lights, has Collect
 * turn the scene's renderers into a list of drawables, drops those out of view or hidden, sorts
 * the rest and draws each with the program that fits the lights reaching it. Changes of
 * anti-aliasing can be put off until SceneLoaded.
 */
#include "runtime/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iostream>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/Render.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "runtime/render/Gl.h"
#include "runtime/render/Shaders.h"

namespace {

// 0 steady .. 1 dark: a mix of two slow waves with rare sharp drop-outs, the same every run.
// Gentle (flash reduction): no drop-outs, a third of the depth, half the pace.
float FlickerDip(double t, float seed, bool gentle) {
    if (gentle) t *= 0.5;
    // The product of the two sines lies in -1..1, so slow stays in 0..1; the different paces keep
    // the pattern from repeating soon.
    const float slow = 0.5f + 0.5f * std::sin(float(t) * 7.3f + seed) * std::sin(float(t) * 2.9f + seed * 1.7f);
    if (gentle) return slow * 0.2f;
    // A sine is above 0.93 for about 12% of its period, here some 0.04 s out of every 0.37 s.
    const float drop = std::sin(float(t) * 17.0f + seed * 3.1f) > 0.93f ? 1.0f : 0.0f;
    // Both parts at their peak add up to 1.3, hence the clamp.
    return std::clamp(slow * 0.6f + drop * 0.7f, 0.0f, 1.0f);
}

// The columns of the matrix are the model's axes in the world, so their lengths are its scales.
// Multiplying a mesh's radius by the largest keeps the sphere around it under uneven scale.
float LargestScale(const glm::mat4& model) {
    return std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
}

// Half size of the world box around a box of this half size turned and scaled by model.
Vec3 WorldExtent(const glm::mat4& model, const Vec3& extent) {
    // Each axis adds its absolute reach along x, y and z. A half size of (2, 1, 1) turned a
    // quarter about y gives (1, 1, 2).
    const glm::mat3 m(model);
    return glm::abs(m[0]) * extent.x + glm::abs(m[1]) * extent.y + glm::abs(m[2]) * extent.z;
}

}  // namespace

Renderer::Renderer(std::function<Resolution()> drawableSize, std::function<void()> present)
    : drawableSize_(std::move(drawableSize)), present_(std::move(present)), aaShader_(kAntiAliasingFragment) {}

Renderer::~Renderer() {
    // Comes before the ready check because Init may start warm-up work and still fail at a later
    // step.
    EndWarmUp(true);
    if (!ready_) return;
    DropFence();
    ClearStaticBatches();
    for (auto& [key, m] : meshes_)
        for (auto& pool : m.pools) Release(pool);
    for (auto& [name, model] : models_)
        if (model)
            for (auto& g : model->groups) Release(g.mesh);
    for (auto& [name, t] : textures_) glDeleteTextures(1, &t);
    for (GLuint p : litPrograms_)
        if (p) glDeleteProgram(p);
    for (GLuint p : {blitProgram_, aaProgram_, particleProgram_, lineProgram_, lookProgram_})
        if (p) glDeleteProgram(p);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &lineVao_);
    glDeleteBuffers(1, &lineVbo_);
    glDeleteVertexArrays(1, &particleVao_);
    glDeleteBuffers(1, &particleVbo_);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colorTex_) glDeleteTextures(1, &colorTex_);
    if (depthRb_) glDeleteRenderbuffers(1, &depthRb_);
    if (smoothFbo_) glDeleteFramebuffers(1, &smoothFbo_);
    if (smoothTex_) glDeleteTextures(1, &smoothTex_);
}

// Prints once per key, so a fault met in every frame does not flood the log. ProgramOnce also
// reads warned_ as its record of failed builds.
void Renderer::Warn(const std::string& key, const std::string& message) {
    if (warned_.insert(key).second) std::cerr << message << "\n";
}

bool Renderer::Init() {
    initTried_ = true;
    std::string why;
    if (!ContextIsUsable(why)) {
        std::cerr << "Renderer: " << why << "; nothing is drawn\n";
        return false;
    }
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString may return null. llvmpipe is Mesa's rasteriser on the CPU; DrawScene hands its
    // draws over in parts when this is set.
    softwareRasteriser_ = name && std::strstr(name, "llvmpipe");
    // Sync objects are core from desktop GL 3.2 and GLES 3.0, and epoxy gives a version as major *
    // 10 + minor, so 3.2 reads as 32.
    fenceUsable_ = epoxy_is_desktop_gl() ? epoxy_gl_version() >= 32 || epoxy_has_gl_extension("GL_ARB_sync") : epoxy_gl_version() >= 30;
    if (warmUp_) {
        const Resolution screen = drawableSize_();
        WarmPasses(screen.width, screen.height);
    }
    // The lit programs are built when a draw first needs one: a scene uses a few of them.
    blitProgram_ = BuildProgram(kFullscreenVertex, kBlitFragment, why);
    // Particles and the collider view build their programs when first drawn.
    if (!blitProgram_) {
        std::cerr << "Renderer: " << why << "; nothing is drawn\n";
        return false;
    }
    // A core profile refuses to draw with no vertex array bound, even when a shader reads no
    // attributes.
    glGenVertexArrays(1, &emptyVao_);
    MakeFloatVertexArray(particleVao_, particleVbo_, {3, 2, 1});  // position, corner, alpha
    MakeFloatVertexArray(lineVao_, lineVbo_, {3, 4});          // position, colour
    // A failed UI is not fatal: Init still succeeds and the scene is drawn without it.
    uiReady_ = ui_.Init(why);
    if (!uiReady_) std::cerr << "Renderer: the UI is not drawn: " << why << "\n";
    return true;
}

// The light count and render scale are looked up from quality_ when used, so they change with the
// next draw. Anti-aliasing may need a program built, so without applyCostlyChanges a change to it
// waits for SceneLoaded.
void Renderer::SetQualityLevel(int level, bool applyCostlyChanges) {
    quality_ = std::clamp(level, 0, kQualityLevels - 1);
    const bool aa = QualityPresetFor(quality_).antiAliasing;
    if (applyCostlyChanges) {
        aaWanted_ = aa;
        aaPending_ = false;
    } else if (aa != aaWanted_) {
        aaPending_ = true;
        aaPendingValue_ = aa;
    }
}

// A 0 in either size means no cap in PictureSize, and negative sizes become 0.
void Renderer::SetInternalResolution(int width, int height) {
    internalWidth_ = std::max(width, 0);
    internalHeight_ = std::max(height, 0);
}

void Renderer::SetAntiAliasingShader(std::string fragmentBody) {
    aaShader_ = std::move(fragmentBody);
    aaBroken_ = false;
    aaBuildDue_ = true;
}

bool Renderer::AntiAliasingActive() const { return aaWanted_ && aaProgram_ != 0 && !aaBroken_; }

void Renderer::SceneLoaded(Scene&) {
    // Batched renderers are known by their addresses, which renderers of the new scene could be
    // given again.
    ClearStaticBatches();
    if (aaPending_) {
        aaWanted_ = aaPendingValue_;
        aaPending_ = false;
    }
    aaBuildDue_ = true;  // the new scene's camera builds its pass when it starts
}

void Renderer::BuildAntiAliasing() {
    aaBuildDue_ = false;
    if (aaProgram_ || aaBroken_) return;
    std::string why;
    aaProgram_ = BuildProgram(kFullscreenVertex, aaShader_, why);
    if (!aaProgram_) {
        // Remembered so that the broken source is not compiled again; AntiAliasingActive then
        // answers false and the picture goes without the pass.
        aaBroken_ = true;
        // Compiler logs can be long. With no line break find gives npos, and substr then keeps the
        // whole text.
        std::string first = why.substr(0, why.find('\n'));
        std::cerr << "Anti-aliasing pass switched off: " << first << "\n";
    }
}

// The text in what is both part of the message and the key in warned_, so it must differ for each
// program and from the other keys given to Warn. Callers must expect 0 after a failure.
GLuint Renderer::ProgramOnce(GLuint& program, const char* vertex, const char* fragment, const char* what) {
    if (program || warned_.count(what)) return program;  // built, or failed once already
    std::string why;
    program = BuildProgram(vertex, fragment, why);
    if (!program) Warn(what, std::string("Renderer: ") + why + "; " + what + " are not drawn");
    return program;
}

// The index packs the variant as lights + 9 * spots + 18 * encode, and LitIndex must pack it the
// same way. Index 31 has 31 % 9 = 4 lights, 31 / 9 = 3 is odd so spots are on, and 31 >= 18 turns
// encode on.
GLuint Renderer::LitProgram(int n) {
    GLuint& p = litPrograms_[n];
    if (p || litBroken_[n]) return p;
    std::string why;
    const int lights = n % (kMaxLights + 1);
    const bool spots = n / (kMaxLights + 1) % 2 == 1, encode = n >= 2 * (kMaxLights + 1);
    p = BuildProgram(LitVertex(), LitFragment(lights, spots, encode), why);
    if (!p) {
        litBroken_[n] = true;
        Warn("lit" + std::to_string(n), "Renderer: " + why + "; what it lights is not drawn");
        return 0;
    }
    auto at = [&](const char* name) { return glGetUniformLocation(p, name); };
    // The order must match the fields of LitUniforms. A uniform that a variant does not use gets
    // location -1, which glUniform calls ignore.
    lit_[n] = {at("uModel"),     at("uViewProj"), at("uNormalMatrix"), at("uColor"),     at("uEmissive"),
               at("uTex"),       at("uTexScale"), at("uAmbient"),      at("uFogColor"),  at("uFogDensity"),
               at("uCameraPos"), at("uLightPos"), at("uLightColor"),   at("uLightCone"),  at("uEncode"),
               at("uVertexLights"), at("uVertexLight")};
    return p;
}

bool Renderer::EnsureTarget(int width, int height) {
    if (fbo_ && width == targetWidth_ && height == targetHeight_) return true;
    GLint most = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &most);
    // Tested before anything is changed: glRenderbufferStorage rejects larger sizes, and this way
    // an existing target and its recorded size still agree.
    if (width > most || height > most) {
        Warn("size", "Renderer: internal size " + std::to_string(width) + "x" + std::to_string(height) +
                         " is beyond this GPU's " + std::to_string(most) + "; drawing straight to the window");
        return false;
    }
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenTextures(1, &colorTex_);
        glGenRenderbuffers(1, &depthRb_);
    }
    targetWidth_ = width;
    targetHeight_ = height;
    glBindTexture(GL_TEXTURE_2D, colorTex_);
    TexImagePicture(width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Making the target leaves the window's framebuffer bound, while the early return above leaves
    // the binding as it was, so callers must bind what they draw to.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) Warn("fbo", "Renderer: the offscreen target is not supported; drawing straight to the window");
    return complete;
}

// Holds colour only; there is no depth buffer to test against in this target.
bool Renderer::EnsureSmoothTarget(int width, int height) {
    if (smoothFbo_ && width == smoothWidth_ && height == smoothHeight_) return true;
    if (!smoothFbo_) {
        glGenFramebuffers(1, &smoothFbo_);
        glGenTextures(1, &smoothTex_);
    }
    smoothWidth_ = width;
    smoothHeight_ = height;
    glBindTexture(GL_TEXTURE_2D, smoothTex_);
    TexImagePicture(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, smoothFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, smoothTex_, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Forgetting the size makes the next call try again; otherwise the early return would report
    // this target as usable.
    if (!complete) smoothWidth_ = smoothHeight_ = 0;
    return complete;
}

Resolution Renderer::PictureSize(int viewWidth, int viewHeight) const {
    // The chosen resolution caps the view's size; the picture keeps the view's shape.
    float fit = 1.0f;
    // A 2560x1440 view capped at 1920x1080 gives fit 0.75; with a current scale of 0.75 as well
    // the picture is 1440x810. The 1 in the min keeps a large cap from enlarging it.
    if (internalWidth_ > 0 && internalHeight_ > 0)
        fit = std::min({1.0f, float(internalWidth_) / float(viewWidth), float(internalHeight_) / float(viewHeight)});
    const float scale = fit * CurrentScale();
    Resolution r;
    r.width = std::max(1, int(std::lround(viewWidth * scale)));
    r.height = std::max(1, int(std::lround(viewHeight * scale)));
    return r;
}

float Renderer::CurrentScale() const {
    // A set render scale overrides both the preset and the dynamic share. Without it, a preset of
    // 0.75 at the lowest dynamic scale of 0.5 gives 0.375.
    if (renderScale_ > 0.0f) return renderScale_;
    return QualityPresetFor(quality_).renderScale * (dynamicResolution ? dynamic_.Scale() : 1.0f);
}

// Fills out with pointers into the batches, tiles and model groups, so the list must be used up
// before any of these are rebuilt or released.
void Renderer::Collect(const Scene& scene, std::vector<Drawable>& out) {
    const std::vector<MeshRenderer*> renderers = scene.FindAll<MeshRenderer>();
    // A batched renderer that moved, changed, hid or went away: rebuild without it, this frame.
    size_t present = 0;
    bool rebuild = batches_.empty() && batched_.empty() && moving_.empty();
    for (MeshRenderer* r : renderers) {
        auto it = batched_.find(r);
        if (it == batched_.end()) continue;
        ++present;
        if (!r->enabled || !r->Object().ActiveInHierarchy() || !LooksAsBatched(*r, it->second)) {
            moving_.insert(r);
            rebuild = true;
        }
    }
    // The loop cannot meet a renderer that has left the scene; it shows only as a shortfall, such
    // as 9 present out of 10 batched.
    if (rebuild || present != batched_.size()) BuildStaticBatches(renderers);
    // Batch vertices are already in world space, hence the identity matrix. The last field sends
    // the batch to its own occlusion test in DrawScene.
    for (StaticBatch& b : batches_)
        out.push_back({&b.mesh, glm::mat4(1.0f), b.centre, b.extent, Vec4(1.0f), Vec3(0.0f), b.texture, 1.0f, b.radius, false, &b});

    // Entries are keyed by address and not removed one by one. Clearing them costs only a fresh
    // lookup for the renderers still here.
    if (found_.size() > 2 * renderers.size()) found_.clear();  // renderers that went away
    for (MeshRenderer* r : renderers) {
        // Batched renderers are already in the list through their batch and would be drawn twice.
        if (!r->enabled || !r->Object().ActiveInHierarchy() || batched_.count(r)) continue;
        const glm::mat4 world = r->GetTransform().WorldMatrix();
        const float scale = LargestScale(world);
        if (IsProceduralMesh(r->mesh)) {
            Found& found = found_[r];
            // Looks the mesh and texture up again only when the renderer's settings differ from
            // those cached, which also catches an address reused by another renderer with other
            // settings. A mesh that was not found is asked for again on the next call.
            if (!found.tiled || found.mesh != r->mesh || found.size != r->meshSize || found.texture != r->texture) {
                found = {r->mesh, r->texture, r->meshSize, MeshFor(r->mesh, r->meshSize), 0};
                if (found.tiled) found.textureId = TextureFor(r->texture);
            }
            TiledMesh* mesh = found.tiled;
            if (!mesh) continue;
            UploadTiles(*mesh);
            const GLuint texture = found.textureId;
            // A mesh with a whole buffer goes out as one draw. Otherwise each tile is a drawable
            // with its own bounds, so culling and the choice of lights work tile by tile.
            if (mesh->whole.vao) {
                out.push_back({&mesh->whole, world, Vec3(world * Vec4(mesh->centre, 1.0f)), WorldExtent(world, mesh->extent), r->color,
                               r->emissive, texture, r->textureScale, mesh->radius * scale, r->color.a < 1.0f});
                continue;
            }
            for (TiledMesh::Tile& t : mesh->tiles)
                out.push_back({&t.mesh, world, Vec3(world * Vec4(t.centre, 1.0f)), WorldExtent(world, t.extent), r->color,
                               r->emissive, texture, r->textureScale, t.radius * scale, r->color.a < 1.0f});
            continue;
        }
        ModelMeshes* model = ModelFor(r->mesh, r->Object());
        if (!model) continue;
        for (ModelMeshes::Group& g : model->groups) {
            // The bounds are centred on the model's origin, so the group's radius must be measured
            // from there, not from the group's own middle. The extent is the cube around that
            // sphere.
            out.push_back({Uploaded(g.mesh, g.data), world, Vec3(world[3]), Vec3(g.radius * scale), r->color, r->emissive, g.texture,
                           r->textureScale, g.radius * scale, g.seeThrough || r->color.a < 1.0f});
        }
    }
}

void Renderer::SceneState() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // meshes wind so that cross(b - a, c - a) is the outward normal; clockwise on screen in a left-handed view
    glDisable(GL_BLEND);
}

void Renderer::SeeThroughState() {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);  // the picture stays opaque
    // Depth is still tested, so solid things hide what is behind them, but not written, so one
    // pane does not cut out another.
    glDepthMask(GL_FALSE);
}

// Draws into the framebuffer bound by the caller, with the viewport already set; it does neither
// itself, nor does it clear. Width and height serve only for the aspect.
void Renderer::DrawScene(const Scene& scene, const Camera& camera, const Time& time, int width, int height) {
    const Transform& eye = camera.GetTransform();
    const Vec3 eyePos = eye.Position();
    const Quat eyeRot = eye.Rotation();
    // The inverse of the eye's placement: move by minus its position, then turn back. Any scale on
    // the camera's transform is left out.
    const glm::mat4 view = glm::mat4_cast(glm::conjugate(eyeRot)) * glm::translate(glm::mat4(1.0f), -eyePos);
    const float aspect = float(width) / float(std::max(height, 1));
    // Left-handed, with depth in -1..1 as OpenGL clips by default; the plane extraction below
    // relies on that range.
    const glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(camera.fieldOfView), aspect, camera.nearPlane, camera.farPlane);
    const glm::mat4 viewProj = proj * view;

    // The nearest lights that reach the camera's surroundings, as many as the quality allows.
    struct Lit {
        float key;
        Vec4 pos;
        Vec3 color;
        Vec4 cone;
    };
    std::vector<Lit> lights;
    for (Light* l : scene.FindAll<Light>()) {
        if (!l->enabled || !l->Object().ActiveInHierarchy() || l->range <= 0.0f) continue;
        const Transform& t = l->GetTransform();
        const Vec3 p = t.Position();
        float intensity = l->intensity;
        // The seed comes from the position, so lamps in different places flicker out of step and
        // each repeats its pattern on every run.
        if (l->flicker > 0.0f) intensity *= 1.0f - std::clamp(l->flicker, 0.0f, 1.0f) * FlickerDip(time.time, p.x * 3.1f + p.z * 1.7f + p.y, gentleFlicker);
        // A spot fades in over the outer 30% of its cone: clamp(cos * a + b) runs 0..1 across it,
        // eased in the shader; a point light's cone is 1 everywhere.
        Vec4 cone(0, 0, 0, 1);
        if (l->kind == Light::Kind::Spot) {
            const float outer = std::cos(glm::radians(l->spotAngle * 0.5f));
            // For a spot angle of 60 degrees outer is cos 30 = 0.866 and a is about 24.9: the ramp
            // is 0 at the cone's edge and 1 from cos 0.906, about 25 degrees, inward. The floor of
            // 1e-4 avoids dividing by zero for a cone of no width.
            const float a = 1.0f / std::max(0.3f * (1.0f - outer), 1e-4f);
            cone = Vec4(t.Forward() * a, -outer * a);
        }
        // Colour squared: the shader lights in linear space. Never below 0: its last step is a root.
        lights.push_back({glm::distance(p, eyePos) - l->range, Vec4(p, l->range), l->color * l->color * std::max(intensity, 0.0f), cone});
    }
    // No preset asks for more than kMaxLights, which the fixed arrays further down rely on.
    const int count = std::min<int>(static_cast<int>(lights.size()), QualityPresetFor(quality_).lights);
    std::partial_sort(lights.begin(), lights.begin() + count, lights.end(),
                      [](const Lit& a, const Lit& b) { return a.key < b.key; });

    const RenderSettings defaults;
    const RenderSettings* settings = scene.FindFirst<RenderSettings>();
    if (!settings) settings = &defaults;

    // Linear, as the shader lights; the square root back at the default brightness, else a power.
    const Vec3 ambient = settings->ambientLight * settings->ambientLight, fogColor = settings->fogColor * settings->fogColor;
    const bool encode = gamma_ != 1.0f;

    std::vector<Drawable> drawables;
    Collect(scene, drawables);
    // Drop what lies wholly outside the view: the building is large, the view a small part of it.
    Vec4 planes[6];
    for (int i = 0; i < 3; ++i) {
        // glm stores columns, so a row is gathered across all four. A point is in view when -w <=
        // x <= w, and likewise for y and z, which gives w + row and w - row as planes facing
        // inward.
        const Vec4 row(viewProj[0][i], viewProj[1][i], viewProj[2][i], viewProj[3][i]);
        const Vec4 w(viewProj[0][3], viewProj[1][3], viewProj[2][3], viewProj[3][3]);
        planes[i * 2] = w + row;
        planes[i * 2 + 1] = w - row;
    }
    std::erase_if(drawables, [&](const Drawable& d) {
        const Vec3& c = d.centre;
        // Outside by its sphere or by its box, whichever is the tighter.
        for (const Vec4& p : planes) {
            // The planes are not normalised; radius, extent and distance all carry the normal's
            // length, so the comparison holds. For a wide, flat floor seen from above the box
            // reaches far less than the sphere.
            const float reach = std::min(d.radius * glm::length(Vec3(p)), glm::dot(glm::abs(Vec3(p)), d.extent));
            if (glm::dot(Vec3(p), c) + p.w < -reach) return true;
        }
        return false;
    });
    hiddenDraws_ = 0;
    if (occlusionCull) {
        // Beyond this distance every point in the view is past the near plane.
        const float tanY = std::tan(glm::radians(camera.fieldOfView) * 0.5f), tanX = tanY * aspect;
        // The root is the distance to a corner of a near plane at 1, and 1.01 adds a margin. With
        // a 60 degree view at 16:9 and a near plane of 0.1 the distance is about 0.156.
        occluders_.Prepare(eyePos, 1.01f * camera.nearPlane * std::sqrt(1.0f + tanX * tanX + tanY * tanY), planes, viewProj, camera.nearPlane);
        hiddenDraws_ = int(std::erase_if(drawables, [&](const Drawable& d) {
            return d.batch ? Hidden(*d.batch, eyePos) : occluders_.Hides(d.centre, d.extent);
        }));
    }
    sceneDraws_ = int(drawables.size());

    SceneState();
    // Goes up with each view drawn, not each picture shown, so that a second view sends its own
    // matrices to programs already used by the first.
    ++drawnFrames_;
    glActiveTexture(GL_TEXTURE0);

    // Opaque near to far (hidden pixels skip the lighting), then the see-through ones far to near.
    // Stable, so that draws at the same depth keep their order whatever was left out: which of two
    // faces meeting at an edge wins its pixels does not change with culling.
    auto depth = [&](const Drawable& d) { return glm::distance(d.centre, eyePos) - d.radius; };
    auto firstClear = std::stable_partition(drawables.begin(), drawables.end(), [](const Drawable& d) { return !d.seeThrough; });
    std::stable_sort(drawables.begin(), firstClear, [&](const Drawable& a, const Drawable& b) { return depth(a) < depth(b); });
    std::stable_sort(firstClear, drawables.end(), [&](const Drawable& a, const Drawable& b) { return depth(a) > depth(b); });
    Vec4 pos[kMaxLights], cone[kMaxLights], farLights[3 * kMaxLights];  // far: position, colour, cone each
    Vec3 color[kMaxLights];
    int n = 0, far = 0;
    bool spots = false;
    // Only the chosen lights whose range reaches this drawable's box; those far from all of it
    // are lit per vertex.
    auto split = [&](const Drawable& d) {
        n = 0, far = 0, spots = false;
        for (int i = 0; i < count; ++i) {
            const Lit& l = lights[i];
            // The box's closest point to the light. With a box of half size 1 at the origin and a
            // light at (4, 0, 0) it is (1, 0, 0), so away is 3, and a range of 3 just misses.
            const Vec3 nearest = glm::clamp(Vec3(l.pos), d.centre - d.extent, d.centre + d.extent);
            const float away = glm::distance(Vec3(l.pos), nearest);
            if (away >= l.pos.w) continue;
            // The fourth part carries one over the range squared, 0.04 for a range of 5, in place
            // of the range.
            const Vec4 at(Vec3(l.pos), 1.0f / (l.pos.w * l.pos.w));
            if (away >= vertexLightDistance) {
                farLights[3 * far] = at, farLights[3 * far + 1] = Vec4(l.color, 0.0f), farLights[3 * far + 2] = l.cone;
                ++far;
                continue;
            }
            pos[n] = at, color[n] = l.color, cone[n] = l.cone;
            // A spot among the near lights selects the variant with cones. Point lights can share
            // it, since their cone always comes out as 1. Far spots do not count here.
            spots |= l.cone != Vec4(0, 0, 0, 1);
            ++n;
        }
        return LitIndex(n, spots, encode);
    };
    GLint target = 0;
    if (warmUp_) {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
        std::vector<int> used;
        for (auto it = drawables.begin(); it != firstClear; ++it)
            if (it->mesh) used.push_back(split(*it));
        // Warm-up keys tell the window from an offscreen target, so the same variant counts as
        // two.
        WarmLitPrograms(used, target == 0);
        // Drawn at the end of the frame, so after this view's programs.
        if (!warmUpFinishing_) warmUp_->Add("ui pictures", [] { UiPainter::WarmUpPictures(); });
    }
    // The software rasteriser prepares draws on this thread and rasterises only what was flushed:
    // handed over in parts, one part is rasterised while the next is prepared.
    const size_t part = std::max(kMinDrawsPerPart, (drawables.size() + kDrawParts - 1) / kDrawParts);
    const bool inParts = drawInParts && softwareRasteriser_;
    size_t sincePart = 0;
    scenePartsDrawn_ = 1;
    for (auto it = drawables.begin(); it != drawables.end(); ++it) {
        const Drawable& d = *it;
        if (!d.mesh) continue;
        // With a part of 3 the fourth draw finds the count at 3, flushes the three before it and
        // starts again at 1 for itself.
        if (inParts && sincePart++ == part) {
            glFlush();
            sincePart = 1;
            ++scenePartsDrawn_;
        }
        if (it == firstClear) SeeThroughState();
        const int index = split(d);
        if (warmUp_) Claim(LitKey(index, target == 0));
        const GLuint program = LitProgram(index);
        if (!program) continue;
        const LitUniforms& u = lit_[index];
        glUseProgram(program);
        // Uniform values stay with their program, so each program needs these once per view, at
        // its first draw.
        if (litFrame_[index] != drawnFrames_) {  // what is the same for every draw, once a frame
            litFrame_[index] = drawnFrames_;
            glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
            glUniform3fv(u.cameraPos, 1, glm::value_ptr(eyePos));
            glUniform3fv(u.ambient, 1, glm::value_ptr(ambient));
            glUniform3fv(u.fogColor, 1, glm::value_ptr(fogColor));
            glUniform1f(u.fogDensity, std::max(settings->fogDensity, 0.0f));
            glUniform1i(u.tex, 0);
            // The exponent is 0.5 at brightness 1, the plain square root, and 0.25 at brightness
            // 2, which lifts the dark tones.
            if (encode) glUniform1f(u.encode, 0.5f / gamma_);  // linear to display, with the brightness
        }
        // Sent even when 0, since the program still holds the count from its last draw.
        glUniform1i(u.vertexLights, far);
        if (far > 0) glUniform4fv(u.vertexLight, 3 * far, glm::value_ptr(farLights[0]));
        if (n > 0) {
            glUniform4fv(u.lightPos, n, glm::value_ptr(pos[0]));
            glUniform3fv(u.lightColor, n, glm::value_ptr(color[0]));
            if (spots) glUniform4fv(u.lightCone, n, glm::value_ptr(cone[0]));
        }
        // The inverse transpose keeps normals upright to their surface under uneven scale: scaled
        // by (2, 1, 1), a normal (1, 1, 0) becomes (0.5, 1, 0) before it is made unit length.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(d.model)));
        glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(d.model));
        glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        glUniform4fv(u.color, 1, glm::value_ptr(d.color));
        glUniform3fv(u.emissive, 1, glm::value_ptr(d.emissive));
        glUniform1f(u.texScale, d.textureScale);
        glBindTexture(GL_TEXTURE_2D, d.texture);
        glBindVertexArray(d.mesh->vao);
        // With an index buffer bound through the vertex array the last argument is a byte offset
        // into it, not an address.
        glDrawElements(GL_TRIANGLES, d.mesh->count, d.mesh->indexType, reinterpret_cast<const void*>(d.mesh->firstByte));
    }
    // Clearing the depth buffer obeys this mask, so left off it would make a later clear do
    // nothing.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    // Comes after the meshes, whose depth is then complete, and takes the camera's right and up
    // axes in the world.
    DrawParticles(scene, viewProj, eyeRot * Vec3(1, 0, 0), eyeRot * Vec3(0, 1, 0));
    glDisable(GL_DEPTH_TEST);
    // With the depth test off the shapes show through walls.
    if (debugShapes) DrawDebugShapes(scene, viewProj);
    glDisable(GL_CULL_FACE);
}
