#include "app/web/LWebListCells.h"

#include "llib/gen/LString.h"
#include "llib/web/LWebletForm.h"

#include <cstdlib>
#include <vector>

namespace {

// Above every recorded document's number.
constexpr long long kDraftSortOffset = 2147483647;

} // namespace

const char* WLRequestValue(const LWebletForm& form, const char* name) {
    static const char kAbsent[] = "";
    const char* value = form.GetParm(name, kAbsent);
    return value == kAbsent ? nullptr : value;
}

void WLListIconCell(LHtmlListRow& row, const std::string& link, const char* icon,
                    const char* title) {
    row.AddCellPrintF("<a class='ic ic-%s' href='%H' title='%H'></a>", icon, link.c_str(), title);
}

std::string WLListLink(const char* format, std::initializer_list<const char*> values) {
    LStringLongTemplate<char> text;
    std::vector<const char*> v(values);
    switch (v.size()) {
    case 1:
        text.sprintf(format, v[0]);
        break;
    case 2:
        text.sprintf(format, v[0], v[1]);
        break;
    case 3:
        text.sprintf(format, v[0], v[1], v[2]);
        break;
    default:
        text.sprintf(format, v[0], v[1], v[2], v[3]);
        break;
    }
    return text.c_str();
}

std::string WLListLowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string WLListDateOrder(const std::string& date) {
    std::string order;
    for (char c : date)
        if (c >= '0' && c <= '9')
            order += c;
    return order;
}

std::string WLListDraftOrder(const std::string& key) {
    return std::to_string(atoll(key.size() > 3 ? key.c_str() + 3 : "0") + kDraftSortOffset);
}
