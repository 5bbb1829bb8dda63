#pragma once
// Where the text of a CSV row stands as the field iterator (LCommaSeparatedList.h) reads
// it: only a field that starts with a double quote (after blanks) is quoted, and only
// inside it do separators and line ends belong to the field.

#include <cstddef>

class LCSVRowWalk {
public:
    explicit LCSVRowWalk(char separator) : m_separator(separator) {}

    // Takes the next byte of the row; true when it separates two fields.
    bool Advance(char c);
    bool IsInQuotes() const { return m_state == State::kQuoted; }
    // The fields begun with a quote so far.
    size_t GetQuotedFields() const { return m_quotedFields; }

private:
    enum class State {
        kStart,
        kUnquoted,
        kQuoted,
        kQuoteInQuoted, // a closing quote, or the first of a doubled one
        kAfterQuoted,   // what follows a closing quote is ignored up to the separator
    };

    char m_separator;
    State m_state = State::kStart;
    size_t m_quotedFields = 0;
};

// The column (from 1) of the byte at offset in a row.
int LCSVColumnAt(const char* row, size_t offset, char separator);
// A row read with a separator: the separators outside its quoted fields, and its quoted
// fields.
struct LCSVRowShape {
    size_t separators = 0, quotedFields = 0;
};
LCSVRowShape LCSVShapeOf(const char* row, char separator);
