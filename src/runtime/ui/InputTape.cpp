/*
 * Turns the Input state of each frame into lines of text, or puts such lines back into Input.
 * Record and Replay each build a tape in one of two modes, and Frame then appends one block or
 * applies the next parsed one. A recording is parsed whole before it plays, so a malformed line
 * fails at load and not midway through a run. RecordInput and ReplayInput give the tape to the
 * runtime, which owns it, while the UI system gets a plain pointer.
 */
#include "runtime/ui/InputTape.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iomanip>
#include <sstream>

#include "runtime/core/Runtime.h"
#include "runtime/ui/UiSystem.h"

namespace {

// Compared with the whole first line, so even a trailing space there makes Replay refuse the file.
constexpr const char* kHeader = "nightward-input 1";

// Write and ParsePhase both take their words from here, which keeps the two directions in step. A
// value outside the four becomes "?", which ParsePhase rejects.
const char* PhaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Stationary: return "stationary";
        case TouchPhase::Ended: return "ended";
    }
    return "?";
}

bool ParsePhase(const std::string& s, TouchPhase& p) {
    for (TouchPhase x : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary, TouchPhase::Ended})
        if (s == PhaseName(x)) return p = x, true;
    return false;
}

// Skips the blanks before the name but keeps those inside it; empty when nothing follows.
std::string RestOfLine(std::istringstream& in) {
    std::string rest;
    std::getline(in >> std::ws, rest);
    return rest;
}

}  // namespace

std::unique_ptr<InputTape> InputTape::Record(const std::string& file, std::string& error) {
    auto tape = std::make_unique<InputTape>();
    tape->file_ = file;
    tape->out_.open(file, std::ios::trunc);
    if (!tape->out_) {
        error = "cannot write the input recording '" + file + "': " + std::strerror(errno);
        return nullptr;
    }
    tape->out_ << std::setprecision(9);  // floats round-trip exactly
    tape->out_ << kHeader << "\n";
    return tape;
}

std::unique_ptr<InputTape> InputTape::Replay(const std::string& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read the input recording '" + file + "': " + std::strerror(errno);
        return nullptr;
    }
    return Replay(in, file, error);
}

std::unique_ptr<InputTape> InputTape::Replay(std::istream& in, const std::string& file, std::string& error) {
    auto tape = std::make_unique<InputTape>();
    tape->replaying_ = true;
    std::string line;
    int lineNo = 0;
    // Holds lineNo by reference, so the message names the line being read when it is called.
    const auto fail = [&](const std::string& why) {
        error = file + ":" + std::to_string(lineNo) + ": " + why;
        return nullptr;
    };
    if (!std::getline(in, line) || (++lineNo, line != kHeader)) return fail("not an input recording (expected \"" + std::string(kHeader) + "\")");
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream words(line);
        std::string kind;
        // A blank line yields no word and is skipped, though it still counts in lineNo.
        if (!(words >> kind)) continue;
        if (kind == "frame") {
            tape->frames_.emplace_back();
            continue;
        }
        // Without this check, back() below would be called on an empty vector.
        if (tape->frames_.empty()) return fail("'" + kind + "' before the first frame");
        Frame_& f = tape->frames_.back();
        if (kind == "touch") {
            Touch t;
            std::string phase;
            if (!(words >> t.fingerId >> t.position.x >> t.position.y >> phase) || !ParsePhase(phase, t.phase))
                return fail("expected: touch ID X Y began|moved|stationary|ended");
            f.touches.push_back(t);
        } else if (kind == "mouse") {
            int down = 0;
            if (!(words >> f.mouse.x >> f.mouse.y >> down)) return fail("expected: mouse X Y 0|1");
            f.mouseDown = down != 0;
        } else if (kind == "key") {
            const std::string name = RestOfLine(words);
            if (name.empty()) return fail("expected: key NAME");
            f.keys.push_back(name);
        } else if (kind == "axis") {
            float v = 0.0f;
            if (!(words >> v)) return fail("expected: axis VALUE NAME");
            // The value comes first on the line because the name may contain spaces and takes all
            // that is left.
            const std::string name = RestOfLine(words);
            if (name.empty()) return fail("expected: axis VALUE NAME");
            f.axes.emplace_back(name, v);
        } else {
            return fail("unknown line '" + kind + "' (frame, touch, mouse, key, axis)");
        }
    }
    return tape;
}

// With three recorded frames, calls 1 to 3 apply them, call 4 lets go, and later calls do nothing.
// Finished is already true after call 3.
void InputTape::Frame(Input& input) {
    if (!replaying_) return Write(input);
    if (next_ < frames_.size()) return Apply(input, frames_[next_++]);
    if (released_) return;
    // The recording is over: let go of everything it held, once, and leave the input alone after.
    Apply(input, Frame_{});
    for (Touch& t : input.MutableTouches()) t.phase = TouchPhase::Ended;
    released_ = true;
}

void InputTape::Write(const Input& in) {
    // The first failure ends the recording for good, so the file never resumes after a gap.
    if (!writeError_.empty()) return;
    out_ << "frame\n";
    for (const Touch& t : in.Touches())
        out_ << "touch " << t.fingerId << " " << t.position.x << " " << t.position.y << " " << PhaseName(t.phase) << "\n";
    out_ << "mouse " << in.MousePosition().x << " " << in.MousePosition().y << " " << (in.MouseButton() ? 1 : 0) << "\n";
    std::vector<std::string> keys(in.HeldKeys().begin(), in.HeldKeys().end());
    std::sort(keys.begin(), keys.end());  // the set's order varies from run to run
    for (const std::string& k : keys) out_ << "key " << k << "\n";
    std::vector<std::pair<std::string, float>> axes(in.Axes().begin(), in.Axes().end());
    std::sort(axes.begin(), axes.end());
    // An axis at zero is left out: on replay, Apply puts an axis back to 0 when the frame before
    // set it and this one lacks it.
    for (const auto& [name, v] : axes)
        if (v != 0.0f) out_ << "axis " << v << " " << name << "\n";
    // Cleared so that an old errno from some other call is not reported as the cause.
    errno = 0;
    out_.flush();  // a crash keeps every frame before it
    if (!out_) {
        // written_ counts only frames that were flushed, so after 10 good ones the message names
        // frame 11.
        writeError_ = "the input recording '" + file_ + "' stopped short at frame " + std::to_string(written_ + 1) +
                      ": " + (errno ? std::strerror(errno) : "write failed");
        return;
    }
    ++written_;
}

// A replay, or a file already closed, returns true and leaves error as it was. After a failed
// Write the kept reason is returned and the stream is left for the destructor to close.
bool InputTape::Close(std::string& error) {
    if (replaying_ || !out_.is_open()) return true;
    if (writeError_.empty()) {
        errno = 0;
        out_.close();
        if (out_.fail()) writeError_ = "cannot finish the input recording '" + file_ + "': " + (errno ? std::strerror(errno) : "write failed");
    }
    error = writeError_;
    return error.empty();
}

// Deltas are not in the file, so they are worked out against the touches still in the input,
// before those are replaced. A finger at x 100 last frame and 130 now gets a delta of 30; one with
// no earlier touch keeps the default.
void InputTape::Apply(Input& in, const Frame_& f) {
    std::vector<Touch> touches = f.touches;
    for (Touch& t : touches)
        for (const Touch& old : in.Touches())
            if (old.fingerId == t.fingerId) t.deltaPosition = t.position - old.position;
    in.MutableTouches() = std::move(touches);
    in.SetMouse(f.mouse, f.mouseDown);
    std::set<std::string> keys(f.keys.begin(), f.keys.end());
    // Only keys this tape set are released. With a and b held before and b and c in this frame, a
    // is let go, then b and c are set.
    for (const std::string& k : keysSet_)
        if (!keys.count(k)) in.SetKey(k, false);
    for (const std::string& k : keys) in.SetKey(k, true);
    keysSet_ = std::move(keys);
    std::set<std::string> axes;
    for (const auto& [name, v] : f.axes) {
        in.SetAxis(name, v);
        axes.insert(name);
    }
    for (const std::string& a : axesSet_)
        if (!axes.count(a)) in.SetAxis(a, 0.0f);
    axesSet_ = std::move(axes);
}

namespace {
// The UI is checked first, so its absence is the reason given even if the tape failed too. A null
// tape already has its reason in error.
InputTape* Attach(Runtime& runtime, std::unique_ptr<InputTape> tape, std::string& error) {
    auto* ui = dynamic_cast<UiSystem*>(runtime.MutableServices().ui);
    if (!ui) {
        error = "input recording needs the UI installed first";
        return nullptr;
    }
    if (!tape) return nullptr;
    InputTape& owned = runtime.Own(std::move(tape));
    ui->SetTape(&owned);
    return &owned;
}
}  // namespace

InputTape* RecordInput(Runtime& runtime, const std::string& file, std::string& error) {
    return Attach(runtime, InputTape::Record(file, error), error);
}

InputTape* ReplayInput(Runtime& runtime, const std::string& file, std::string& error) {
    return Attach(runtime, InputTape::Replay(file, error), error);
}
