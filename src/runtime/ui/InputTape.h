#pragma once
// Input record and replay: the Input service's state of every frame (touches, mouse, held keys,
// axes) written as text, and played back in place of the live input, so a run can be repeated.
// A headless recording replays exactly (same seed, same fixed clock).
//
// File format, one frame after another:
//   nightward-input 1
//   frame
//   touch ID X Y began|moved|stationary|ended
//   mouse X Y 0|1
//   key NAME            (the rest of the line, "left shift")
//   axis VALUE NAME     ("axis 0.5 gamepad x")
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/Input.h"

class Runtime;

class InputTape {
public:
    // Opens a file to record into; nullptr with the reason in error.
    static std::unique_ptr<InputTape> Record(const std::string& file, std::string& error);
    // Reads a recording; nullptr with the file, line and reason in error.
    static std::unique_ptr<InputTape> Replay(const std::string& file, std::string& error);
    // The same from a stream; file names it in the error.
    static std::unique_ptr<InputTape> Replay(std::istream& in, const std::string& file, std::string& error);

    // Called at the start of each frame, before dispatch: writes the input, or replaces it.
    void Frame(Input& input);
    // A replay has played its last frame.
    bool Finished() const { return replaying_ && next_ >= frames_.size(); }
    // Ends a recording; false with the file and the cause when any frame failed to be written.
    bool Close(std::string& error);

private:
    struct Frame_ {
        std::vector<Touch> touches;
        Vec2 mouse{0.0f};
        bool mouseDown = false;
        std::vector<std::string> keys;
        std::vector<std::pair<std::string, float>> axes;
    };
    void Write(const Input& input);
    void Apply(Input& input, const Frame_& f);

    bool replaying_ = false;
    std::ofstream out_;
    std::vector<Frame_> frames_;
    size_t next_ = 0;
    std::set<std::string> keysSet_;  // what the replay holds, to release it
    std::set<std::string> axesSet_;
    bool released_ = false;
    std::string file_;
    std::string writeError_;  // why the recording stopped short
    long written_ = 0;        // frames in the file
};

// Installs recording or replaying into the runtime's UI (after InstallUi); nullptr or false with the reason.
InputTape* RecordInput(Runtime& runtime, const std::string& file, std::string& error);
InputTape* ReplayInput(Runtime& runtime, const std::string& file, std::string& error);
