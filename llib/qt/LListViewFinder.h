#pragma once
// Find and Find next of a record list: the find text the operator typed (kept for Find
// next while the window is open) and the row after the last match. The texts of the
// prompt and of the two alerts are the list's own; "%s" in an alert's text stands for the
// find text. Matching is LQVLVFindString's: a cell that begins with the text, ignoring
// case.

#include "llib/gen/LString.h"

class LMacWindow;

struct LListFindTexts {
    const char* askCaption; // the prompt's caption, e.g. "請求書を検索"
    const char* notFoundText;
    const char* notFoundCaption;
    const char* noMoreText;
};

class LListViewFinder {
public:
    // Only when the list has rows: asks for the text, offering the last one, and searches
    // it. Cancelling does nothing. True when a row was selected.
    bool Find(LMacWindow& window, int list, const int* columns, const LListFindTexts& texts);
    // The search of Find without the prompt: the text, cut to the buffer at a whole
    // character and trimmed, becomes the find text; the columns (ended by -1) are searched
    // from the top; no match says so.
    bool FindText(LMacWindow& window, int list, const int* columns, const char* text,
                  const LListFindTexts& texts);
    // Only when the list has rows and a find text is kept: searches on from the find
    // position; no further match says so and the next search starts at the top.
    bool FindNext(LMacWindow& window, int list, const int* columns, const LListFindTexts& texts);

    const char* GetFindText() const { return m_szFindText; }
    bool HasFindText() const { return m_szFindText[0] != 0; }
    int GetFindPosition() const { return m_iFindPosition; }

private:
    char m_szFindText[kLFixedBufferSize] = {};
    int m_iFindPosition = 0;
};
