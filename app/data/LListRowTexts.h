#pragma once
// What the record lists' row queries share: the stored amount and its money text, the
// trimmed search word with its lower-case form, the search in a document's lines, which
// lists the type pull-down walks, and the sum of a list's amounts.

#include "llib/gen/LMoneyFormat.h"

#include <string>
#include <vector>

class LProfile;
class LRecord;
class LQVItemCollectionRecord;

// The entries of the type pull-down: "記録済み", "下書き", "全て".
enum LListType : int {
    kLListTypeRecorded = 0,
    kLListTypeDrafts = 1,
    kLListTypeAll = 2,
    kLListTypeCount
};
extern const char* const szaListTypes[kLListTypeCount];

struct LListWalkedLists {
    bool recorded = false;
    bool drafts = false;
};
// The lists a type text stands for; a text of no entry stands for "記録済み".
LListWalkedLists LListTypeLists(const std::string& type);

// A stored amount is a signed whole number of minor units and nothing else.
bool LListReadStoredAmount(const char* text, long long& amount);
std::string LListMoneyText(const LProfile& profile, long long amount);

// The search word, trimmed, with its lower-case form for texts compared ignoring case.
// Lowering works in a fixed buffer (a lower-case letter can take more bytes); a word too
// long for one cannot occur in a text read into one.
struct LListSearchWord {
    explicit LListSearchWord(const std::string& text);
    // Whether text (at most kLFixedBufferSize bytes) holds the word, ignoring case.
    bool InFolded(const char* text) const;
    std::string exact;
    std::string folded;
    bool fitsFixedBuffer = false;
};

bool LListContains(const char* text, const std::string& word);
// Whether a line's item code or description holds the word, case and all; the lines are
// tried in order.
bool LListLinesContain(const LQVItemCollectionRecord& document, const std::string& word);
// The lines' item codes and descriptions, kept for the search; and whether one holds the
// word, case and all.
std::vector<std::string> LListLineTexts(const LQVItemCollectionRecord& document);
bool LListTextsContain(const std::vector<std::string>& texts, const std::string& word);

// A field's text as the lists show it: read into a fixed buffer.
std::string LListFieldText(const LRecord& record, const char* name);

// What facts kept per record that compare a document's tax rates follow besides the
// document: the business's tax record as the options' reading scope shows it.
std::string LListTaxOptionsTag(const LProfile& profile);
