// The end of a frame: the view drawn and passed to the window (smoothed, scaled, with the
// camera's look), the UI over it, the capture and the frame timing.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>

#include <stb_image_write.h>

#include "platform/Render.h"
#include "platform/Scene.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/Shaders.h"
#include "runtime/ui/Canvas.h"

namespace {

uint64_t NowMicros() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

bool WritePng(const std::string& file, const Image8& image, std::string& error) {
    if (image.width <= 0 || image.height <= 0) {
        error = "no frame to write";
        return false;
    }
    // Encoded in memory, then written and checked here: stb's own file writer ignores a failed write.
    std::string png;
    const auto append = [](void* into, void* data, int size) { static_cast<std::string*>(into)->append(static_cast<char*>(data), size); };
    if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        error = "could not encode the picture for " + file;
        return false;
    }
    errno = 0;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    out.close();
    if (!out) {
        error = "could not write " + file + ": " + (errno ? std::strerror(errno) : "write failed");
        return false;
    }
    return true;
}

void Renderer::Capture(int width, int height) {
    captureWanted_ = false;
    captureError_.clear();
    capture_.width = width;
    capture_.height = height;
    capture_.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    std::vector<uint8_t> rows(capture_.rgba.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL rows run bottom-up; images top-down.
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(&rows[static_cast<size_t>(height - 1 - y) * stride], stride, &capture_.rgba[static_cast<size_t>(y) * stride]);
    for (size_t i = 3; i < capture_.rgba.size(); i += 4) capture_.rgba[i] = 255;
    if (!captureFile_.empty()) WritePng(captureFile_, capture_, captureError_);
}

void Renderer::PassDone(float& ms) {
    if (!timePasses) return;
    glFinish();
    const uint64_t now = NowMicros();
    ms = float(now - passClock_) * 1e-3f;
    passClock_ = now;
}

void Renderer::DrawIntoWindow(const Scene& scene, const Camera& camera, const Time& time, const ViewportRect& vp, const Vec3& clear) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vp.x, vp.y, vp.width, vp.height);
    glViewport(vp.x, vp.y, vp.width, vp.height);
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    PassDone(passTimes_.clear);
    DrawScene(scene, camera, time, vp.width, vp.height);
    glDisable(GL_SCISSOR_TEST);
    PassDone(passTimes_.scene);
}

void Renderer::FrameBegins() {
    if (presentedAt_) presentedAt_ = NowMicros();
}

void Renderer::AddFrameWork(uint64_t doneMicros) {
    if (!presentedAt_) return;
    lastWork_ = float(doneMicros - presentedAt_) * 1e-6f;
    dynamic_.Add(lastWork_);
    ++framesTimed_;
}

void Renderer::DropFence() {
    if (inFlight_) glDeleteSync(inFlight_), inFlight_ = nullptr;
}

// A frame's work is from the end of the last present (or the loop's word that the frame began) to
// when the rasteriser is done. With a fence that is seen one frame late: this frame's draws are
// queued before the wait, so the rasteriser draws them while the CPU prepares the next frame.
void Renderer::TimeFrame() {
    if (fenceUsable_ && frameFences) {
        bool done = true;
        if (inFlight_) {
            const GLenum waited = glClientWaitSync(inFlight_, GL_SYNC_FLUSH_COMMANDS_BIT, kFenceWaitNanos);
            DropFence();
            done = waited == GL_ALREADY_SIGNALED || waited == GL_CONDITION_SATISFIED;
            if (waited == GL_WAIT_FAILED) fenceUsable_ = false;
        } else {
            presentedAt_ = 0;  // nothing was in flight: nothing to time yet
        }
        if (fenceUsable_ && done) {
            AddFrameWork(NowMicros());
            inFlight_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
            fenceUsable_ = inFlight_ != nullptr;  // without one, the next frames are finished instead
            return;
        }
    }
    // No fence, or one that failed or ran out: the frame finished here.
    DropFence();
    glFinish();
    AddFrameWork(NowMicros());
}

void Renderer::EndFrame(Scene& scene, const Time& time) {
    const uint64_t now = NowMicros();
    if (lastFrameTicks_) stats_.Add(float(now - lastFrameTicks_) * 1e-6f);
    lastFrameTicks_ = now;

    if (!initTried_) ready_ = Init();
    const Resolution screen = drawableSize_();
    if (!ready_ || screen.width <= 0 || screen.height <= 0) {
        if (captureWanted_) captureWanted_ = false, captureError_ = "nothing was drawn (no usable GL context)";
        if (present_) present_();
        return;
    }

    passTimes_ = {};
    if (timePasses) glFinish(), passClock_ = NowMicros();
    const Camera* camera = scene.MainCamera();
    const ViewportRect vp = camera ? Letterbox(screen.width, screen.height, camera->aspect) : ViewportRect{};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screen.width, screen.height);
    glDisable(GL_SCISSOR_TEST);
    // The window is cleared only where the view leaves bars: a full view covers every pixel.
    if (vp.width != screen.width || vp.height != screen.height) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // The first frame under an opaque cover (the black screen that opens a day) leaves out the view
    // it hides, so the cover shows at once; the covered frames after it draw the view as usual, so
    // its programs are made and its resolution settles behind the cover, not when it fades.
    const bool covered = camera && uiReady_ &&
                         CoveredByUi(shown_.Of(scene), CanvasMapping::For(screen), Vec4(vp.x, vp.y, vp.width, vp.height));
    coveredFrames_ = covered ? coveredFrames_ + 1 : 0;
    const bool hidden = coveredFrames_ == 1;
    if (hidden) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (camera) {
        ++viewsDrawn_;
        if (aaBuildDue_ && aaWanted_) BuildAntiAliasing();
        const Resolution picture = PictureSize(vp.width, vp.height);
        const int w = picture.width, h = picture.height;
        // Brightness is applied where the picture is made: the final pass then only copies
        // (or scales), which the software rasteriser does at a fraction of a shader's cost.
        const Vec3 clear = glm::pow(glm::max(Vec3(camera->clearColor), Vec3(0.0f)), Vec3(1.0f / gamma_));
        const bool smooth = camera->antiAliasing && AntiAliasingActive();
        const bool scaled = w != vp.width || h != vp.height;
        // A camera with a look of its own ends on that pass, so smoothing goes first, on its own.
        const float soften = gentleLook ? 0.5f : 1.0f;
        const float tint = camera->tint.a * soften, vignette = camera->vignette * soften;
        const bool look = (tint > 0.0f || vignette > 0.0f) && ProgramOnce(lookProgram_, kFullscreenVertex, kLookFragment, "camera look");
        // With no pass after it, the view is drawn straight into the window: a copy of every
        // pixel saved.
        if (!smooth && !scaled && !look) {
            DrawIntoWindow(scene, *camera, time, vp, clear);
        } else if (EnsureTarget(w, h)) {
            glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
            glViewport(0, 0, w, h);
            glClearColor(clear.r, clear.g, clear.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            PassDone(passTimes_.clear);
            DrawScene(scene, *camera, time, w, h);
            PassDone(passTimes_.scene);
            GLuint picture = colorTex_;
            auto pass = [&](GLuint program, GLuint source) {
                glUseProgram(program);
                glUniform1i(glGetUniformLocation(program, "uScene"), 0);
                glUniform2f(glGetUniformLocation(program, "uInvSize"), 1.0f / w, 1.0f / h);
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, source);
                glBindVertexArray(emptyVao_);
                glDrawArrays(GL_TRIANGLES, 0, 3);
                glBindVertexArray(0);
            };
            // Smoothed at the drawn size, not the window's: its cost goes with the drawn pixels.
            if (smooth && (scaled || look) && EnsureSmoothTarget(w, h)) {
                glBindFramebuffer(GL_FRAMEBUFFER, smoothFbo_);
                glViewport(0, 0, w, h);
                pass(aaProgram_, colorTex_);
                picture = smoothTex_;
                PassDone(passTimes_.smooth);
            }
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(vp.x, vp.y, vp.width, vp.height);
            if (look) {
                glUseProgram(lookProgram_);
                glUniform4f(glGetUniformLocation(lookProgram_, "uTint"), camera->tint.r, camera->tint.g, camera->tint.b, tint);
                glUniform1f(glGetUniformLocation(lookProgram_, "uVignette"), vignette);
                pass(lookProgram_, picture);
            } else {
                pass(smooth && picture == colorTex_ ? aaProgram_ : blitProgram_, picture);
            }
            PassDone(passTimes_.final);
        } else {
            DrawIntoWindow(scene, *camera, time, vp, clear);
        }
    }

    // The 3D frame goes to the rasteriser now, on its own: queued together with the UI, the first
    // ~30 frames of a new llvmpipe context each take 5-8 ms longer.
    glFlush();
    if (uiReady_) {
        ui_.magnifiedTopLevel = magnifiedTopLevel;
        ui_.Begin(screen.width, screen.height);
        ui_.DrawWidgets(shown_.Of(scene), CanvasMapping::For(screen), gamma_, touchControls);
        if (overlay) DrawOverlay(screen.height);
        ui_.End();
        PassDone(passTimes_.ui);
    }
    if (captureWanted_) Capture(screen.width, screen.height);
    if (dynamicResolution && !hidden) TimeFrame();
    else DropFence();
    if (present_) present_();
    presentedAt_ = NowMicros();
    // Its work is done once a view has been drawn: what it has not started is dropped.
    if (warmUp_ && camera && !hidden) warmUp_->Finish(), warmUpFinishing_ = true;
    EndWarmUp(false);
}
