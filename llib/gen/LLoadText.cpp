#include "llib/gen/LLoadText.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LFileLock.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>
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

} // namespace

bool LLoadText(const char* path, LStringLongTemplate<char>& text) {
    text.Empty();
    LFileDescriptor file(LFileOpenForReading(path, kLFileLockTimeoutMs));
    if (!file.IsOpen())
        return false;
    struct stat status;
    unsigned long long size = fstat(file.Get(), &status) == 0 ? status.st_size : 0;
    if (size > kLLoadTextMaxSize)
        return false;
    text.GrowToSize(size + 1);
    // A read gives at most about 2 GiB at once, and a file may shrink meanwhile.
    size_t length = 0;
    while (length < size) {
        ssize_t n = read(file.Get(), text.GetData() + length, size - length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            text.SetLength(0);
            return false;
        }
        if (n == 0)
            break;
        length += static_cast<size_t>(n);
    }
    text.SetLength(length);
    return true;
}

bool LLoadTextAutoChar(const char* path, LStringLongTemplate<char>& text) {
    LStringLongTemplate<char> data;
    if (!LLoadText(path, data))
        return false;
    if (StartsWith(data, "\xFF\xFE", 2))
        ConvertUTF16(data, false, text);
    else if (StartsWith(data, "\xFE\xFF", 2))
        ConvertUTF16(data, true, text);
    else if (StartsWith(data, "\xEF\xBB\xBF", 3))
        text.AssignSubStringInternal(data.c_str(), data.GetLength(), 3, data.GetLength() - 3);
    else
        text = std::move(data);
    return true;
}
