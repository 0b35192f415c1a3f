// The core's scenario steps: time, the store, activity, operations and scene loads.
#include <cmath>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "platform/Behaviour.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "runtime/core/Engine.h"
#include "runtime/core/FieldReader.h"
#include "runtime/core/Script.h"

namespace {

// Accepts an optional sign followed by digits only: "-5" and "+5" pass, while "", "-", "5.0" and "
// 5" do not. The set and expect steps use it to choose between the int and the float route.
bool IsInteger(const std::string& s) {
    if (s.empty()) return false;
    size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (i == s.size()) return false;
    for (; i < s.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

std::string Need(const std::vector<std::string>& args, size_t n, const char* usage) {
    return args.size() == n ? "" : std::string("expected ") + std::to_string(n) + " argument(s); usage: " + usage;
}

// Only these exact words count, so "True" and "1" are refused, and out keeps its old value when
// that happens.
bool ParseBool(const std::string& s, bool& out) {
    if (s == "true") return out = true, true;
    if (s == "false") return out = false, true;
    return false;
}

Prefs& StoreOf(ScriptContext& ctx) { return *ctx.engine.GetServices().prefs; }

std::string Describe(const Prefs::Entry& e) {
    std::ostringstream s;
    if (e.isFloat) s << e.floatValue;
    else s << e.intValue;
    return s.str();
}

// The result points into the vector passed in, so the caller must keep that vector alive and
// unchanged while it uses the entry. The steps below hold it in a local for this reason.
const Prefs::Entry* FindEntry(const std::vector<Prefs::Entry>& all, const std::string& key) {
    for (const auto& e : all)
        if (e.key == key) return &e;
    return nullptr;
}

}  // namespace

// Registers each step under its name. A handler receives the words after that name, checks how
// many there are before it indexes them, and returns "" when the step passed or the message that
// explains the failure.
void AddCoreSteps(ScriptSteps& steps) {
    steps.Add("wait", "wait SECONDS", [](ScriptContext& ctx, const std::vector<std::string>& a) {
        if (auto e = Need(a, 1, "wait SECONDS"); !e.empty()) return e;
        ctx.RunSeconds(std::stof(a[0]));
        return std::string();
    });
    steps.Add("frames", "frames N", [](ScriptContext& ctx, const std::vector<std::string>& a) {
        if (auto e = Need(a, 1, "frames N"); !e.empty()) return e;
        ctx.RunFrames(std::stoi(a[0]));
        return std::string();
    });
    steps.Add("set", "set KEY VALUE", [](ScriptContext& ctx, const std::vector<std::string>& a) {
        if (auto e = Need(a, 2, "set KEY VALUE"); !e.empty()) return e;
        // The spelling decides the stored type: "3" is kept as an int and "3.0" as a float, and
        // the stored type later decides how expect compares the entry.
        if (IsInteger(a[1])) StoreOf(ctx).SetInt(a[0], std::stoi(a[1]));
        else StoreOf(ctx).SetFloat(a[0], std::stof(a[1]));
        return std::string();
    });
    steps.Add("expect", "expect KEY VALUE", [](ScriptContext& ctx, const std::vector<std::string>& a) {
        if (auto e = Need(a, 2, "expect KEY VALUE"); !e.empty()) return e;
        const auto all = StoreOf(ctx).All();
        const Prefs::Entry* entry = FindEntry(all, a[0]);
        if (!entry) return "expected " + a[0] + " = " + a[1] + ", but the store has no such key";
        // An int text against a stored int is compared exactly; if either side is a float, both
        // are compared as floats within 0.0001. So a stored float 3 meets "expect KEY 3", and a
        // stored int 3 meets "expect KEY 3.0".
        const bool same = IsInteger(a[1]) && !entry->isFloat
                              ? entry->intValue == std::stoi(a[1])
                              : std::fabs((entry->isFloat ? entry->floatValue : entry->intValue) - std::stof(a[1])) <= 1e-4f;
        if (same) return std::string();
        return "expected " + a[0] + " = " + a[1] + ", actual " + Describe(*entry);
    });
    steps.Add("expect-active", "expect-active PATH true|false", [](ScriptContext& ctx, const std::vector<std::string>& a) {
        if (auto e = Need(a, 2, "expect-active PATH true|false"); !e.empty()) return e;
        bool want;
        if (!ParseBool(a[1], want)) return std::string("the second argument must be true or false");
        std::string error;
        GameObject* o = ctx.ResolveObject(a[0], error);
        if (!o) return error;
        if (o->ActiveInHierarchy() == want) return std::string();
        // The extra note appears when the object's own flag is off. An object reported inactive
        // without the note still has its own flag on, so the cause is not the object itself.
        return "expected " + a[0] + " active " + a[1] + ", actual " + (o->ActiveInHierarchy() ? "true" : "false") +
               (o->ActiveSelf() ? "" : " (deactivated itself)");
    });
    steps.Add("expect-missing", "expect-missing KEY", [](ScriptContext& ctx, const std::vector<std::string>& a) {
        if (auto e = Need(a, 1, "expect-missing KEY"); !e.empty()) return e;
        const auto all = StoreOf(ctx).All();
        if (const Prefs::Entry* entry = FindEntry(all, a[0])) return "expected no stored " + a[0] + ", but it holds " + Describe(*entry);
        return std::string();
    });
    steps.Add("expect-field", "expect-field PATH Type.field = < > ~ in VALUE", [](ScriptContext& ctx, const std::vector<std::string>& a) {
        if (a.size() < 4) return std::string("usage: expect-field PATH Type.field = < > ~ in VALUE");
        std::string error, value;
        GameObject* o = ctx.ResolveObject(a[0], error);
        if (!o) return error;
        if (!ReadField(*o, a[1], value, error)) return error;
        // Everything from the fourth word on is the expected value, and the size check above
        // ensures there is at least one. With "Door Transform.position.y > 2" the operator is ">"
        // and the expected words are {"2"}.
        return CompareValue(o->Path() + " " + a[1], value, a[2], {a.begin() + 3, a.end()});
    });
    steps.Add("call", "call TARGET METHOD [ARG] [OP VALUE]", [](ScriptContext& ctx, const std::vector<std::string>& a) {
        if (a.size() < 2) return std::string("usage: call TARGET METHOD [ARG] [OP VALUE]");
        std::string error;
        Behaviour* b = ctx.ResolveTarget(a[0], a[1], error);
        if (!b) return error;
        // This relies on ResolveTarget returning null, with error filled, for a target that lacks
        // the method, because op is used straight away.
        const Operation* op = b->FindOperation(a[1]);
        OpArg arg;
        arg.kind = op->kind;
        if (op->answer) {
            // An operation that answers: print the value, or compare it when told how.
            if (a.size() == 3) return a[1] + " answers; compare with OP VALUE, or give no more words to print it";
            // Reached with two words, which print the answer, or with four and more, which compare
            // it: "Door IsOpen = true" gives the operator "=" and the expected words {"true"}.
            // Three words would leave an operator without a value.
            const std::string value = op->answer();
            if (a.size() == 2) {
                std::cout << a[0] << "." << a[1] << " = " << value << "\n";
                return std::string();
            }
            return CompareValue(a[0] + "." + a[1], value, a[2], {a.begin() + 3, a.end()});
        }
        if (a.size() > 3) return std::string("usage: call TARGET METHOD [ARG]");
        const bool given = a.size() == 3;
        // True in the two wrong cases: an argument for an operation that takes none, or no
        // argument for one that needs it. Past this check a[2] exists for every kind but None, so
        // the switch may read it.
        if ((op->kind == ArgKind::None) == given)
            return a[1] + " takes " + ArgKindName(op->kind) + (given ? "" : "; give it one");
        switch (op->kind) {
            case ArgKind::None: break;
            case ArgKind::Int: arg.i = std::stoi(a[2]); break;
            case ArgKind::Float: arg.f = std::stof(a[2]); break;
            case ArgKind::Bool:
                if (!ParseBool(a[2], arg.b)) return std::string("the argument must be true or false");
                break;
            case ArgKind::Object:
                if (!(arg.object = ctx.ResolveObject(a[2], error))) return error;
                break;
        }
        // Runs only after the argument has been converted, so one refused above leaves the
        // operation uncalled. Only the member of arg that matches its kind has been filled in.
        op->run(arg);
        return std::string();
    });
    steps.Add("load", "load SCENE", [](ScriptContext& ctx, const std::vector<std::string>& a) {
        if (auto e = Need(a, 1, "load SCENE"); !e.empty()) return e;
        // The shared pointer keeps the outcome readable after the engine has taken the load off
        // its queue.
        auto load = ctx.engine.LoadAsync(a[0]);
        // The engine advances its queue at the end of a frame, building the scene in one frame and
        // swapping it in during a later one, so frames have to run before the load can end. The
        // cap of 600 stops the wait for a load that is held back or queued behind others.
        for (int i = 0; i < 600 && !load->isDone; ++i) ctx.RunFrames(1);
        // The error is tested first because the engine marks a failed load as done too; isDone
        // alone would let it pass.
        if (!load->error.empty()) return "loading " + a[0] + " failed: " + load->error;
        if (!load->isDone) return "loading " + a[0] + " did not finish";
        return std::string();
    });
    steps.Add("expect-scene", "expect-scene NAME", [](ScriptContext& ctx, const std::vector<std::string>& a) {
        if (auto e = Need(a, 1, "expect-scene NAME"); !e.empty()) return e;
        const std::string& active = ctx.engine.ActiveSceneName();
        // A scene started from a file counts by its file's name too.
        if (active == a[0] || std::filesystem::path(active).stem() == a[0]) return std::string();
        return "expected the scene " + a[0] + ", actual " + (active.empty() ? std::string("none") : active);
    });
    steps.Add("print", "print KEY|all", [](ScriptContext& ctx, const std::vector<std::string>& a) {
        if (auto e = Need(a, 1, "print KEY|all"); !e.empty()) return e;
        const auto all = StoreOf(ctx).All();
        for (const auto& entry : all)
            if (a[0] == "all" || entry.key == a[0]) std::cout << entry.key << " = " << Describe(entry) << "\n";
        // A key that is not stored is only mentioned in the output and the step still passes;
        // expect and expect-missing are the steps that fail on the store's content.
        if (a[0] != "all" && !FindEntry(all, a[0])) std::cout << a[0] << " (not stored)\n";
        return std::string();
    });
}
