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
    // absolute path, a ".." component) or is a symbolic link is refused whole. The entries
    // come out into a new private folder, with private modes (files 0600, folders 0700)
    // whatever the archive says, and move into place only when all came out; a link in
    // the destination is replaced or stops the move, it never leads an entry elsewhere.
    // True when everything is in place.
    bool ExtractAllFiles(const char* destinationFolder);

private:
    char m_szPath[kLFixedBufferSize];
};

bool LZipFileExtractAllFiles(const char* archivePath, const char* destinationFolder);
