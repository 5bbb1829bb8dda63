#pragma once
// One row of a comma-separated file, built field by field and written whole. Every field
// is quoted, so the file reads back the same whatever the fields hold.

#include "llib/gen/LString.h"
#include "llib/gen/LWriteFile.h"

class LCSVWriterRow {
public:
    LCSVWriterRow();

    // Appends text as one field: in double quotes, each double quote doubled, and every
    // byte from 1 to 32 (line ends and tabs included) written as a space. Fields are
    // written as they are: a text that a spreadsheet takes for a formula stays one.
    void AddCol(const char* text);
    // Ends the row with CR LF and writes it with one write; false, with nothing written,
    // when the file is not open or the write fails. The row keeps its text, CR LF included.
    bool Write(LWriteFileRef& file);
    // The same into any sink (a file's or a web answer's).
    bool Write(LByteSink& sink);
    const char* GetRow() const { return m_row.c_str(); }

private:
    LStringLongTemplate<char> m_row;
};
