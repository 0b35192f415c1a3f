#include "Binder.h"

#include <cxxabi.h>

#include <cstdlib>

#include "Behaviour.h"

std::string Binder::TypeName(const std::type_info& t) {
    int status = 0;
    char* name = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : t.name();
    std::free(name);
    return out;
}

void Binder::Register(Behaviour& b, Operation op) { b.operations_.push_back(std::move(op)); }
