#pragma once
// The functions over a window's list view that the record lists share.

class LMacWindow;

// The rows whose check box is on.
int LQVLVGetCheckCount(LMacWindow& window, int id);
// The incremental search: the first row at or after start whose text in one of the
// columns (ended by -1, tried in order) begins with text, ignoring case, is shown and
// selected and next becomes the row after it. No match, an empty text or no columns
// clear the selection, set next to 0 and answer false.
bool LQVLVFindString(LMacWindow& window, int id, const int* columns, const char* text, int start,
                     int& next);
