#pragma once
// A runtime with the audio installed (headless: state only, or with the mixer on the dummy
// driver), loading scenes from JSON text or the fixtures, on a fixed 60 Hz clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "support/TestScenes.h"
#include "platform/Audio.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "runtime/audio/AudioSystem.h"
#include "runtime/audio/ClipSource.h"
#include "runtime/audio/Install.h"
#include "runtime/core/Runtime.h"

struct AudioWorld {
    std::unique_ptr<Runtime> runtime;
    AudioSystem* audio = nullptr;

    explicit AudioWorld(bool withMixer = false) {
        if (withMixer) setenv("SDL_AUDIODRIVER", "dummy", 1);
        RunOptions o;
        o.headless = !withMixer;
        runtime = std::make_unique<Runtime>(o);
        runtime->registry.Add<Camera>("Camera");
        InstallAudio(*runtime);
        audio = dynamic_cast<AudioSystem*>(runtime->MutableServices().listener);
    }
    Engine& engine() { return *runtime->engine; }
    Scene& scene() { return *engine().CurrentScene(); }
    Time& time() { return engine().GetTime(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine().Frame(1.0f / 60.0f);
    }
    // The length of a generated clip, in whole frames rounded down.
    int ClipFrames(const std::string& clip) {
        const ClipInfo* c = audio->Library().Find(clip);
        EXPECT_NE(c, nullptr) << "no generated clip " << clip;
        return c ? static_cast<int>(c->seconds * 60.0) : 0;
    }
    // Loads a scene given as JSON text; "" on success, else the load error.
    std::string Load(const std::string& json) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return LoadSceneText(engine(), json, std::string("audio_test_") + info->test_suite_name() + "_" + info->name());
    }
    GameObject& Obj(const std::string& path) {
        GameObject* o = scene().Find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    ClipSource& Source(const std::string& path) {
        auto* s = Obj(path).GetComponent<ClipSource>();
        if (!s) throw std::runtime_error("no AudioSource on " + path);
        return *s;
    }
};
