#pragma once
// The program's named pipes: Unix-domain stream sockets whose files are named ".spipe."
// and the pipe's name, in folders only the user can enter.

// The name of the service's own pipe, which lives in the shared data folder.
inline constexpr const char* kLServicePipeName = "raridura";

class LNamedPipeRef {
public:
    LNamedPipeRef() = default;

    // The socket file of a pipe: the service's pipe in the shared data folder, every
    // other one in the program's caches folder. False when the path does not fit.
    static bool MakeFilePath(char* out, const char* name);
    // Connects, non-blocking and close-on-exec; leaves -1 when the socket file is
    // missing, is not a socket of this user or the connection is refused. The caller
    // closes the descriptor.
    static void _Open(LNamedPipeRef& pipe, const char* name);

    int GetDescriptor() const { return m_descriptor; }

private:
    int m_descriptor = -1;
};
