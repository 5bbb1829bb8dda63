/*
 * Follows a CSV row byte by byte, so that its fields can be counted and located without copying
 * them. Each function starts a fresh LCSVRowWalk at the row's first byte, feeds Advance in order
 * up to the terminator, and uses its answer or the state it leaves.
 */
#include "llib/gen/LCSVRowWalk.h"

#include "llib/gen/LStringFunctions.h"

bool LCSVRowWalk::Advance(char c) {
    // Worked out before the switch changes m_state, as the answer depends on the state in which
    // the separator was met.
    const bool separates = c == m_separator && m_state != State::kQuoted;
    switch (m_state) {
    case State::kStart:
        if (c == '"')
            m_state = State::kQuoted;
        else if (c != m_separator && !LIsBlankByte(c))
            m_state = State::kUnquoted;
        break;
    case State::kQuoted:
        if (c == '"')
            m_state = State::kQuoteInQuoted;
        break;
    case State::kQuoteInQuoted:
        m_state = c == '"' ? State::kQuoted : separates ? State::kStart : State::kAfterQuoted;
        break;
    case State::kUnquoted:
    case State::kAfterQuoted:
        if (separates)
            m_state = State::kStart;
        break;
    }
    return separates;
}

// In a,b the comma at offset 1 still counts as column 1, and offset 2 is column 2.
int LCSVColumnAt(const char* row, size_t offset, char separator) {
    int column = 1;
    LCSVRowWalk walk(separator);
    for (size_t i = 0; i < offset && row[i]; ++i)
        column += walk.Advance(row[i]);
    return column;
}

LCSVRowShape LCSVShapeOf(const char* row, char separator) {
    LCSVRowShape shape;
    LCSVRowWalk walk(separator);
    for (const char* p = row; *p; ++p) {
        const bool tabOutside = *p == '\t' && separator != '\t' && !walk.IsInQuotes();
        shape.separators += walk.Advance(*p);
        shape.tabsOutsideQuotes += tabOutside;
    }
    return shape;
}

std::vector<LCSVTextAfterQuote> LCSVFindTextAfterQuotes(const char* row, char separator) {
    std::vector<LCSVTextAfterQuote> found;
    LCSVRowWalk walk(separator);
    int column = 0;
    size_t start = 0;
    bool dropsText = false;
    for (size_t i = 0;; ++i) {
        const bool end = !row[i];
        if (end || walk.Advance(row[i])) {
            // For "ab"cd,e this records column 0, start 0 and length 6: the quotes are counted,
            // the separator is not.
            if (dropsText)
                found.push_back({column, start, i - start});
            if (end)
                return found;
            ++column;
            start = i + 1;
            dropsText = false;
        } else if (walk.IsAfterQuoted() && !LIsBlankByte(row[i])) {
            dropsText = true;
        }
    }
}
