#include "llib/gen/LLoadText.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LFileLock.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <utility>

namespace {

bool StartsWith(const LStringLongTemplate<char>& data, const char* mark, size_t length) {
    return data.GetLength() >= length && memcmp(data.c_str(), mark, length) == 0;
}

// Units after a 2-byte mark; an odd last byte is completed with a zero byte.
void ConvertUTF16(const LStringLongTemplate<char>& data, bool bigEndian,
                  LStringLongTemplate<char>& text) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data.c_str()) + 2;
    size_t byteCount = data.GetLength() - 2;
    size_t unitCount = (byteCount + 1) / 2;
    std::unique_ptr<char16_t[]> units(new char16_t[unitCount + 1]);
    for (size_t i = 0; i < unitCount; ++i) {
        unsigned first = bytes[2 * i];
        unsigned second = 2 * i + 1 < byteCount ? bytes[2 * i + 1] : 0;
        units[i] = static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
    }
    units[unitCount] = 0;
    LCopyFromUnicode(text, units.get());
}

// The data's text: UTF-16 with a byte-order mark converted, a UTF-8 mark dropped.
void ConvertAutoChar(LStringLongTemplate<char>& data, LStringLongTemplate<char>& text) {
    if (StartsWith(data, "\xFF\xFE", 2))
        ConvertUTF16(data, false, text);
    else if (StartsWith(data, "\xFE\xFF", 2))
        ConvertUTF16(data, true, text);
    else if (StartsWith(data, "\xEF\xBB\xBF", 3))
        text.AssignSubStringInternal(data.c_str(), data.GetLength(), 3, data.GetLength() - 3);
    else
        text = std::move(data);
}

// Records and option files fit; the rare larger file is read on into its string.
constexpr size_t kScratchBytes = 65536;

enum ReadResult { kReadEnd, kReadFull, kReadFailed };

// Reads up to size bytes at offset into buffer: kReadEnd when the file ended before,
// kReadFull when the buffer filled. length is what was read.
ReadResult ReadAt(int descriptor, char* buffer, size_t size, off_t offset, size_t& length) {
    length = 0;
    while (length < size) {
        ssize_t n =
            pread(descriptor, buffer + length, size - length, offset + static_cast<off_t>(length));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return kReadFailed;
        if (n == 0)
            return kReadEnd;
        length += static_cast<size_t>(n);
    }
    return kReadFull;
}

} // namespace

bool LLoadTextFromDescriptor(int descriptor, LStringLongTemplate<char>& text) {
    text.Empty();
    if (descriptor < 0)
        return false;
    // Read to the end rather than to a size asked first: most files fit the thread's
    // scratch buffer and are then copied once into a string of their own size.
    thread_local std::unique_ptr<char[]> scratch(new char[kScratchBytes]);
    size_t length = 0;
    ReadResult result = ReadAt(descriptor, scratch.get(), kScratchBytes, 0, length);
    if (result == kReadFailed)
        return false;
    text.GrowToSize(length + 1);
    memcpy(text.GetData(), scratch.get(), length);
    text.SetLength(length);
    // A larger file continues in the string, its buffer doubling.
    while (result == kReadFull) {
        if (length >= kLLoadTextMaxSize) {
            text.Empty();
            return false;
        }
        text.GrowToSize(2 * length + 1);
        size_t more = 0;
        result =
            ReadAt(descriptor, text.GetData() + length, length, static_cast<off_t>(length), more);
        length += more;
        text.SetLength(length);
        if (result == kReadFailed) {
            text.Empty();
            return false;
        }
    }
    return true;
}

bool LLoadTextAutoCharFromDescriptor(int descriptor, LStringLongTemplate<char>& text) {
    LStringLongTemplate<char> data;
    if (!LLoadTextFromDescriptor(descriptor, data)) {
        text.Empty();
        return false;
    }
    ConvertAutoChar(data, text);
    return true;
}

bool LLoadText(const char* path, LStringLongTemplate<char>& text) {
    LFileDescriptor file(LFileOpenForReading(path, kLFileLockTimeoutMs));
    if (!file.IsOpen()) {
        text.Empty();
        return false;
    }
    return LLoadTextFromDescriptor(file.Get(), text);
}

bool LLoadTextAutoChar(const char* path, LStringLongTemplate<char>& text) {
    LStringLongTemplate<char> data;
    if (!LLoadText(path, data))
        return false;
    ConvertAutoChar(data, text);
    return true;
}
