// The shaders stay in the common subset of GLSL 330 and GLSL ES 300: they build on a GLES 3.0
// context too (llvmpipe offers one through EGL on the offscreen driver).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "runtime/render/Gl.h"
#include "runtime/render/Presentation.h"
#include "runtime/render/Shaders.h"

TEST(GlesContext, EveryShaderBuilds) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window = SDL_CreateWindow("gles", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_GLContext gl = SDL_GL_CreateContext(window);
    if (!gl) {
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "no GLES context here: " << SDL_GetError();
    }
    EXPECT_FALSE(epoxy_is_desktop_gl());
    std::string why;
    EXPECT_TRUE(ContextIsUsable(why)) << why;
    std::vector<std::pair<std::string, std::string>> programs = {
        {kFullscreenVertex, kBlitFragment}, {kFullscreenVertex, kAntiAliasingFragment},
        {kParticleVertex, kParticleFragment}, {kLineVertex, kLineFragment}, {kUiVertex, kUiFragment},
    };
    for (int n = 0; n <= kMaxLights; ++n)
        for (bool spots : {false, true})
            for (bool encode : {false, true}) programs.push_back({LitVertex(), LitFragment(n, spots, encode)});
    for (const auto& [vs, fs] : programs) {
        std::string error;
        const GLuint p = BuildProgram(vs, fs, error);
        EXPECT_NE(p, 0u) << error;
        if (p) glDeleteProgram(p);
    }
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The next context made in this process is desktop GL again.
    SDL_GL_ResetAttributes();
}
