#pragma once
// The functions over a window's list view that the record lists share.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class LMacWindow;

// The texts of row i, one per column from the first, and its item data.
using LQVLVSharedRowTexts = std::function<const std::string*(size_t i, uint64_t& data)>;
// count rows added at the list's end as LVAddRow and LVSetItemData add them, the list looked
// up once, whose cells show the first `columns` texts in place rather than copies: the owner
// keeps them unchanged, and the list holds it until its rows are cleared. The rows added.
int LQVLVAddSharedRows(LMacWindow& window, int id, std::shared_ptr<const void> owner, size_t count,
                       int columns, const LQVLVSharedRowTexts& rowAt);

// The rows whose check box is on.
int LQVLVGetCheckCount(LMacWindow& window, int id);
// The incremental search: the first row at or after start whose text in one of the
// columns (ended by -1, tried in order) begins with text, ignoring case, is shown and
// selected and next becomes the row after it. No match, an empty text or no columns
// clear the selection, set next to 0 and answer false.
bool LQVLVFindString(LMacWindow& window, int id, const int* columns, const char* text, int start,
                     int& next);
