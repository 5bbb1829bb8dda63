// The JSON reader on arbitrary bytes: it answers read or failed, reports a failure at
// most once, and leaves a tree that can be walked and destroyed.
#include "llib/gen/LJSONValueReader.h"

#include <cstdint>
#include <string>

namespace {

class CountingProcess : public LProcessInterfaceVoid {
public:
    void SetError(const char*) override { ++errors; }
    int errors = 0;
};

size_t CountValues(const LJSONValueTemplate<char>& value) {
    size_t count = 1 + value.GetText().GetLength();
    for (const LJSONValueNamedTemplate<char>* m = value.GetMembers().GetFirst(); m; m = m->pNext)
        count += CountValues(m->value);
    for (size_t i = 0; i < value.GetElementCount(); ++i)
        count += CountValues(value.GetElement(i));
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);

    CountingProcess process;
    LJSONValueReaderTemplate<char> reader;
    LJSONValueTemplate<char> root;
    LProcessResult result = reader.Read(process, root, text.c_str());
    if (result != kLProcessDone && result != kLProcessFailed)
        __builtin_trap();
    if (process.errors > 1 || (result == kLProcessDone && process.errors != 0))
        __builtin_trap();
    CountValues(root);

    LStringLongTemplate<char> string(text.c_str());
    reader.UnescapeString(string);
    LJSONValueTemplate<char> scalar;
    reader.ParseValue(text.c_str(), scalar);
    return 0;
}
