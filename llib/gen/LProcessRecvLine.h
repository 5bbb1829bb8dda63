#pragma once
// Line-by-line receiving from a connected socket, with the line conventions of the CSV
// rows: LF ends a line, and one CR before it is dropped.

#include "llib/gen/LPrintf.h"
#include "llib/gen/LProcessInterface.h"

#include <cstddef>

// What the line reader needs of a connected socket. The socket classes implement it.
class LRecvToCharacterSource {
public:
    virtual ~LRecvToCharacterSource() = default;

    // Waits through process, up to timeoutMs, for data; then takes the waiting bytes, at
    // most size, up to and including the first byte that is one of stopCharacters (all
    // of them when none is), and sets received. Answers kLProcessStopped on a stop
    // request and kLProcessFailed when the wait failed or timed out or the peer closed.
    virtual LProcessResult ProcessRecvToCharacter(LProcessInterface& process, char* buffer,
                                                  size_t size, size_t& received,
                                                  const char* stopCharacters,
                                                  unsigned timeoutMs) = 0;
};

// Receives one line into writer (its line end removed; writer is terminated), waiting up
// to timeoutMs for each piece. Answers kLProcessDone for a line, also for the part of one
// received before the connection failed; kLProcessFailed when it failed before any byte
// came; kLProcessStopped at once on a stop request.
LProcessResult ProcessRecvLineToWriter(LProcessInterface& process, LRecvToCharacterSource& socket,
                                       LStringLongTemplateWriter<char>& writer, unsigned timeoutMs);
