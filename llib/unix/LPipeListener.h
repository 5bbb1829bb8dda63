#pragma once
// The listening end of a named pipe (LNamedPipe.h): a thread that binds a Unix-domain
// stream socket, accepts one connection at a time and hands it to NewConnection. The
// socket is the user's alone (0600) and lies in a folder that only the user can change;
// a peer running as another user is closed before anything is read from it.

#include "llib/gen/LString.h"
#include "llib/gen/LThread.h"

// One accepted connection. The listener closes it after NewConnection unless the
// handler took the descriptor with Release.
class LServerPipe {
public:
    explicit LServerPipe(int descriptor) : m_descriptor(descriptor) {}
    ~LServerPipe();
    LServerPipe(const LServerPipe&) = delete;
    LServerPipe& operator=(const LServerPipe&) = delete;

    int GetDescriptor() const { return m_descriptor; }
    int Release();

private:
    int m_descriptor;
};

class LPipeListener : public LThread {
public:
    LPipeListener() = default;
    // Derived listeners stop the thread in their own destructor.
    ~LPipeListener() override = default;

    // The socket file, of any length (LUnixSocketAddress.h); false when it does not fit.
    bool SetSocketPath(const char* path);
    // The path of the named pipe name (LNamedPipeRef::MakeFilePath).
    bool SetPipeName(const char* name);
    const char* GetSocketPath() const { return m_szSocketPath; }

    // Whether the folder of path may hold the user's socket: a real folder owned by the
    // user that neither the group nor others may write.
    static bool IsSafeSocketFolder(const char* path);

protected:
    void ThreadFunction() override;
    // Called on the listener thread for each accepted connection of the same user.
    virtual void NewConnection(LServerPipe& pipe) = 0;

private:
    int Bind();
    char m_szSocketPath[kLFixedBufferSize] = {};
};
