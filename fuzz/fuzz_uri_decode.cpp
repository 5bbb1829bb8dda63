// The URI decoder and the name=value text form read text from browsers and record files.
#include "llib/gen/LEscape.h"
#include "llib/gen/LHashTable.h"
#include "llib/gen/LPrintf.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The copy gives the bytes the closing null that p is read up to. A null inside data ends the
    // text early, so the bytes after it take no part in the run.
    std::string text(reinterpret_cast<const char*>(data), size);
    const char* p = text.c_str();

    LStringLongTemplate<char> decoded;
    LStringLongTemplateWriter<char> writer(decoded);
    size_t consumed = LURIDecodeToWriterDirect(writer, p, "=&");
    writer.Terminate();
    if (consumed > strlen(p))
        __builtin_trap();

    char fixed[16];
    // One byte of the array is kept back for the null that Terminate writes, so at most 15 bytes
    // of decoded text fit.
    LFixedLengthStringWriterTemplate<char> fixedWriter(fixed, sizeof fixed - 1);
    LURIDecodeToWriterDirect(fixedWriter, p);
    fixedWriter.Terminate();

    LHashTableTemplate<char> table;
    table.LoadHTTPString(p);
    LStringLongTemplate<char> saved;
    table.SaveHTTPString(saved);
    LHashTableTemplate<char> reloaded;
    reloaded.LoadHTTPString(saved.c_str());
    LStringLongTemplate<char> savedAgain;
    reloaded.SaveHTTPString(savedAgain);
    // The input need not equal its own saved form, so the check compares two saves: once saved, a
    // text must load and save unchanged.
    if (strcmp(saved.c_str(), savedAgain.c_str()) != 0)
        __builtin_trap();
    return 0;
}
