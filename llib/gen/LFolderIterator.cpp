/*
 * Walks one folder's entries and stops at those whose names match a pattern, ASCII case ignored.
 * Open starts the walk and already moves to the first match; each Next reads on until another name
 * matches or the entries run out. The current name lives in m_szFileName, which GetFilePath joins
 * to the folder kept by Open, so a path is meaningful only after Open or Next returned true.
 */
#include "llib/gen/LFile.h"

#include "llib/gen/LCharsets.h"

#include <cstring>
#include <sys/stat.h>

namespace {

constexpr const char* kArchiveMetadataPrefix = "__MACOSX";
constexpr const char* kAnyName = "*";

bool IsRegularFile(const char* path) {
    struct stat status;
    return stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

// Bytes outside A to Z pass unchanged, so UTF-8 sequences stay whole unless cut at size - 1 bytes;
// size must be at least 1 for the ending zero.
void LowerCaseASCII(char* out, size_t size, const char* text) {
    size_t n = 0;
    for (; text[n] && n + 1 < size; ++n) {
        char c = text[n];
        out[n] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    out[n] = 0;
}

} // namespace

LFile::FolderIterator::~FolderIterator() {
    Close();
}

void LFile::FolderIterator::Close() {
    if (m_pDirectory)
        closedir(m_pDirectory);
    m_pDirectory = nullptr;
}

// False also when the folder opens but no name in it matches. An earlier walk is ended even when
// this one fails.
bool LFile::FolderIterator::Open(const char* folder, const char* pattern) {
    Close();
    m_szFileName[0] = 0;
    if (!IsFolder(folder))
        return false;
    m_pDirectory = opendir(folder);
    if (!m_pDirectory)
        return false;
    utf8strlcpy(m_szFolder, folder, sizeof m_szFolder);
    utf8strlcpy(m_szPattern, pattern, sizeof m_szPattern);
    return Next();
}

bool LFile::FolderIterator::Open(const char* path) {
    // For a regular file, its folder is walked with the file's own name as the pattern.
    if (!IsRegularFile(path))
        return Open(path, kAnyName);
    char folder[kLFixedBufferSize], name[kLFixedBufferSize];
    _GetFolderFromPath(folder, path);
    _GetFileFromPath(name, path);
    return Open(folder, name[0] ? name : kAnyName);
}

bool LFile::FolderIterator::Next() {
    while (_GetNextFile())
        if (_Matches(m_szFileName))
            return true;
    return false;
}

bool LFile::FolderIterator::_GetNextFile() {
    m_szFileName[0] = 0;
    if (!m_pDirectory)
        return false;
    dirent* entry = readdir(m_pDirectory);
    if (!entry) {
        // Closing at the end makes further Next calls return false, with the name left empty.
        Close();
        return false;
    }
    utf8strlcpy(m_szFileName, entry->d_name, sizeof m_szFileName);
    return true;
}

bool LFile::FolderIterator::IsDotFolderOrMetadata(const char* name) {
    if (!name)
        return false;
    // The metadata name is compared as a prefix: "__MACOSX2" is skipped too.
    return strcmp(name, ".") == 0 || strcmp(name, "..") == 0 ||
           strncmp(name, kArchiveMetadataPrefix, strlen(kArchiveMetadataPrefix)) == 0;
}

bool LFile::FolderIterator::_Matches(const char* name) {
    if (IsDotFolderOrMetadata(name))
        return false;
    char lowerPattern[kLFixedBufferSize], lowerName[sizeof m_szFileName];
    LowerCaseASCII(lowerPattern, sizeof lowerPattern, m_szPattern);
    LowerCaseASCII(lowerName, sizeof lowerName, name);
    return IsMatch(lowerPattern, lowerName);
}

bool LFile::FolderIterator::GetFilePath(char* out) const {
    return MakeFilePathWhole(out, m_szFolder, m_szFileName, "");
}

// Accepts "." and ".." as well, so a caller that descends into folders must skip them itself.
bool LFile::FolderIteratorAllFiles::_Matches(const char*) {
    return true;
}
