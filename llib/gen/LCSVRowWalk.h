#pragma once
// Where the text of a CSV row stands as the field iterator (LCommaSeparatedList.h) reads
// it: only a field that starts with a double quote (after blanks) is quoted, and only
// inside it do separators and line ends belong to the field.

#include <cstddef>
#include <vector>

class LCSVRowWalk {
public:
    explicit LCSVRowWalk(char separator) : m_separator(separator) {}

    // Takes the next byte of the row; true when it separates two fields.
    bool Advance(char c);
    bool IsInQuotes() const { return m_state == State::kQuoted; }
    // Whether the byte just taken follows a quoted field's closing quote, where the field
    // iterator drops it.
    bool IsAfterQuoted() const { return m_state == State::kAfterQuoted; }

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
};

// The column (from 1) of the byte at offset in a row.
int LCSVColumnAt(const char* row, size_t offset, char separator);
// A row read with a separator: the separators outside its quoted fields, and the tabs
// outside them when the separator is not the tab.
struct LCSVRowShape {
    size_t separators = 0, tabsOutsideQuotes = 0;
};
LCSVRowShape LCSVShapeOf(const char* row, char separator);
// A field whose text goes on after its closing quote ("山田"商事), which the field
// iterator would drop: its column (from 0) and where the field stands in the row.
struct LCSVTextAfterQuote {
    int column;
    size_t start, length;
};
std::vector<LCSVTextAfterQuote> LCSVFindTextAfterQuotes(const char* row, char separator);
