/*
 * Reads and updates a most-recent-first list that is spread over separate keys of the user's
 * settings. Reading and storing both take the count through ReadCount, so a damaged count acts as
 * an empty list. Storing walks down from item 1 and writes into each place the text that stood one
 * place above, until it meets the new text's earlier copy, the end of the list or the ninth place.
 */
#include "llib/gui/LAutoHistory.h"

#include "llib/gen/LUserSettings.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kCountKey = "Count";

LStringShortTemplate<char> ItemKey(int k) {
    return LStringShortTemplate<char>(LStringPrintFormatTemplate<char>("Item %d"), k);
}

void ReadItem(const char* section, int k, char* out) {
    _LUserSettingGetString(section, ItemKey(k), "", out);
}

bool WriteItem(const char* section, int k, const char* text) {
    return LUserSettingSetString(section, ItemKey(k), text);
}

int ReadCount(const char* section) {
    char text[kLFixedBufferSize];
    _LUserSettingGetString(section, kCountKey, "", text);
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise spoil a good number. The whole text must be the number: "7" gives 7, while "",
    // "7x", "-1" and "10" give 0.
    errno = 0;
    long value = strtol(text, &end, 10);
    if (errno || end == text || *end || value < 0 || value > kLAutoHistoryMaxEntries)
        return 0;
    return static_cast<int>(value);
}

} // namespace

void LAutoHistoryRead(const char* section, LAutoHistory& out) {
    out.count = ReadCount(section);
    for (int k = 1; k <= out.count; ++k)
        ReadItem(section, k, out.items[k - 1]);
    ReadItem(section, 0, out.last);
}

bool LAutoHistoryStore(const char* section, const char* text, bool withLast) {
    if (!text || !*text)
        return true;
    // The same copy is written and compared, so the search for an earlier entry sees the text in
    // the form in which it is stored.
    const LStringShortTemplate<char> first(text);
    if (withLast && !WriteItem(section, 0, first))
        return false;
    const int count = ReadCount(section);
    // The value read in one pass is carried into the next: two buffers take turns.
    char buffers[2][kLFixedBufferSize];
    const char* carry = first;
    // With A, B, C stored, storing C writes C, A, B and stops at item 3, whose old text was C.
    // Storing D writes D, A, B, C and then raises the count to 4.
    for (int i = 0;; ++i) {
        char* old = buffers[i % 2];
        old[0] = 0;
        if (i < count)
            ReadItem(section, i + 1, old);
        if (!WriteItem(section, i + 1, carry))
            return false;
        // The text now stands in the list once: its earlier copy was overwritten.
        if (strcmp(carry, old) == 0 || strcmp(first, old) == 0)
            return true;
        // The count is written after the item it newly covers, so if that item's write fails the
        // old count still stands.
        if (i >= count) {
            LStringShortTemplate<char> grown(LStringPrintFormatTemplate<char>("%d"), count + 1);
            return LUserSettingSetString(section, kCountKey, grown);
        }
        // The ninth item was just written: the old ninth is dropped.
        if (i + 1 >= kLAutoHistoryMaxEntries)
            return true;
        carry = old;
    }
}
