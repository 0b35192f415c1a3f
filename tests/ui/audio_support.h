#pragma once
// A runtime with the audio installed (headless: state only, or with the mixer on the dummy
// driver), loading scenes from JSON text or the fixtures, on a fixed 60 Hz clock.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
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

    // inBackground: the mixer opens on its own thread, as in a player's live run.
    explicit AudioWorld(bool withMixer = false, bool inBackground = false) {
        if (withMixer) setenv("SDL_AUDIODRIVER", "dummy", 1);
        RunOptions o;
        o.headless = !withMixer;
        o.backgroundAudio = inBackground;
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

// What the mixer sends to the device, as SDL_mixer hands it to its post-mix hook (after the
// limiter): float samples, measured on the 16-bit scale (full scale 32768) since the last Reset.
class OutputTap {
public:
    OutputTap() { Mix_SetPostMix(&OutputTap::Hear, this); }
    ~OutputTap() { Mix_SetPostMix(nullptr, nullptr); }
    OutputTap(const OutputTap&) = delete;
    OutputTap& operator=(const OutputTap&) = delete;
    void Reset() {
        std::lock_guard lock(m_);
        squares_ = 0.0;
        samples_ = 0;
        peak_ = 0.0f;
        clipped_ = 0;
    }
    // Waits until `samples` samples were mixed (the dummy device consumes them in real time);
    // false when they do not come.
    bool Wait(long samples) {
        for (int tries = 0; tries < 500; ++tries) {
            {
                std::lock_guard lock(m_);
                if (samples_ >= samples) return true;
            }
            SDL_Delay(10);
        }
        return false;
    }
    // RMS of what came after a Reset, waiting for `samples` of it; -1 when none come.
    double Rms(long samples) {
        if (!Wait(samples)) return -1.0;
        std::lock_guard lock(m_);
        return std::sqrt(squares_ / samples_);
    }
    float Peak() {
        std::lock_guard lock(m_);
        return peak_;
    }
    // Samples at or beyond full scale, which the device's 16-bit format would clip.
    long Clipped() {
        std::lock_guard lock(m_);
        return clipped_;
    }

private:
    static void Hear(void* self, Uint8* stream, int bytes) {
        auto& tap = *static_cast<OutputTap*>(self);
        const auto* s = reinterpret_cast<const float*>(stream);
        double sum = 0.0;
        float peak = 0.0f;
        long clipped = 0;
        for (int i = 0; i < bytes / 4; ++i) {
            const float v = s[i] * 32768.0f;
            sum += double(v) * v;
            peak = std::max(peak, std::fabs(v));
            if (std::fabs(s[i]) >= 1.0f) ++clipped;
        }
        std::lock_guard lock(tap.m_);
        tap.squares_ += sum;
        tap.samples_ += bytes / 4;
        tap.peak_ = std::max(tap.peak_, peak);
        tap.clipped_ += clipped;
    }
    std::mutex m_;
    double squares_ = 0.0;
    long samples_ = 0;
    float peak_ = 0.0f;
    long clipped_ = 0;
};
