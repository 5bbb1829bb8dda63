#pragma once
// The application's web server controller in the service: registers the application's
// web scripts once per process and starts the HTTP server on the configured port.

#include "llib/gen/LString.h"

class LWebControl {
public:
    void SetWebFolder(const char* folder);
    const char* GetWebFolder() const { return m_szWebFolder; }

    // Registers the scripts and starts the server; false when the server is disabled or
    // does not start.
    bool Start();
    // Stops the server and its connections; false when something did not end in time.
    bool StopServer();
    bool IsListening() const { return m_bListening; }

private:
    char m_szWebFolder[kLFixedBufferSize] = {};
    bool m_bListening = false;
};
