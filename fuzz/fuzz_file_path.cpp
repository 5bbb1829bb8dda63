// Path text and line reading on arbitrary bytes: every result fits its buffer, and cuts
// of legal UTF-8 stay legal.
#include "fuzz/FuzzChecks.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LReadFile.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using fuzz_checks::Check;
using fuzz_checks::IsLegalUTF8;

// Legal output is demanded only when the sources were legal. Fitting the buffer, terminator
// included, is demanded for any input.
void CheckPath(const char* out, bool legal) {
    Check(strlen(out) < kLFixedBufferSize);
    Check(!legal || IsLegalUTF8(out));
}

template <class Reader>
void ReadLines(int descriptor, size_t capacity) {
    // All readers share one descriptor, and the one before has left its offset further on, so each
    // starts by rewinding.
    lseek(descriptor, 0, SEEK_SET);
    Reader reader(descriptor);
    std::string line(capacity, 0);
    while (reader.ReadLine(line.data(), capacity))
        Check(strlen(line.c_str()) < capacity);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    // The path functions see the text up to the first NUL, while the line readers below get all
    // the bytes.
    std::string text = bytes.c_str();
    size_t half = text.size() / 2;
    std::string first = text.substr(0, half), second = text.substr(half);
    bool legal = IsLegalUTF8(text.c_str());
    // The middle may fall inside a character: a text of one two-byte character is legal, but its
    // halves are not. Results built from the halves therefore need a flag of their own.
    bool halvesLegal = IsLegalUTF8(first.c_str()) && IsLegalUTF8(second.c_str());
    char out[kLFixedBufferSize];

    using PathFunction = void (*)(char*, const char*);
    for (PathFunction function :
         {LFile::_GetFolderFromPath, LFile::_GetFileFromPath, LFile::_GetFileExtensionFromPath,
          LFile::_GetFileNameFromPath, LFile::_GetBaseFolderFromPath}) {
        function(out, text.c_str());
        CheckPath(out, legal);
    }
    LFile::_MakeFilePath(out, first.c_str(), second.c_str(), first.c_str());
    CheckPath(out, halvesLegal);
    LFile::GetRelativePathFromAbsolutePath(out, first.c_str(), second.c_str());
    CheckPath(out, halvesLegal);
    for (size_t limit : {0u, 3u, 5u, 10u, 300u}) {
        LFile::CompactFilePath(out, text.c_str(), limit);
        CheckPath(out, legal);
        // The character count is checked for limits up to 259 and legal text only, so the limit of
        // 300 tests just that the result fits the buffer.
        Check(limit > 259 || utf8strlen(out) <= limit || !legal);
    }
    LFile::PreprocessName(text.c_str(), out);
    CheckPath(out, legal);
    Check(!strpbrk(out, "/\\:"));
    LFile::IsMatch(first.c_str(), second.c_str());
    // The star must match whatever the text, the empty one included. The call before only has to
    // survive an arbitrary pattern.
    Check(LFile::IsMatch("*", text.c_str()));
    LFile::IsRelativePathInside(text.c_str());

    int descriptor = memfd_create("lines", MFD_CLOEXEC);
    if (descriptor >= 0) {
        // If the memory file cannot be made or filled, the line reading is skipped and not
        // reported as a failure.
        if (write(descriptor, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size())) {
            // A capacity of 1 holds nothing but the terminator, and reading must still come to an
            // end.
            for (size_t capacity : {1u, 2u, 7u, 260u}) {
                ReadLines<LReadFileRef>(descriptor, capacity);
                ReadLines<LReadFileBuffered>(descriptor, capacity);
            }
        }
        close(descriptor);
    }
    return 0;
}
