/*
 * Runs calls bound by scene data: the target's components are searched in order, and the first
 * behaviour with the named operation runs it.
 */
#include "Operation.h"

#include "Behaviour.h"
#include "GameObject.h"

const char* ArgKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "no argument";
        case ArgKind::Int: return "int";
        case ArgKind::Float: return "float";
        case ArgKind::Bool: return "bool";
        case ArgKind::Object: return "object";
    }
    return "?";
}

bool RunOpCall(const OpCall& call, GameObject* sender, float value) {
    if (!call.target) return false;
    for (auto& c : call.target->Components()) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        const Operation* op = b ? b->FindOperation(call.method) : nullptr;
        if (!op) continue;
        OpArg arg = call.arg;
        arg.kind = op->kind;
        // Only object and float operations get a fallback; an int or bool one receives what
        // call.arg holds, 0 or false by default.
        if (!call.hasArg) {
            if (op->kind == ArgKind::Object) arg.object = sender;
            if (op->kind == ArgKind::Float) arg.f = value;
        }
        op->run(arg);
        return true;
    }
    return false;
}
