/*
 * Runs tables of inputs through LFile's path helpers: taking paths apart, joining them, making
 * them relative, shortening them, cleaning names and matching wildcards. The helpers that produce
 * text write it into a buffer of the caller, and several also return whether the input was
 * acceptable. Two rules recur in the expected values: a backslash separates parts just as a slash
 * does, and text that is too long is cut between whole UTF-8 characters, not inside one.
 */
#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using PathFunction = void (*)(char*, const char*);

// The function is called as function(out, path); name only labels a failure.
struct PathCase {
    PathFunction function;
    const char* name;
    const char* path;
    const char* expected;
};

TEST(LFilePath, TakingPathsApart) {
    // A file directly under the root has the folder "/", while a bare name has none. The extension
    // starts at the last dot of the file part, so the dot in "/a.b/c" does not count. For
    // ".profile" extension and name are both the whole text, so joining the two would not give the
    // file back. The base folder is the first part of the path, such as "/a" for "/a/b".
    const PathCase cases[] = {
        {LFile::_GetFolderFromPath, "folder", "/a/b/c", "/a/b"},
        {LFile::_GetFolderFromPath, "folder", "/a", "/"},
        {LFile::_GetFolderFromPath, "folder", "abc", ""},
        {LFile::_GetFolderFromPath, "folder", "a\\b", "a"},
        {LFile::_GetFileFromPath, "file", "/a/b.txt", "b.txt"},
        {LFile::_GetFileFromPath, "file", "C:\\d\\e.txt", "e.txt"},
        {LFile::_GetFileFromPath, "file", "abc", "abc"},
        {LFile::_GetFileFromPath, "file", "/a/", ""},
        {LFile::_GetFileExtensionFromPath, "extension", "/a.b/c", ""},
        {LFile::_GetFileExtensionFromPath, "extension", "/x/y.tar.gz", ".gz"},
        {LFile::_GetFileExtensionFromPath, "extension", "/x/.profile", ".profile"},
        {LFile::_GetFileNameFromPath, "name", "/x/y.tar.gz", "y.tar"},
        {LFile::_GetFileNameFromPath, "name", "/x/.profile", ".profile"},
        {LFile::_GetFileNameFromPath, "name", "c:\\d\\e.txt", "e"},
        {LFile::_GetFileNameFromPath, "name", "/a.b/c", "c"},
        {LFile::_GetBaseFolderFromPath, "base", "/Users/a/b", "/Users"},
        {LFile::_GetBaseFolderFromPath, "base", "C:\\x\\y", "C:"},
        {LFile::_GetBaseFolderFromPath, "base", "/a/b", "/a"},
        {LFile::_GetBaseFolderFromPath, "base", "/a", "/a"},
        {LFile::_GetBaseFolderFromPath, "base", "abc", "abc"},
    };
    for (const PathCase& c : cases) {
        // Filled beforehand so that a helper which leaves the buffer untouched, instead of writing
        // an empty result, fails the comparison.
        char out[kLFixedBufferSize] = "stale";
        c.function(out, c.path);
        EXPECT_STREQ(out, c.expected) << c.name << " of " << c.path;
    }
}

TEST(LFilePath, MakeFilePath) {
    struct Case {
        const char *folder, *name, *extension, *expected;
    };
    // A separator is added only where one is missing: "/x" and "/x/" both give "/x/a.txt", and an
    // empty folder gets none.
    const Case cases[] = {
        {"", "a", ".txt", "a.txt"},
        {"/x", "a", ".txt", "/x/a.txt"},
        {"/x/", "a", ".txt", "/x/a.txt"},
        {"C:\\x\\", "a", "", "C:\\x\\a"},
        {"/", "a", "", "/a"},
    };
    for (const Case& c : cases) {
        char out[kLFixedBufferSize];
        LFile::_MakeFilePath(out, c.folder, c.name, c.extension);
        EXPECT_STREQ(out, c.expected);
    }

    char buffer[kLFixedBufferSize] = "/x";
    LFile::_MakeFilePath(buffer, buffer, "y", ".z"); // into the folder's own buffer
    EXPECT_STREQ(buffer, "/x/y.z");

    // The folder keeps its first 258 bytes at a whole character, then a separator.
    std::string wide;
    for (int i = 0; i < 100; ++i)
        wide += "\xE3\x81\x82";
    LFile::_MakeFilePath(buffer, wide.c_str(), "name", ".txt");
    // The 300 bytes are cut to 258, which is 86 whole characters. With the separator that makes
    // 259, and nothing of the name or extension is added.
    EXPECT_EQ(std::string(buffer), wide.substr(0, 258) + "/");
    std::string folder(250, 'f');
    LFile::_MakeFilePath(buffer, folder.c_str(), wide.c_str(), "");
    // 250 bytes of folder and "/" make 251, which leaves 8 up to the limit of 259. Two characters
    // take 6 of them; a third would need 9.
    EXPECT_EQ(strlen(buffer), 251u + 6); // two whole 3-byte characters fit after "/"
    EXPECT_EQ(LCharsetsUTF8CompleteLength(buffer, strlen(buffer)), strlen(buffer));

    // 250 + 1 + 8 = 259 bytes is the longest path accepted. With one byte more, MakeFilePathWhole
    // returns false and empties the buffer, where _MakeFilePath would shorten the path.
    EXPECT_TRUE(LFile::MakeFilePathWhole(buffer, folder.c_str(), "12345678", ""));
    EXPECT_EQ(strlen(buffer), 259u);
    EXPECT_FALSE(LFile::MakeFilePathWhole(buffer, folder.c_str(), "12345678", "9"));
    EXPECT_STREQ(buffer, "");
}

TEST(LFilePath, RelativePathFromAbsolutePath) {
    struct Case {
        const char *folder, *path;
        bool inside;
        const char* rest;
    };
    // The folder must match up to a separator, so "/a/bc" is not inside "/a/b". The folder itself
    // counts as inside with an empty rest, with or without a trailing separator. Case matters, and
    // a path outside leaves the buffer empty.
    const Case cases[] = {
        {"/a/b", "/a/b/c/d", true, "c/d"}, {"/a/b/", "/a/b/c", true, "c"},
        {"/a/b", "/a/b", true, ""},        {"/a/b/", "/a/b", true, ""},
        {"/a/b", "/a/b/", true, ""},       {"/a/b", "\\a\\b\\c", true, "c"},
        {"/a/b", "/a/bc", false, ""},      {"/a/B", "/a/b/c", false, ""},
        {"/a/b", "/a", false, ""},
    };
    for (const Case& c : cases) {
        char out[kLFixedBufferSize] = "stale";
        EXPECT_EQ(LFile::GetRelativePathFromAbsolutePath(out, c.folder, c.path), c.inside)
            << c.folder << " " << c.path;
        EXPECT_STREQ(out, c.rest);
    }
}

TEST(LFilePath, CompactFilePathCountsCharacters) {
    struct Case {
        const char* path;
        size_t limit;
        const char* expected;
    };
    // The dots count towards the limit: 10 leaves 7 characters, 3 in front and 4 behind, and 11
    // leaves 8, split evenly. At limit 4 only the dots remain, and at 2 only two of them. The last
    // path has 6 characters in 18 bytes, and limit 5 keeps one whole character on each side.
    const Case cases[] = {
        {"abcdefghijklmnopqrst", 10, "abc...qrst"},
        {"abcdefghijklmnopqrst", 11, "abcd...qrst"},
        {"abcdefghij", 10, "abc...ghij"}, // a path of exactly limit characters is shortened
        {"abcdefghi", 10, "abcdefghi"},
        {"abcdefghij", 4, "..."},
        {"abcdefghij", 2, ".."},
        {"\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88\xE3\x81\x8A\xE3\x81\x8B", 5,
         "\xE3\x81\x82..."
         "\xE3\x81\x8B"},
    };
    for (const Case& c : cases) {
        char out[kLFixedBufferSize];
        LFile::CompactFilePath(out, c.path, c.limit);
        EXPECT_STREQ(out, c.expected) << c.path << " " << c.limit;
    }
}

TEST(LFilePath, PreprocessName) {
    struct Case {
        std::string text, name;
    };
    // Control characters, colons and both separators go wherever they stand, but dots only at the
    // front. In "\x1F.x" the dot still counts as leading, because the control character before it
    // is dropped.
    const Case cases[] = {
        {"..a:b/c", "abc"},   {"...", ""},
        {"a\x01\tb\\", "ab"}, {".a.b", "a.b"},
        {"\x1F.x", "x"},      {"\xE8\xAB\x8B\xE6\xB1\x82.pdf", "\xE8\xAB\x8B\xE6\xB1\x82.pdf"},
    };
    for (const Case& c : cases) {
        char out[kLFixedBufferSize];
        // The result is false when nothing of the name is left, as for "...".
        EXPECT_EQ(LFile::PreprocessName(c.text.c_str(), out), !c.name.empty());
        EXPECT_EQ(std::string(out), c.name) << c.text;
    }
    std::string wide;
    for (int i = 0; i < 100; ++i)
        wide += "\xE3\x81\x82";
    char out[kLFixedBufferSize];
    EXPECT_TRUE(LFile::PreprocessName(wide.c_str(), out));
    // The name is cut at the same 258 bytes as a folder, and a shortened name still counts as a
    // success.
    EXPECT_EQ(std::string(out), wide.substr(0, 258));
}

TEST(LFilePath, Wildcards) {
    struct Case {
        const char *pattern, *name;
        bool match;
    };
    // The pattern has to cover the whole name: for "a*b*c" on "abbbcbc" a star must stretch past
    // the first c to reach the last one. Brackets are ordinary characters, so "[ab]" matches only
    // itself.
    const Case cases[] = {
        {"*.dat", "a.dat", true},
        {"*.dat", "a.dat.bak", false},
        {"*.dat", ".dat", true},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"?.dat", "\xE3\x81\x82.dat", true}, // one character, not one byte
        {"*", "", true},
        {"", "", true},
        {"", "a", false},
        {"*a*b", "xxaYYb", true},
        {"a*b*c", "abbbcbc", true},
        {"a*b*c", "abbbcb", false},
        {"**x", "x", true},
        {"*x", "xyx", true},
        {"[ab]", "a", false},
        {"[ab]", "[ab]", true},
        {"A.DAT", "a.dat", false}, // case matters here; the iterator folds it
    };
    for (const Case& c : cases)
        EXPECT_EQ(LFile::IsMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(LFilePath, RelativePathsThatStayInside) {
    struct Case {
        const char* path;
        bool inside;
    };
    // Two dots are refused only as a whole part, so "..a" and "a/..b" pass. "a/../b" is refused
    // although it would end up inside again, and so are an empty path, a leading separator and a
    // drive letter.
    const Case cases[] = {
        {"a/b", true},     {"..a", true},       {"a/..b", true}, {".hidden", true}, {"", false},
        {"/a", false},     {"\\a", false},      {"C:x", false},  {"../a", false},   {"..", false},
        {"a/../b", false}, {"a\\..\\b", false}, {"a/..", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LFile::IsRelativePathInside(c.path), c.inside) << c.path;
}

} // namespace
