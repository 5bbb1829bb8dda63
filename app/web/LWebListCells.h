#pragma once
// The pieces of a row that every record list of the browser writes alike: the kinds as
// tabs, links with URI-encoded values, icon cells and the sort values of texts, dates and
// draft numbers.

#include "llib/web/LHtmlList.h"

#include <initializer_list>
#include <string>

class LWebletForm;

// The request's value of name, or null when the request has none (an empty value counts).
const char* WLRequestValue(const LWebletForm& form, const char* name);

// One tab of a list's kinds ("type"); shortText is shown on phones.
struct LWebListKind {
    const char* name;
    const char* link;
    const char* text;
    const char* shortText;
};

// The icon comes from the style sheet's class ("ic-" and the image's name), so a row
// carries only its link and title.
void WLListIconCell(LHtmlListRow& row, const std::string& link, const char* icon,
                    const char* title);
// The icon cell of the link WLListLink makes of format and values, in one pass.
void WLListIconCell(LHtmlListRow& row, const char* format,
                    std::initializer_list<const char*> values, const char* icon, const char* title);
// The format with every value URI-encoded into its "%U" places (its only conversion).
std::string WLListLink(const char* format, std::initializer_list<const char*> values);
std::string WLListLowerCase(std::string text);
// Dates sort as the number of their digits.
std::string WLListDateOrder(const std::string& date);
// A draft's number ("DFT12": 12) after every recorded document's, for a numeric sort.
std::string WLListDraftOrder(const std::string& key);
// The numbers the two orders above read as, made without their texts.
double WLListDateNumber(const std::string& date);
double WLListDraftNumber(const std::string& key);
