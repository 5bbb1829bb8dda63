// Path text: taking paths apart and putting them together, without file-system access.
#include "llib/gen/LFile.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LPrintf.h"

#include <cctype>
#include <cstring>

namespace {

// The folder part of a joined path keeps room for a separator and a name.
constexpr size_t kMaxFolderPartBytes = kLFixedBufferSize - 2;
constexpr const char* kEllipsis = "...";
constexpr size_t kEllipsisLength = 3;

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

bool IsSeparatorOrEnd(char c) {
    return c == 0 || IsSeparator(c);
}

// Looking at single bytes is enough in UTF-8, where no byte of a multi-byte character equals '/'
// or '\\'.
const char* LastSeparator(const char* path) {
    const char* last = nullptr;
    for (const char* p = path; *p; ++p)
        if (IsSeparator(*p))
            last = p;
    return last;
}

const char* FilePart(const char* path) {
    const char* last = LastSeparator(path);
    return last ? last + 1 : path;
}

void CopyPathBytes(char* out, const char* bytes, size_t length) {
    LCharsetsCopyCut(out, kLFixedBufferSize, bytes, length);
}

void CopyPath(char* out, const char* text) {
    CopyPathBytes(out, text, strlen(text));
}

// The bytes of the character at text, not reaching past the terminator.
size_t CharacterLength(const char* text) {
    size_t length = LCharsetsUTF8LeadLength(static_cast<unsigned char>(*text));
    // Starting at 1 guarantees progress in IsMatch even when the lead byte is invalid.
    size_t i = 1;
    while (i < length && text[i])
        ++i;
    return i;
}

} // namespace

// The path is built in a local buffer, so out may be the same buffer as folder or name. An empty
// folder gets no separator, which keeps the result relative.
void LFile::_MakeFilePath(char* out, const char* folder, const char* name, const char* extension) {
    char joined[kLFixedBufferSize];
    size_t n = LCharsetsCopyCut(joined, kMaxFolderPartBytes + 1, folder, strlen(folder));
    if (n > 0 && !IsSeparator(joined[n - 1]))
        joined[n++] = '/';
    tplsnprintf(joined + n, sizeof joined - n, "%s%s", name, extension);
    memcpy(out, joined, strlen(joined) + 1);
}

bool LFile::MakeFilePathWhole(char* out, const char* folder, const char* name,
                              const char* extension) {
    size_t folderLength = strlen(folder);
    size_t separator = folderLength > 0 && !IsSeparator(folder[folderLength - 1]) ? 1 : 0;
    // The first test is not covered by the sum: a folder of kLFixedBufferSize - 1 bytes ending in
    // a separator, with empty name and extension, passes the sum but would be cut by
    // _MakeFilePath.
    if (folderLength > kMaxFolderPartBytes ||
        folderLength + separator + strlen(name) + strlen(extension) >= kLFixedBufferSize) {
        out[0] = 0;
        return false;
    }
    _MakeFilePath(out, folder, name, extension);
    return true;
}

// "/a/b" gives "/a", "/a" gives "/" and "a" gives an empty text.
void LFile::_GetFolderFromPath(char* out, const char* path) {
    const char* last = LastSeparator(path);
    if (!last)
        out[0] = 0;
    else if (last == path)
        CopyPath(out, "/");
    else
        CopyPathBytes(out, path, static_cast<size_t>(last - path));
}

void LFile::_GetFileFromPath(char* out, const char* path) {
    CopyPath(out, FilePart(path));
}

void LFile::_GetFileExtensionFromPath(char* out, const char* path) {
    // Searching only the file part keeps a dot in a folder name out: "/x.d/file" has no extension,
    // while "a.tar.gz" gives ".gz" with its dot.
    const char* dot = strrchr(FilePart(path), '.');
    CopyPath(out, dot ? dot : "");
}

void LFile::_GetFileNameFromPath(char* out, const char* path) {
    const char* file = FilePart(path);
    const char* dot = strrchr(file, '.');
    // A leading dot does not start an extension here, so ".profile" stays whole;
    // _GetFileExtensionFromPath answers ".profile" for it as well.
    if (dot && dot != file)
        CopyPathBytes(out, file, static_cast<size_t>(dot - file));
    else
        CopyPath(out, file);
}

void LFile::_GetBaseFolderFromPath(char* out, const char* path) {
    size_t length = strlen(path);
    // Starting at 2 steps over a leading "/" or "//": "/home/user" gives "/home" and "//a/b" gives
    // "//a".
    for (size_t i = 2; i < length; ++i) {
        if (IsSeparator(path[i])) {
            CopyPathBytes(out, path, i);
            return;
        }
    }
    CopyPath(out, path);
}

bool LFile::GetRelativePathFromAbsolutePath(char* out, const char* folder, const char* path) {
    // Clears out before the inputs are read, so out must not be the buffer of folder or path.
    out[0] = 0;
    size_t i = 0;
    for (; folder[i]; ++i) {
        if (!path[i]) {
            // The path ended: the folder may only go on with separators ("/a/b/").
            for (; folder[i]; ++i)
                if (!IsSeparator(folder[i]))
                    return false;
            return true;
        }
        bool same = IsSeparator(folder[i]) ? IsSeparator(path[i]) : folder[i] == path[i];
        if (!same)
            return false;
    }
    // For folder "/a/b", the path "/a/b/c" gives "c" and "/a/b" itself gives an empty text, but
    // "/a/bc" fails since it only shares leading letters.
    if (IsSeparatorOrEnd(path[i])) {
        CopyPath(out, path[i] ? path + i + 1 : "");
        return true;
    }
    // A folder such as "/a/" has already consumed the separator, so the rest of "/a/b" starts at
    // path + i.
    if (i > 0 && IsSeparator(folder[i - 1])) {
        CopyPath(out, path + i);
        return true;
    }
    return false;
}

void LFile::CompactFilePath(char* out, const char* path, size_t limit) {
    size_t count = utf8strlen(path);
    if (count < limit) {
        CopyPath(out, path);
        return;
    }
    if (limit <= kEllipsisLength + 1) {
        CopyPathBytes(out, kEllipsis, limit < kEllipsisLength ? limit : kEllipsisLength);
        return;
    }
    // Lengths count characters, not bytes. Limit 10 gives head 3 and tail 4, limit 11 gives 4 and
    // 4; with the three dots each sum is exactly the limit.
    size_t head = (limit - kEllipsisLength - 1) / 2 + limit % 2;
    size_t tail = limit - kEllipsisLength - head;
    LStringLongTemplate<char> compact;
    compact.Append(path, LCharsetsUTF8CharIndexToByteIndex(path, head));
    compact.Append(kEllipsis);
    compact.Append(path + LCharsetsUTF8CharIndexToByteIndex(path, count - tail));
    CopyPath(out, compact.c_str());
}

bool LFile::PreprocessName(const char* text, char* out) {
    size_t n = 0;
    bool cut = false;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        unsigned char c = *p;
        // Dots are dropped only while nothing has been kept, so "..a.b" becomes "a.b". The
        // unsigned type keeps UTF-8 bytes above 127 from counting as control characters.
        if (c < 32 || c == ':' || c == '\\' || c == '/' || (c == '.' && n == 0))
            continue;
        // Tested only when another byte is to be kept, so a name that exactly fills the buffer is
        // not treated as cut.
        if (n == kLFixedBufferSize - 1) {
            cut = true;
            break;
        }
        out[n++] = static_cast<char>(c);
    }
    if (cut)
        n = LCharsetsUTF8CompleteLength(out, n);
    out[n] = 0;
    return n > 0;
}

// Each '*' first takes nothing and grows only after a mismatch. For "*ab" and "aab", 'b' fails
// against the second 'a', the star takes one character, and "ab" then matches. Going back to the
// last '*' is enough, as earlier ones have already matched as short as possible.
bool LFile::IsMatch(const char* pattern, const char* name) {
    const char* star = nullptr; // the pattern after the last '*' seen
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = ++pattern;
            resume = name;
        } else if (*pattern == '?') {
            ++pattern;
            name += CharacterLength(name);
        } else if (*pattern && *pattern == *name) {
            ++pattern;
            ++name;
        } else if (star) {
            // Let the last '*' take one more character and try again from there.
            pattern = star;
            resume += CharacterLength(resume);
            name = resume;
        } else {
            return false;
        }
    }
    // The name is used up, so only stars, which may stand for nothing, can remain in the pattern.
    while (*pattern == '*')
        ++pattern;
    return *pattern == 0;
}

bool LFile::IsRelativePathInside(const char* relative) {
    if (!relative[0] || IsSeparator(relative[0]))
        return false;
    if (isalpha(static_cast<unsigned char>(relative[0])) && relative[1] == ':')
        return false;
    const char* component = relative;
    for (;;) {
        const char* end = component;
        while (!IsSeparatorOrEnd(*end))
            ++end;
        // Components are compared whole: "..a" passes, while "a/../b" is refused although it would
        // end up inside.
        if (end - component == 2 && component[0] == '.' && component[1] == '.')
            return false;
        if (!*end)
            return true;
        component = end + 1;
    }
}
