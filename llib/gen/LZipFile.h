#pragma once
// ZIP archives, extracted by the system's unzip tool. The tool gets an argument vector,
// never a shell, and reads the archive through a descriptor we opened, so no character
// of the archive's path can change what it does.

#include "llib/gen/LString.h"

class LZipFile {
public:
    explicit LZipFile(const char* archivePath);

    void Clear();
    // Extracts every entry into destinationFolder (made when missing), replacing files of
    // the same name. An archive with an entry that would land outside the folder (an
    // absolute path, a ".." component) or is a symbolic link is refused whole. True when
    // the tool ended with exit code 0.
    bool ExtractAllFiles(const char* destinationFolder);

private:
    char m_szPath[kLFixedBufferSize];
};

bool LZipFileExtractAllFiles(const char* archivePath, const char* destinationFolder);
