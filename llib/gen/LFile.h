#pragma once
// Every file and folder operation of the program: path text, tests, copies and deletions
// of trees, folder listing and the program's own folders. Paths are UTF-8 in buffers of
// kLFixedBufferSize bytes; every function that writes one writes at most 259 bytes and
// a NUL, cut at a whole character. '/' and '\\' both separate when a path is taken
// apart; only '/' is written. Nothing reports why it failed.

#include "llib/gen/LString.h"

#include <climits>
#include <cstddef>
#include <dirent.h>

// Kinds of folder that GetUserSpecialFolder looks up.
enum LFileSpecialFolderKind : int {
    kLFolderApplications = 1,
    kLFolderDocuments = 9,
    kLFolderCaches = 13,
    kLFolderApplicationSupport = 14,
    kLFolderDownloads = 15,
    kLFolderPictures = 19,
};

// The user's folder of that kind (the XDG folders); when there is none, fallbackName in
// the home folder, created (mode 0777) when it does not exist.
void GetUserSpecialFolder(char* out, int kind, const char* fallbackName);

// The user settings section of the paths of the maker's programs, by application key.
inline constexpr const char* kLCompanionsSection = "Companions";

class LFile {
public:
    // Path text, no file-system access.
    static void _MakeFilePath(char* out, const char* folder, const char* name,
                              const char* extension);
    // The same, but false with out empty when the path would not fit: a cut path names
    // another file.
    static bool MakeFilePathWhole(char* out, const char* folder, const char* name,
                                  const char* extension);
    static void _GetFolderFromPath(char* out, const char* path);
    static void _GetFileFromPath(char* out, const char* path);
    static void _GetFileExtensionFromPath(char* out, const char* path);
    static void _GetFileNameFromPath(char* out, const char* path);
    static void _GetBaseFolderFromPath(char* out, const char* path);
    static bool GetRelativePathFromAbsolutePath(char* out, const char* folder, const char* path);
    // A display form of at most limit characters with "..." in the middle.
    static void CompactFilePath(char* out, const char* path, size_t limit);
    // Drops control characters, ':', '\\', '/' and leading dots; true when a name is left.
    static bool PreprocessName(const char* text, char* out);
    // '*' any run of characters, '?' any one character, everything else itself.
    static bool IsMatch(const char* pattern, const char* name);
    // True when relative names something inside a folder it is joined to: not empty, not
    // absolute, no drive letter and no ".." component. Outside names are checked with it
    // before they are joined.
    static bool IsRelativePathInside(const char* relative);

    // Tests.
    static bool TestFileExists(const char* path);
    // A folder, or a link to one.
    static bool IsFolder(const char* path);
    static bool TestFileShareWriteBlocked(const char* path);
    static bool TestFolderWritable(const char* folder);
    static bool IsSubFolder(const char* folder, const char* path);

    // Folders and files.
    static bool CreateFolderTree(const char* path);
    static bool CopyFile(const char* source, const char* target);
    static void CopyFolderFiles(const char* source, const char* target);
    static bool DeleteFolderTree(const char* path);
    static bool DeleteFolderTreeAlways(const char* path);
    static bool DeleteFolderAndFiles(const char* path);
    static void SetFolderSecurityAllAccess(const char* path);
    static char* MakeUniqueOrderedFilePath(char* out, const char* folder, const char* name,
                                           const char* extension);
    static bool SaveFile(const char* path, const void* data, size_t length, unsigned lockTimeoutMs);

    // The program's folders.
    static void GetUserPicturesFolder(char* out);
    static void GetUserDocumentsFolder(char* out);
    static void GetUserDownloadFolder(char* out);
    static void GetTempFolder(char* out);
    static void GetUserDataFolderApp(char* out, const char* unused = nullptr);
    static void GetUserDataFolderAppSubFolder(const char* name, char* out);
    static void GetSharedDataFolderApp(char* out);
    static void GetSharedDataFolderAppSubFolder(const char* name, char* out);
    // "$XDG_CONFIG_HOME/Tallion" (by default "~/.config/Tallion"), made private to the
    // user when it is missing: it holds the user settings.
    static void GetUserConfigFolderApp(char* out);
    // Its path, without making it: for reads, where a missing folder is a missing file.
    static void GetUserConfigFolderAppPath(char* out);
    static void GetProgramFolderApp(char* out);
    static void GetResourcesFolder(char* out);
    static void GetApplicationsFolder(char* out);
    static void GetHelpFolder(char* out);
    // The program that the user set up for an application (its key, or the key followed by
    // ".app"): the absolute path under kLCompanionsSection when it names a regular file that
    // may be run; false, with out empty, otherwise.
    static bool GetInstalledApplicationExePath(char* out, const char* bundleName);

    // Lists a folder; the only way the program lists one. While it is open the current
    // entry's name is GetFileName(). Hidden files are listed.
    class FolderIterator {
    public:
        FolderIterator() = default;
        virtual ~FolderIterator();
        FolderIterator(const FolderIterator&) = delete;
        FolderIterator& operator=(const FolderIterator&) = delete;

        // Lists folder with a pattern matched ignoring ASCII case; true when a first
        // matching entry is current.
        bool Open(const char* folder, const char* pattern);
        // A regular file: its folder with its name as pattern; anything else: path with "*".
        bool Open(const char* path);
        bool Next();
        // Reads one entry whatever its name; false, with the stream closed, at the end.
        bool _GetNextFile();
        virtual bool _Matches(const char* name);
        static bool IsDotFolderOrMetadata(const char* name);

        bool IsOpen() const { return m_pDirectory != nullptr; }
        const char* GetFileName() const { return m_szFileName; }
        const char* GetFolder() const { return m_szFolder; }
        // The current entry's path; false when it does not fit a path buffer.
        bool GetFilePath(char* out) const;
        void Close();

    protected:
        DIR* m_pDirectory = nullptr;
        char m_szFileName[NAME_MAX + 1] = {};
        char m_szFolder[kLFixedBufferSize] = {};
        char m_szPattern[kLFixedBufferSize] = {};
    };

    // Accepts every name, "." and ".." included.
    class FolderIteratorAllFiles : public FolderIterator {
    public:
        bool _Matches(const char* name) override;
    };
};
