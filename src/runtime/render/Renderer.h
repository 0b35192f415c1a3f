#pragma once
// The GL renderer: draws the main camera's view of the scene into an offscreen target at the
// internal resolution, runs the anti-aliasing pass into the letterboxed viewport, then the UI
// canvas and the frame timing overlay, and presents. A view with no pass after it (full size,
// no smoothing, no look) is drawn straight into the window.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "platform/Display.h"
#include "runtime/core/Engine.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/Occluders.h"
#include "runtime/render/Presentation.h"
#include "runtime/render/UiPainter.h"
#include "runtime/render/WarmUp.h"
#include "runtime/ui/ShownWidgets.h"

class Camera;
class GameObject;
class MeshRenderer;

// An RGBA image, rows from the top.
struct Image8 {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};
bool WritePng(const std::string& file, const Image8& image, std::string& error);

class Renderer : public Subsystem {
public:
    // drawableSize: the window's drawable pixels; present: swaps the window's buffers.
    Renderer(std::function<Resolution()> drawableSize, std::function<void()> present);
    ~Renderer() override;

    void SceneLoaded(Scene& scene) override;
    void EndFrame(Scene& scene, const Time& time) override;

    // Quality level 0..3; without the costly changes the pass switch waits for the next scene.
    void SetQualityLevel(int level, bool applyCostlyChanges);
    int QualityLevel() const { return quality_; }
    // Internal rendering size (0 x 0 follows the viewport), scaled to the window.
    void SetInternalResolution(int width, int height);
    // Share of the view the 3D picture is drawn at; 0 follows the quality level (and the frame
    // budget where dynamicResolution allows).
    void SetRenderScale(float scale) { renderScale_ = scale; }
    // The scale this frame is drawn at.
    float CurrentScale() const;
    // Gamma of the 3D picture and the UI (brightness): 1 leaves the frame as drawn.
    void SetGamma(float gamma) { gamma_ = gamma > 0.0f ? gamma : 1.0f; }
    float Gamma() const { return gamma_; }

    // Reads the next presented frame into image (and writes it as PNG when file is not empty).
    void RequestCapture(std::string file) { captureFile_ = std::move(file), captureWanted_ = true; }
    bool CaptureDone() const { return !captureWanted_; }
    const std::string& CaptureError() const { return captureError_; }
    const Image8& LastCapture() const { return capture_; }

    // Whether the anti-aliasing pass runs (on at this quality, and built).
    bool AntiAliasingActive() const;
    // Replaces the pass's fragment shader body (tests use one that does not compile); rebuilt at the next camera start.
    void SetAntiAliasingShader(std::string fragmentBody);

    // Renders below the quality's scale while frames run over their budget (see DynamicResolution).
    bool dynamicResolution = false;
    float DynamicScale() const { return dynamic_.Scale(); }
    // Timed by a fence, one frame in flight, where the context has sync objects; off: glFinish each frame.
    bool frameFences = true;
    bool FramesTimedByFence() const { return fenceUsable_ && frameFences; }
    int FramesTimed() const { return framesTimed_; }  // measurements given to the scale
    float LastFrameWork() const { return lastWork_; }  // seconds, the latest of them
    // The loop's next frame starts now: a wait since the last present (a frame cap) is not its work.
    void FrameBegins();
    bool overlay = false;       // frame timing overlay
    bool touchControls = true;  // the on-screen joysticks; hidden while keys or a gamepad drive
    bool gentleFlicker = false; // flash reduction: lamps flicker softly, without drop-outs
    bool gentleLook = false;    // flash reduction: a camera's tint and vignette at half strength
    bool debugShapes = false;   // every collider as lines: statics grey, triggers yellow, bodies cyan
    bool drawInParts = true;    // on a software rasteriser, the view's draws flushed in parts
    // Measuring only: each pass is finished before the next starts and timed, so the frame runs
    // slower; the picture is the same. Milliseconds of the last frame, 0 for a pass not run.
    bool timePasses = false;
    struct PassTimes {
        float clear = 0, scene = 0, smooth = 0, final = 0, ui = 0;
    };
    const PassTimes& LastPassTimes() const { return passTimes_; }
    bool occlusionCull = true;  // what lies wholly behind one solid unmoved box is not drawn
    bool magnifiedTopLevel = true;  // a picture drawn larger than it was made reads its top level directly
    std::string textureCache;   // file of the generated surface textures; empty: made at every start
    // Metres: a light at least this far from all of a draw lights it at its vertices (the largest
    // triangle of a flat face is 1.25 m across; from here on a light is smooth across it).
    float vertexLightDistance = 3.0f;
    // Builds ahead, on a thread with a GL context of its own (begin makes it current there, end
    // releases it), the lit programs of the first view drawn, while this thread builds the others
    // (see WarmUp.h). release runs here once that thread has ended.
    void StartWarmUp(std::function<bool()> begin, std::function<void()> end, std::function<void()> release);
    bool WarmingUp() const { return warmUp_ != nullptr; }
    // Keys of the warm-up's draws that ran to the end, once it has ended.
    const std::set<std::string>& WarmedUp() const { return warmedUp_; }
    FrameStats& Stats() { return stats_; }
    // Frames whose 3D view was drawn (one under an opaque cover is not).
    int ViewsDrawn() const { return viewsDrawn_; }
    // On a software rasteriser the view's draws go to it in parts (see DrawScene); these are how many, last view.
    int ScenePartsDrawn() const { return scenePartsDrawn_; }
    // The last view's draws, and those left out as hidden behind a solid box.
    int SceneDraws() const { return sceneDraws_; }
    int HiddenDraws() const { return hiddenDraws_; }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei count = 0;
        GLenum indexType = GL_UNSIGNED_INT;
        size_t firstByte = 0;  // where its indices start in ebo
    };
    struct StaticBatch;
    struct Drawable {
        const GpuMesh* mesh;
        glm::mat4 model;
        Vec3 centre;   // world
        Vec3 extent;   // half size of a world box around it, at centre
        Vec4 color;
        Vec3 emissive;
        GLuint texture;
        float textureScale;
        float radius;  // of a world sphere around it, at centre
        bool seeThrough;
        StaticBatch* batch = nullptr;  // culled side by side
    };
    // A procedural mesh in tiles, each drawn, culled and lit on its own.
    struct TiledMesh {
        struct Tile {
            GpuMesh mesh;  // uploaded when first drawn on its own
            Vec3 centre;  // in the mesh's space
            Vec3 extent;  // half size of the box around it
            float radius;
            MeshData data;  // kept for the static batches
        };
        std::vector<Tile> tiles;
        // Uploaded when first drawn on its own: the tiles' meshes are ranges of these.
        std::vector<GpuMesh> pools;
        // One no bigger than a tile is then one draw (one across the cells' corners is eight tiles).
        GpuMesh whole;
        Vec3 centre{0.0f}, extent{0.0f};
        float radius = 0.0f;
    };
    // A batch's faces by the side they face, each side's box apart: a floor's top lies flat where
    // a wall can hide it, and its underside faces away.
    struct Side {
        Vec3 centre, extent;
        int facing;  // axis * 2 (+1 towards less) when all its faces lie square to it, else -1
        int occluderHint = -1;  // which occluder hid it last view
    };
    // Everything that has not moved since the scene started, merged in world space: one draw
    // per texture and cell instead of one per object and tile.
    struct StaticBatch {
        GpuMesh mesh;
        GLuint texture;
        Vec3 centre, extent;
        float radius;
        std::vector<Side> sides;
    };
    // Whether none of the batch's faces shows from eye: each side faces away or lies behind one solid box.
    bool Hidden(StaticBatch& b, const Vec3& eye) const;
    static std::vector<Side> SidesOf(const MeshData& merged);
    // What a renderer looked like when it was batched; any change takes it out of the batches.
    struct Look {
        glm::mat4 world;
        Vec4 color;
        Vec3 emissive, size;
        float textureScale;
        std::string mesh, texture;
    };
    // A model as one mesh per texture, its parts already placed in the model's space.
    struct ModelMeshes {
        struct Group {
            GpuMesh mesh;  // uploaded when first drawn on its own
            GLuint texture;
            float radius;  // around the model's origin
            bool seeThrough;
            MeshData data;
        };
        std::vector<Group> groups;
    };
    bool Init();
    static GpuMesh Upload(const MeshData& data);
    // Vertices a buffer may hold and still be drawn with 16-bit indices.
    static constexpr size_t kShortIndexVertices = 65536;
    // Each part a range of a few shared buffers, appended to pools (which own them).
    static std::vector<GpuMesh> UploadTogether(const std::vector<const MeshData*>& parts, std::vector<GpuMesh>& pools);
    // Uploads mesh from data when first drawn on its own: most parts are drawn only in the batches.
    const GpuMesh* Uploaded(GpuMesh& mesh, const MeshData& data);
    void BuildAntiAliasing();
    bool EnsureTarget(int width, int height);
    bool EnsureSmoothTarget(int width, int height);
    TiledMesh* MeshFor(const std::string& kind, const Vec3& size);
    static void UploadTiles(TiledMesh& mesh);
    GLuint TextureFor(const std::string& name);
    // A square surface texture, mipmapped and repeating, as every lit draw samples.
    static GLuint SurfaceTexture(int size, const uint8_t* rgba);
    ModelMeshes* ModelFor(const std::string& name, const GameObject& who);
    void Collect(const Scene& scene, std::vector<Drawable>& out);
    void BuildStaticBatches(const std::vector<MeshRenderer*>& renderers);
    void ClearStaticBatches();
    static void Release(GpuMesh& mesh);
    static Look LookOf(const MeshRenderer& r);
    static bool LooksAsBatched(const MeshRenderer& r, const Look& look);
    void DrawScene(const Scene& scene, const Camera& camera, const Time& time, int width, int height);
    void DrawParticles(const Scene& scene, const glm::mat4& viewProj, const Vec3& right, const Vec3& up);
    void DrawOverlay(int screenHeight);
    void DrawDebugShapes(const Scene& scene, const glm::mat4& viewProj);
    // The view drawn with no offscreen target, into the window's viewport.
    void DrawIntoWindow(const Scene& scene, const Camera& camera, const Time& time, const ViewportRect& vp, const Vec3& clear);
    void Capture(int width, int height);
    // The scene's draw state, and the blending the see-through ones add to it.
    static void SceneState();
    static void SeeThroughState();
    // A lit program, by what the warm-up and this thread know it.
    static std::string LitKey(int index, bool intoWindow);
    // The warm-up's draw, on its thread.
    static void WarmLit(const std::string& fragment, bool intoWindow);
    // Gives the warm-up the lit programs of this view, the last drawn first.
    void WarmLitPrograms(const std::vector<int>& used, bool intoWindow);
    // Gives the warm-up the passes the first view draws after its scene, if it fills the window.
    void WarmPasses(int screenWidth, int screenHeight);
    static void WarmPass(const std::string& fragment, bool intoWindow, int sourceWidth, int sourceHeight);
    // The size the view's picture is drawn at, before any pass.
    Resolution PictureSize(int viewWidth, int viewHeight) const;
    void Claim(const std::string& key) {
        if (warmUp_) warmUp_->Claim(key);
    }
    void EndWarmUp(bool force);
    void Warn(const std::string& key, const std::string& message);

    std::function<Resolution()> drawableSize_;
    std::function<void()> present_;
    bool initTried_ = false, ready_ = false;

    // By the number of lights that reach a draw, without and with spot cones, at the default
    // brightness or another.
    static constexpr int kLitPrograms = 4 * (kMaxLights + 1);
    static int LitIndex(int lights, bool spots, bool encode) {
        return lights + (spots ? kMaxLights + 1 : 0) + (encode ? 2 * (kMaxLights + 1) : 0);
    }
    GLuint LitProgram(int index);  // built on first use; 0 when it does not build
    // Builds program once, when first needed; 0 (said once) when it does not build.
    GLuint ProgramOnce(GLuint& program, const char* vertex, const char* fragment, const char* what);
    GLuint litPrograms_[kLitPrograms] = {};
    bool litBroken_[kLitPrograms] = {};
    uint64_t litFrame_[kLitPrograms] = {};  // the frame whose shared uniforms it holds
    uint64_t drawnFrames_ = 0;
    // A rasteriser that bins every draw and starts only when flushed (llvmpipe): the view's draws
    // go to it in about kDrawParts parts, none under kMinDrawsPerPart draws.
    static constexpr size_t kDrawParts = 4, kMinDrawsPerPart = 32;
    bool softwareRasteriser_ = false;
    int scenePartsDrawn_ = 0, sceneDraws_ = 0, hiddenDraws_ = 0;
    GLuint blitProgram_ = 0, aaProgram_ = 0, particleProgram_ = 0, lineProgram_ = 0, lookProgram_ = 0;
    GLuint emptyVao_ = 0, particleVao_ = 0, particleVbo_ = 0, lineVao_ = 0, lineVbo_ = 0;
    GLuint fbo_ = 0, colorTex_ = 0, depthRb_ = 0;
    int targetWidth_ = 0, targetHeight_ = 0;
    // Below the view's size the anti-aliasing runs at the drawn size, into this, then scales up.
    GLuint smoothFbo_ = 0, smoothTex_ = 0;
    int smoothWidth_ = 0, smoothHeight_ = 0;
    struct LitUniforms {
        GLint model, viewProj, normalMatrix, color, emissive, tex, texScale, ambient, fogColor, fogDensity, cameraPos,
            lightPos, lightColor, lightCone, encode, vertexLights, vertexLight;
    } lit_[kLitPrograms]{};

    int quality_ = kQualityLevels - 1;
    bool aaWanted_ = true;          // the quality's pass switch, as last applied in full
    bool aaPending_ = false;        // a switch waiting for the next scene
    bool aaPendingValue_ = true;
    bool aaBuildDue_ = true;        // build at the next camera start
    bool aaBroken_ = false;         // failed to build: off until the shader changes
    std::string aaShader_;
    int internalWidth_ = 0, internalHeight_ = 0;
    float gamma_ = 1.0f;
    float renderScale_ = 0.0f;

    std::map<std::string, TiledMesh> meshes_;
    // What each renderer drawn on its own was found to draw with, found again when a name or the size changes.
    struct Found {
        std::string mesh, texture;
        Vec3 size;
        TiledMesh* tiled = nullptr;  // into meshes_, which keeps its entries
        GLuint textureId = 0;
    };
    std::unordered_map<const MeshRenderer*, Found> found_;
    std::map<std::string, GLuint> textures_;
    bool surfacesMade_ = false;
    std::map<std::string, std::unique_ptr<ModelMeshes>> models_;  // nullptr: failed to load
    std::set<std::string> warned_;
    std::vector<StaticBatch> batches_;
    std::vector<GpuMesh> batchPools_;  // the buffers the batches' meshes are ranges of
    Occluders occluders_;              // the batched boxes
    std::map<const MeshRenderer*, Look> batched_;
    std::set<const MeshRenderer*> moving_;  // changed once since the scene started: drawn on their own
    UiPainter ui_;
    ShownWidgets shown_;
    bool uiReady_ = false;

    FrameStats stats_;
    uint64_t lastFrameTicks_ = 0;
    DynamicResolution dynamic_;
    uint64_t presentedAt_ = 0;  // or when the loop said the frame began, if later
    // The last frame's fence: the CPU prepares the next frame while the rasteriser draws it.
    void TimeFrame();
    void DropFence();
    static constexpr GLuint64 kFenceWaitNanos = 2'000'000'000;
    GLsync inFlight_ = nullptr;
    bool fenceUsable_ = false;
    int framesTimed_ = 0;
    float lastWork_ = 0.0f;
    void AddFrameWork(uint64_t doneMicros);
    int coveredFrames_ = 0;  // in a row, under an opaque cover
    int viewsDrawn_ = 0;

    std::unique_ptr<WarmUpQueue> warmUp_;
    std::function<void()> warmRelease_;
    bool warmUpFinishing_ = false;
    std::set<std::string> warmedUp_;

    PassTimes passTimes_;
    uint64_t passClock_ = 0;
    void PassDone(float& ms);  // with timePasses: the pass just queued, finished and timed

    bool captureWanted_ = false;
    std::string captureFile_, captureError_;
    Image8 capture_;
};
