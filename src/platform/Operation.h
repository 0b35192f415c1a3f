#pragma once
// An operation that scene data binds to buttons, sliders and clip events, and scripts call by name:
// a member function taking nothing, or one int, float, bool or object argument.
#include <functional>
#include <string>

class GameObject;

enum class ArgKind { None, Int, Float, Bool, Object };

struct OpArg {
    ArgKind kind = ArgKind::None;
    int i = 0;
    float f = 0.0f;
    bool b = false;
    GameObject* object = nullptr;
};

struct Operation {
    std::string name;
    ArgKind kind = ArgKind::None;
    std::function<void(const OpArg&)> run;
    // Set for an operation that answers (a getter): its value as text.
    std::function<std::string()> answer;
};

const char* ArgKindName(ArgKind k);

// A call that scene data binds (a button's click, a slider's change, a clip event):
// {"target": "Path/To/Object", "method": "SetDifficulty", "arg": 2}. The loader checks that the
// target has a behaviour with that operation and that the argument fits.
struct OpCall {
    GameObject* target = nullptr;
    std::string method;
    bool hasArg = false;
    OpArg arg;
};

// Runs the operation on the first behaviour of the target that has it. An operation taking an
// object and given no argument gets the sender's object; one taking a float gets value.
bool RunOpCall(const OpCall& call, GameObject* sender, float value = 0.0f);
