#pragma once
// Receiving a whole block, for any socket with a ProcessRecvReady.

#include "llib/gen/LProcessInterface.h"

#include <cstddef>

// Waits for pieces until size bytes are in buffer; received counts them also on failure.
template <class Socket>
LProcessResult LProcessRecvFill(LProcessInterface& process, Socket& socket, void* buffer,
                                size_t size, size_t& received, unsigned timeoutMs) {
    received = 0;
    char* next = static_cast<char*>(buffer);
    while (received < size) {
        size_t got = 0;
        LProcessResult result =
            ProcessRecvReady(process, socket, next + received, size - received, got, timeoutMs);
        if (result != kLProcessDone)
            return result;
        received += got;
    }
    return kLProcessDone;
}
