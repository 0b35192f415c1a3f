#pragma once
// A film of a run: every frame the window draws (every other one at 60 Hz, so 30 a second) as
// raw RGBA into DIR/frames.rgba, the game's sound mixed on the same clock into DIR/sound.wav,
// and the moments of the way out with their frame into DIR/marks.txt ("FRAME SECONDS NAME").
// tools/film.sh turns them into an MP4 and a cut of the highlights.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Engine.h"

class Display;
class Renderer;
class Runtime;
class WavMixer;
class Prefs;

class Film : public Subsystem {
public:
    static constexpr int FRAMES_PER_SECOND = 30;

    // Sets the run up to be filmed into runtime.options.film (a window run, before the first
    // scene loads); nullptr with what failed in error. The runtime owns the film.
    static Film* Start(Runtime& runtime, std::string& error);
    ~Film() override;

    void BeginFrame(Scene& scene, const Time& time) override;
    void EndFrame(Scene& scene, const Time& time) override;
    void SceneLoaded(Scene& scene) override;

    // Finishes the files; false with the file and the cause when anything was not written.
    bool Close(std::string& error);
    long FramesWritten() const { return written_; }

private:
    struct Watch {
        const char* name;
        bool (*holds)(Scene&, Prefs&);
        bool seen = false, held = false;
    };
    void Mark(Scene& scene);
    void Fail(const std::string& why);

    std::string dir_;
    Renderer* renderer_ = nullptr;
    Display* display_ = nullptr;
    WavMixer* sound_ = nullptr;
    Prefs* prefs_ = nullptr;
    std::FILE* frames_ = nullptr;
    std::FILE* marks_ = nullptr;
    int width_ = 0, height_ = 0;
    int step_ = 1;       // game frames per film frame
    long frame_ = 0;     // game frames filmed
    long written_ = 0;   // film frames in frames.rgba
    int storagesOpen_ = -1;  // -1: not yet counted in this scene
    bool closed_ = false;
    std::string error_;
    std::vector<Watch> watches_;
};
