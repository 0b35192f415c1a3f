// The renderer's smaller passes: particles, the collider view and the frame timing overlay.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/gtc/type_ptr.hpp>

#include "platform/Particles.h"
#include "platform/Scene.h"
#include "runtime/physics/DebugShapes.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/Shaders.h"

// Expands each live particle into two triangles on the CPU, then uploads and draws one system at a
// time. The quad is spanned by right and up, so it faces the view only if those are the camera's
// own axes, and p.size is its width only if they have unit length.
void Renderer::DrawParticles(const Scene& scene, const glm::mat4& viewProj, const Vec3& right, const Vec3& up) {
    std::vector<float> v;
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);  // the picture stays opaque
    // Particles leave no depth behind, so one drawn early cannot cut a hole in those blended after
    // it.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    for (ParticleSystem* ps : scene.FindAll<ParticleSystem>()) {
        if (!ps->Object().ActiveInHierarchy() || ps->LiveParticles().empty()) continue;
        // Asked for at the first system with something to draw. A failure leaves by break, not
        // return, so the state set above is still put back below.
        if (!ProgramOnce(particleProgram_, kParticleVertex, kParticleFragment, "particles")) break;
        v.clear();
        for (const Particle& p : ps->LiveParticles()) {
            const Vec3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
            const Vec3 c[4] = {p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u};
            const Vec2 k[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            // Corners 0-1-2 and 0-2-3 share a diagonal. Each vertex is six floats: position,
            // corner from -1 to 1, alpha. Ten particles make 360 floats, hence 60 vertices in the
            // draw below.
            for (int i : {0, 1, 2, 0, 2, 3}) v.insert(v.end(), {c[i].x, c[i].y, c[i].z, k[i].x, k[i].y, p.alpha});
        }
        glUseProgram(particleProgram_);
        glUniformMatrix4fv(glGetUniformLocation(particleProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        // With the brightness, as the lit shader applies it.
        const Vec4 color(glm::pow(glm::max(Vec3(ps->color), Vec3(0.0f)), Vec3(1.0f / gamma_)), ps->color.a);
        glUniform4fv(glGetUniformLocation(particleProgram_, "uColor"), 1, glm::value_ptr(color));
        glBindVertexArray(particleVao_);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size() / 6));
    }
    glBindVertexArray(0);
    // The mask also governs glClear: left off, the next clear of the depth buffer would do
    // nothing.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Gathers the outlines of all shapes in world space into one list of line ends, seven floats each
// (position and colour), and draws them in a single call.
void Renderer::DrawDebugShapes(const Scene& scene, const glm::mat4& viewProj) {
    std::vector<float> v;
    auto line = [&](const Vec3& a, const Vec3& b, const Vec4& c) {
        v.insert(v.end(), {a.x, a.y, a.z, c.r, c.g, c.b, c.a, b.x, b.y, b.z, c.r, c.g, c.b, c.a});
    };
    constexpr int kSteps = 16;
    for (const DebugShape& s : CollectDebugShapes(scene)) {
        Vec4 c = s.kind == ColliderKind::Trigger ? Vec4(1.0f, 0.85f, 0.2f, 1.0f)
                 : s.kind == ColliderKind::Body  ? Vec4(0.2f, 0.9f, 1.0f, 1.0f)
                                                 : Vec4(0.6f, 0.8f, 0.6f, 1.0f);
        if (!s.enabled) c.a = 0.3f;  // disabled or on an inactive object
        const ColliderPose& p = s.pose;
        auto at = [&](const Vec3& local) { return p.center + p.rotation * local; };
        if (s.shape == Collider::Shape::Box) {
            const Vec3 h = p.halfExtents;
            for (int axis = 0; axis < 3; ++axis)
                for (int corner = 0; corner < 4; ++corner) {
                    // Four edges run along each axis, twelve in all. The bits of corner choose the
                    // signs on the other two axes: axis 0 with corner 1 gives a line from (-hx,
                    // hy, -hz) to (hx, hy, -hz).
                    Vec3 a = -h, b;
                    a[(axis + 1) % 3] *= corner & 1 ? -1.0f : 1.0f;
                    a[(axis + 2) % 3] *= corner & 2 ? -1.0f : 1.0f;
                    b = a;
                    b[axis] = h[axis];
                    line(at(a), at(b), c);
                }
        } else {
            // Anything but a box is drawn as an upright capsule whose height includes its caps.
            // Height 2 and radius 0.5 leave 0.5 either side of the centre; a height of twice the
            // radius or less leaves 0, which draws a sphere.
            const float straight = std::max(p.height * 0.5f - p.radius, 0.0f);
            for (int i = 0; i < kSteps; ++i) {
                const float a0 = 6.2831853f * i / kSteps, a1 = 6.2831853f * (i + 1) / kSteps;
                for (float y : {-straight, straight})
                    line(at({p.radius * std::cos(a0), y, p.radius * std::sin(a0)}),
                         at({p.radius * std::cos(a1), y, p.radius * std::sin(a1)}), c);
                // Half circles over the caps, in two upright planes.
                const float b0 = 3.14159265f * i / kSteps, b1 = 3.14159265f * (i + 1) / kSteps;
                for (float sign : {-1.0f, 1.0f}) {
                    // The sine is not negative over a half turn, so sign alone decides whether the
                    // arc bulges up or down. At the quarter turn it reaches straight + radius, the
                    // tip of the cap.
                    const float y0 = sign * (straight + p.radius * std::sin(b0)), y1 = sign * (straight + p.radius * std::sin(b1));
                    line(at({p.radius * std::cos(b0), y0, 0}), at({p.radius * std::cos(b1), y1, 0}), c);
                    line(at({0, y0, p.radius * std::cos(b0)}), at({0, y1, p.radius * std::cos(b1)}), c);
                }
            }
            for (const Vec2 d : {Vec2(1, 0), Vec2(-1, 0), Vec2(0, 1), Vec2(0, -1)})
                line(at({p.radius * d.x, -straight, p.radius * d.y}), at({p.radius * d.x, straight, p.radius * d.y}), c);
        }
    }
    // Leaves before any drawing state is touched, and asks for the program only once there are
    // lines to draw.
    if (v.empty() || !ProgramOnce(lineProgram_, kLineVertex, kLineFragment, "collider lines")) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(lineProgram_);
    glUniformMatrix4fv(glGetUniformLocation(lineProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(v.size() / 7));
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

void Renderer::DrawOverlay(int screenHeight) {
    char line[96];
    std::snprintf(line, sizeof line, "frame %.1f ms   p99 %.1f ms   scale %.2f", stats_.Last() * 1000.0f, stats_.P99() * 1000.0f,
                  CurrentScale());
    // A fortieth of the height, but at least 14: 1080 gives 27, while 480 would give 12 and gets
    // 14. The panel and text are measured in this size, so they scale together.
    const float size = std::max(14.0f, screenHeight / 40.0f);
    ui_.Rect({0, screenHeight - size * 1.6f, size * 21.0f, size * 1.6f}, {0, 0, 0, 0.6f});
    ui_.Label(line, {size * 0.4f, screenHeight - size * 1.6f, size * 21.0f, size * 1.6f}, size, {0.8f, 1.0f, 0.8f, 1.0f}, 0);
}

