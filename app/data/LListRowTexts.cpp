/*
 * Holds the small text steps that list rows are built and searched with: reading and formatting
 * amounts, picking the lists to walk, and matching a search word. A word is trimmed and lowered
 * once in LListSearchWord, then compared with many texts, either exactly through LListContains or
 * ignoring case through InFolded. The lines of a document can be searched directly or first copied
 * out with LListLineTexts and searched later without the document.
 */
#include "app/data/LListRowTexts.h"

#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/data/LQVItemCollectionRecord.h"
#include "llib/gen/LCharsets.h"

#include <charconv>
#include <cstring>

// The order must follow LListType, whose values index this array.
const char* const szaListTypes[kLListTypeCount] = {"記録済み", "下書き", "全て"};

LListWalkedLists LListTypeLists(const std::string& type) {
    if (type == szaListTypes[kLListTypeDrafts])
        return {false, true};
    if (type == szaListTypes[kLListTypeAll])
        return {true, true};
    return {true, false};
}

bool LListReadStoredAmount(const char* text, long long& amount) {
    const char* end = text + strlen(text);
    auto [stop, error] = std::from_chars(text, end, amount);
    // The whole text must be used up: "1200" gives 1200, while "12.50" stops at the point and is
    // refused. A refused text may still have changed amount (here to 12), so use it only after
    // true.
    return text != end && error == std::errc() && stop == end;
}

std::string LListMoneyText(const LProfile& profile, long long amount) {
    char money[kLFixedBufferSize];
    LLocaleFormatCurrencyToText(profile.GetCurrencyProfile(), amount, money, "", false);
    return money;
}

LListSearchWord::LListSearchWord(const std::string& text) : exact(text) {
    const size_t first = exact.find_first_not_of(" \t\r\n");
    // For " ab " the first kept place is 1 and the last is 2, so 2 - 1 + 1 = 2 characters stay. A
    // text of blanks alone becomes empty.
    exact = first == std::string::npos
                ? std::string()
                : exact.substr(first, exact.find_last_not_of(" \t\r\n") - first + 1);
    // Strictly less, since the copy below also takes the closing null byte.
    fitsFixedBuffer = exact.size() < kLFixedBufferSize;
    if (!fitsFixedBuffer)
        return;
    char lowered[kLFixedBufferSize];
    memcpy(lowered, exact.c_str(), exact.size() + 1);
    LCharsetsLowerCase(lowered);
    folded = lowered;
}

bool LListSearchWord::InFolded(const char* text) const {
    // For a word that is too long, folded is empty, and an empty word is found in every text;
    // without this test such a word would match everything.
    if (!fitsFixedBuffer)
        return false;
    char lowered[kLFixedBufferSize];
    // A longer text is cut here, leaving one byte for the closing null.
    const size_t length = strnlen(text, kLFixedBufferSize - 1);
    memcpy(lowered, text, length);
    lowered[length] = 0;
    LCharsetsLowerCase(lowered);
    return LListContains(lowered, folded);
}

bool LListContains(const char* text, const std::string& word) {
    return strstr(text, word.c_str()) != nullptr;
}

namespace {

// Calls visit (text) with each line's item code and description in order, until it answers
// true; answers whether it did.
template <class Visit>
bool AnyLineText(const LQVItemCollectionRecord& document, Visit&& visit) {
    const int count = document.GetItemCount();
    for (int i = 0; i < count; ++i) {
        char code[kLFixedBufferSize];
        document.GetItemCode(i, code);
        if (visit(static_cast<const char*>(code)))
            return true;
        LStringLongTemplate<char> description;
        document.GetItemDescription(i, description);
        const char* text = description;
        // A line without a description text is passed over, as strstr and std::string need a
        // non-null pointer.
        if (text && visit(text))
            return true;
    }
    return false;
}

} // namespace

bool LListLinesContain(const LQVItemCollectionRecord& document, const std::string& word) {
    return AnyLineText(document, [&word](const char* text) { return LListContains(text, word); });
}

std::vector<std::string> LListLineTexts(const LQVItemCollectionRecord& document) {
    std::vector<std::string> texts;
    // The visitor answers false each time, so the walk goes on to the last line. Empty texts are
    // kept; a null description adds no entry, so the texts need not come in pairs.
    AnyLineText(document, [&texts](const char* text) {
        texts.emplace_back(text);
        return false;
    });
    return texts;
}

bool LListTextsContain(const std::vector<std::string>& texts, const std::string& word) {
    for (const std::string& text : texts)
        if (LListContains(text.c_str(), word))
            return true;
    return false;
}

std::string LListFieldText(const LRecord& record, const char* name) {
    char value[kLFixedBufferSize];
    record.GetString(name, "", value);
    return value;
}

std::string LListTaxOptionsTag(const LProfile& profile) {
    return LOptionRecordText(profile, kLTaxOptionsRecord);
}
