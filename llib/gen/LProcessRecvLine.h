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

// No limit on the bytes of a line beyond what the writer can hold.
inline constexpr size_t kLRecvLineNoLimit = static_cast<size_t>(-1);

// Receives one line into writer (its line end removed; writer is terminated), waiting up
// to timeoutMs for each piece. Answers kLProcessDone for a line, also for the part of one
// received before the connection failed; kLProcessFailed when it failed before any byte
// came, or when more than lineLimit bytes came without a line end (network peers pass a
// few KiB); kLProcessStopped at once on a stop request. The fixed-length writer keeps what
// fits and drops the rest of the line (WasCut tells).
LProcessResult ProcessRecvLineToWriter(LProcessInterface& process, LRecvToCharacterSource& socket,
                                       LStringLongTemplateWriter<char>& writer, unsigned timeoutMs,
                                       size_t lineLimit = kLRecvLineNoLimit);
LProcessResult ProcessRecvLineToWriter(LProcessInterface& process, LRecvToCharacterSource& socket,
                                       LFixedLengthStringWriterTemplate<char>& writer,
                                       unsigned timeoutMs, size_t lineLimit = kLRecvLineNoLimit);
