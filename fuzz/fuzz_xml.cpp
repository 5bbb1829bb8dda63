// The XML loader and writer on arbitrary bytes: loading answers done, an error text made
// from legal UTF-8 stays legal, and what the writer gives loads again.
#include "fuzz/FuzzChecks.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LXMLElement.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

using fuzz_checks::IsLegalUTF8;

std::string LoadAndSave(const char* text, bool whitespace) {
    LProcessInterfaceVoid process;
    LXMLDocument document(whitespace);
    char error[kLFixedBufferSize];
    if (document.LoadFromText(process, text, error) != kLProcessDone)
        __builtin_trap();
    if (strlen(error) >= sizeof error || (IsLegalUTF8(text) && !IsLegalUTF8(error)))
        __builtin_trap();
    LStringLongTemplate<char> out;
    document.SaveToBuffer(out);
    for (const LXMLElement* child = document.GetFirstChild(); child; child = child->pNext)
        child->SaveToBuffer(out, -1);
    return out.c_str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    bool whitespace = size > 0 && (data[0] & 1);
    std::string saved = LoadAndSave(text.c_str(), whitespace);
    LoadAndSave(saved.c_str(), whitespace);
    return 0;
}
