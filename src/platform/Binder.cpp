/*
 * Gives binders their shared helpers for readable type names, text forms of values and storing
 * operations on a behaviour.
 */
#include "Binder.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>

#include "Behaviour.h"

std::string Binder::TypeName(const std::type_info& t) {
    int status = 0;
    char* name = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : t.name();
    std::free(name);
    return out;
}

// Binder is a friend of Behaviour, but friendship is not inherited, so derived binders need this
// to reach operations_.
void Binder::Register(Behaviour& b, Operation op) { b.operations_.push_back(std::move(op)); }

std::string Binder::Describe(const float* v, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", v[i] == 0.0f ? 0.0f : v[i]);  // no "-0"
        out += (i ? "," : "") + std::string(buf);
    }
    return out;
}

std::string Binder::Describe(const GameObject* o) { return o ? o->Path() : "null"; }
