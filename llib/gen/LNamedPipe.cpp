#include "llib/gen/LNamedPipe.h"

#include "llib/gen/LFile.h"
#include "llib/gen/LPrintf.h"

#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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
    pipe.m_descriptor = -1;
    char path[kLFixedBufferSize];
    sockaddr_un address{};
    if (!MakeFilePath(path, name) || strlen(path) >= sizeof address.sun_path)
        return;
    // Only a socket of this user is spoken to.
    struct stat status {};
    if (lstat(path, &status) != 0 || !S_ISSOCK(status.st_mode) || status.st_uid != getuid())
        return;
    int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return;
    address.sun_family = AF_UNIX;
    memcpy(address.sun_path, path, strlen(path) + 1);
    if (connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(descriptor);
        return;
    }
    pipe.m_descriptor = descriptor;
}
