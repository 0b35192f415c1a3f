// The input-recording reader on any bytes, then the replay of what it accepted.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/Input.h"
#include "runtime/ui/InputTape.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string error;
    auto tape = InputTape::Replay(in, "fuzz.tape", error);
    if (!tape) {
        if (error.find("fuzz.tape:") != 0) std::abort();  // a refusal names the file and line
        return 0;
    }
    Input input;
    for (int i = 0; i < 64 && !tape->Finished(); ++i) {
        tape->Frame(input);
        input.EndFrame();
    }
    return 0;
}
