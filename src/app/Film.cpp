/*
 * Records a run as pictures, sound and time marks that share one frame counter. Start opens the
 * outputs and registers the film with the engine; from then on BeginFrame asks the renderer for a
 * capture, and EndFrame writes it, moves the sound on and notes what has changed in the scene. The
 * first failure is kept and asks the display to quit, and Close reports it after finishing the
 * files.
 */
#include "app/Film.h"

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>

#include "game/nurse/Nurse.h"
#include "game/player/PlayerControl.h"
#include "game/world/StorageInteractable.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "runtime/audio/AudioSystem.h"
#include "runtime/audio/WavMixer.h"
#include "runtime/core/FieldReader.h"
#include "runtime/core/Runtime.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/Window.h"

namespace {

constexpr const char* kFuelCage = "Building/Storeroom/Items/FuelCage/GoodCage";

// True as soon as one T in the scene passes the test; false when the scene has none.
template <class T, class F>
bool Any(Scene& scene, F test) {
    for (T* t : scene.FindAll<T>())
        if (test(*t)) return true;
    return false;
}

// Sums over the storages found in the scene, so only the total is known, not which one opened.
int StoragesOpen(Scene& scene) {
    int n = 0;
    for (StorageInteractable* s : scene.FindAll<StorageInteractable>()) n += s->Opened();
    return n;
}

}  // namespace

// Until the film is handed to the runtime, each early return lets the unique_ptrs clean up: the
// Film's destructor calls Close, which therefore has to cope with files and sound that were never
// set.
Film* Film::Start(Runtime& runtime, std::string& error) {
    namespace fs = std::filesystem;
    const RunOptions& options = runtime.options;
    // The cast gives null for a display of another kind as well as for none, so both end in the
    // same message.
    auto* display = dynamic_cast<WindowDisplay*>(runtime.MutableServices().display);
    auto* audio = runtime.engine->FindSubsystem<AudioSystem>();
    if (!display || !audio) {
        error = "--film needs a window: drop --headless (SDL_VIDEODRIVER=offscreen needs no screen)";
        return nullptr;
    }
    std::error_code ec;
    fs::create_directories(options.film, ec);
    if (ec) {
        error = "cannot make the film's folder '" + options.film + "': " + ec.message();
        return nullptr;
    }
    std::unique_ptr<WavMixer> sound = WavMixer::Create((fs::path(options.film) / "sound.wav").string(), error);
    if (!sound) return nullptr;

    auto film = std::unique_ptr<Film>(new Film());
    film->dir_ = options.film;
    film->renderer_ = &display->GetRenderer();
    film->display_ = display;
    film->prefs_ = runtime.MutableServices().prefs;
    film->width_ = options.width;
    film->height_ = options.height;
    // Rounds to whole game frames: 1/60 s gives 1 / (30 * 1/60) = 2, 1/120 s gives 4. The floor of
    // 1 matters for slow clocks, where 1/10 s gives 0.33, which rounds to 0 and would make the
    // frame_ % step_ tests divide by zero.
    film->step_ = std::max(1, static_cast<int>(std::lround(1.0 / (FRAMES_PER_SECOND * options.frameSeconds))));
    // frames.rgba may be a pipe to the encoder: its end going away is a write error, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    const std::string frames = (fs::path(options.film) / "frames.rgba").string();
    const std::string marks = (fs::path(options.film) / "marks.txt").string();
    if (!(film->frames_ = std::fopen(frames.c_str(), "wb"))) {
        error = "cannot write the film's frames '" + frames + "': " + std::strerror(errno);
        return nullptr;
    }
    if (!(film->marks_ = std::fopen(marks.c_str(), "w"))) {
        error = "cannot write the film's marks '" + marks + "': " + std::strerror(errno);
        return nullptr;
    }
    // The moments of the way out, each marked when it comes to hold.
    film->watches_ = {
        {"cage", [](Scene& s, Prefs&) { const GameObject* c = s.Find(kFuelCage); return c && !c->ActiveInHierarchy(); }},
        {"generator", [](Scene&, Prefs& p) { return p.GetInt("generatorup", 0) == 1; }},
        {"chase", [](Scene& s, Prefs&) { return Any<Nurse>(s, [](Nurse& n) { return n.IsFollowing(); }); }},
        {"stun", [](Scene& s, Prefs&) { return Any<Nurse>(s, [](Nurse& n) { return n.IsFrozen(); }); }},
        {"key", [](Scene&, Prefs& p) { return p.GetInt("mainkey", 0) == 1; }},
        {"caught", [](Scene& s, Prefs&) { return Any<PlayerControl>(s, [](PlayerControl& c) { return c.isDead(); }); }},
        {"exit", [](Scene& s, Prefs&) {
             // The field is read by name and compared as text; a read that fails counts as not
             // won.
             return Any<PlayerControl>(s, [](PlayerControl& c) {
                 std::string won, error;
                 return ReadField(c.Object(), "PlayerControl.Won", won, error) && won == "true";
             });
         }},
    };
    Film& owned = runtime.Own(std::move(film));
    runtime.engine->AddSubsystem(&owned);  // after the renderer: its frame is drawn when the film takes it
    // The raw pointer has to be taken before the move on the next line, which leaves the local
    // pointer empty. The mixer belongs to the audio system afterwards.
    owned.sound_ = sound.get();
    audio->UseMixer(std::move(sound));
    return &owned;
}

Film::~Film() {
    std::string ignored;
    Close(ignored);
}

void Film::Fail(const std::string& why) {
    // Later failures are often results of the first, so only the first message is kept.
    if (error_.empty()) error_ = why;
    display_->Quit();  // nothing more would reach the film
}

void Film::SceneLoaded(Scene&) {
    // With seen cleared, the next Mark only records each watch's state. A condition that already
    // holds when the scene starts is thus not marked as if it had just happened.
    for (Watch& w : watches_) w.seen = false;  // a new day starts from what it holds
    storagesOpen_ = -1;
}

void Film::BeginFrame(Scene&, const Time&) {
    // Asks on the frames where EndFrame will collect: both test the same frame_, which goes up
    // only at the end of EndFrame.
    if (!closed_ && frame_ % step_ == 0) renderer_->RequestCapture("");
}

void Film::EndFrame(Scene& scene, const Time& time) {
    if (closed_) return;
    if (frame_ % step_ == 0 && error_.empty()) {
        const Image8& image = renderer_->LastCapture();
        // The size check that follows keeps the raw stream readable: frames.rgba has no headers,
        // so one picture of another size would shift all those after it.
        if (!renderer_->CaptureDone() || !renderer_->CaptureError().empty()) {
            Fail("the film's frame " + std::to_string(written_) + " was not drawn: " + renderer_->CaptureError());
        } else if (image.width != width_ || image.height != height_) {
            Fail("the window drew " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                 ", not the film's " + std::to_string(width_) + "x" + std::to_string(height_));
        } else if (std::fwrite(image.rgba.data(), 1, image.rgba.size(), frames_) != image.rgba.size()) {
            Fail("the film's frames in '" + dir_ + "' stopped short at frame " + std::to_string(written_) + ": " +
                 std::strerror(errno));
        } else {
            ++written_;
        }
    }
    // Sound for the frames written: it stops with the pictures, so the two stay the same length.
    if (error_.empty()) sound_->Advance(time.unscaledDeltaTime);
    // Marks are taken on each game frame, also on those between two film frames.
    Mark(scene);
    ++frame_;
}

void Film::Mark(Scene& scene) {
    const auto note = [&](const char* name) {
        // The first number is the film frame, the second the time on the game's clock. With step_
        // 2, game frame 61 gives film frame 61 / 2 = 30 and 61 / 60 = 1.017 s. Flushing each line
        // keeps the marks readable while the run goes on.
        std::fprintf(marks_, "%ld %.3f %s\n", frame_ / step_, static_cast<double>(frame_) * (1.0 / (step_ * FRAMES_PER_SECOND)), name);
        std::fflush(marks_);
    };
    const int open = StoragesOpen(scene);
    // One mark for a rise of any size within a frame. A fall is not marked but lowers the count,
    // so opening again is marked again.
    if (storagesOpen_ >= 0 && open > storagesOpen_) note("storage");
    storagesOpen_ = open;
    for (Watch& w : watches_) {
        const bool now = w.holds(scene, *prefs_);
        // Notes only the change from not holding to holding, so a chase that ends and starts again
        // is marked twice.
        if (w.seen && now && !w.held) note(w.name);
        w.seen = true;
        w.held = now;
    }
}

bool Film::Close(std::string& error) {
    if (!closed_) {
        // Set first, so a second call, such as the destructor's after an explicit Close, touches
        // no file and just returns the same result.
        closed_ = true;
        // Buffered data may reach the file only here, so a full disk can first show up as a
        // failing fclose.
        if (frames_ && std::fclose(frames_) != 0) Fail("cannot finish the film's frames in '" + dir_ + "': " + std::strerror(errno));
        if (marks_ && std::fclose(marks_) != 0) Fail("cannot finish the film's marks in '" + dir_ + "': " + std::strerror(errno));
        frames_ = marks_ = nullptr;
        std::string soundError;
        if (sound_ && !sound_->Close(soundError)) Fail(soundError);
    }
    error = error_;
    return error_.empty();
}
