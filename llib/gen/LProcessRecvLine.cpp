#include "llib/gen/LProcessRecvLine.h"

namespace {

constexpr size_t kPieceBytes = 48;
constexpr const char* kLineEnd = "\n";

template <class Writer>
LProcessResult RecvLine(LProcessInterface& process, LRecvToCharacterSource& socket, Writer& writer,
                        unsigned timeoutMs, size_t lineLimit) {
    size_t receivedTotal = 0;
    // A CR that ended a piece: dropped when the line ends right after it, else kept.
    bool pendingCR = false;
    for (;;) {
        // One piece, ending early after an LF.
        char piece[kPieceBytes];
        size_t received = 0;
        LProcessResult result = socket.ProcessRecvToCharacter(process, piece, sizeof piece,
                                                              received, kLineEnd, timeoutMs);
        // A stop answers at once; a failure keeps the partial line.
        if (result == kLProcessStopped)
            return kLProcessStopped;
        if (result != kLProcessDone) {
            writer.Terminate();
            return receivedTotal == 0 ? kLProcessFailed : kLProcessDone;
        }
        receivedTotal += received;
        if (receivedTotal > lineLimit && (received == 0 || piece[received - 1] != '\n')) {
            writer.Terminate();
            return kLProcessFailed;
        }
        // Without its line end and the CR before it; a CR at the end of the piece waits
        //    for the next one.
        bool lineEnds = received > 0 && piece[received - 1] == '\n';
        size_t kept = lineEnds ? received - 1 : received;
        if (pendingCR && !(lineEnds && kept == 0))
            writer.Put('\r');
        pendingCR = kept > 0 && piece[kept - 1] == '\r';
        if (pendingCR)
            --kept;
        writer.PutRun(piece, kept);
        if (lineEnds) {
            writer.Terminate();
            return kLProcessDone;
        }
    }
}

} // namespace

LProcessResult ProcessRecvLineToWriter(LProcessInterface& process, LRecvToCharacterSource& socket,
                                       LStringLongTemplateWriter<char>& writer, unsigned timeoutMs,
                                       size_t lineLimit) {
    return RecvLine(process, socket, writer, timeoutMs, lineLimit);
}

LProcessResult ProcessRecvLineToWriter(LProcessInterface& process, LRecvToCharacterSource& socket,
                                       LFixedLengthStringWriterTemplate<char>& writer,
                                       unsigned timeoutMs, size_t lineLimit) {
    return RecvLine(process, socket, writer, timeoutMs, lineLimit);
}
