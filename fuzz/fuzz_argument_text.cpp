// Command lines arrive from a second launch of the program, and placeholder texts from
// records: both splitters must stay inside their buffers whatever the text.
#include "llib/gen/LArgumentStringExpander.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);

    LCommandLineArgumentStringExpander splitter(text.c_str());
    size_t total = 0;
    while (splitter.NextArgument())
        total += splitter.GetArgument().GetLength();
    if (total > text.size())
        __builtin_trap();
    splitter.GetArgumentCount(text.c_str());

    char output[32];
    LArgumentStringExpanderTemplate<char> expander(output, sizeof output, text.c_str());
    while (expander.ProcessToNextArgument()) {
        if (strlen(expander.GetArgumentName()) >= kLFixedBufferSize)
            __builtin_trap();
        expander.Write(expander.GetArgumentName());
    }
    if (strlen(output) >= sizeof output)
        __builtin_trap();
    return 0;
}
