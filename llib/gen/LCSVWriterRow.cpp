/*
 * Gathers fields in m_row, quoted and joined by LCommaSeparatedListAppend, and hands the ended row
 * to a sink in one call.
 */
#include "llib/gen/LCSVWriterRow.h"

#include "llib/gen/LCommaSeparatedList.h"

namespace {

constexpr const char* kRowEnd = "\r\n";

} // namespace

LCSVWriterRow::LCSVWriterRow() {
    m_row.GrowToSize(kLFixedBufferSize);
}

void LCSVWriterRow::AddCol(const char* text) {
    LCommaSeparatedListAppend(m_row, text);
}

bool LCSVWriterRow::Write(LWriteFileRef& file) {
    if (file.GetDescriptor() < 0)
        return false;
    // Without the cast this call would choose this same overload and recurse.
    return Write(static_cast<LByteSink&>(file));
}

bool LCSVWriterRow::Write(LByteSink& sink) {
    m_row.Append(kRowEnd);
    return sink.WriteBytes(m_row.c_str(), m_row.GetLength());
}
