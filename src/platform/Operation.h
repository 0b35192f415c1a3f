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
};

const char* ArgKindName(ArgKind k);
