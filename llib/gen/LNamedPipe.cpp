/*
 * Turns a pipe name into the path of a socket file and connects to it as a client. The descriptor
 * is stored only once connect has succeeded, so every earlier exit leaves -1.
 */
#include "llib/gen/LNamedPipe.h"

#include "llib/gen/LFile.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LUnixSocketAddress.h"

#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

bool LNamedPipeRef::MakeFilePath(char* out, const char* name) {
    char folder[kLFixedBufferSize];
    if (strcmp(name, kLServicePipeName) == 0)
        LFile::GetSharedDataFolderApp(folder);
    else
        LFile::GetTempFolder(folder);
    LStringShortTemplate<char> file(LStringPrintFormatTemplate<char>(".spipe.%s"), name);
    return LFile::MakeFilePathWhole(out, folder, file, "");
}

void LNamedPipeRef::_Open(LNamedPipeRef& pipe, const char* name) {
    // An earlier descriptor is overwritten here, not closed.
    pipe.m_descriptor = -1;
    char path[kLFixedBufferSize];
    if (!MakeFilePath(path, name))
        return;
    // Only a socket of this user is spoken to.
    struct stat status {};
    // lstat does not follow a symbolic link, so a link at this path fails the socket test even
    // when it leads to a socket.
    if (lstat(path, &status) != 0 || !S_ISSOCK(status.st_mode) || status.st_uid != getuid())
        return;
    int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return;
    const LUnixSocketAddress address(path);
    if (!address.IsValid() || connect(descriptor, address.Get(), address.Size()) != 0) {
        close(descriptor);
        return;
    }
    pipe.m_descriptor = descriptor;
}
