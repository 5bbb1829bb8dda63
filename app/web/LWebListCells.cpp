#include "app/web/LWebListCells.h"

#include "llib/gen/LEscape.h"
#include "llib/web/LWebletForm.h"

#include <cstdlib>
#include <cstring>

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
    // Written directly: a list page writes hundreds of these.
    std::string html;
    html.reserve(64 + link.size());
    html += "<a class='ic ic-";
    html += icon;
    html += "' href='";
    LHtmlAppendEscaped(html, link);
    html += "' title='";
    LHtmlAppendEscaped(html, title);
    html += "'></a>";
    row.AddCell(LHtmlListCell(std::move(html)));
}

std::string WLListLink(const char* format, std::initializer_list<const char*> values) {
    std::string link;
    link.reserve(96);
    auto value = values.begin();
    for (const char* p = format; *p;) {
        const char* percent = strstr(p, "%U");
        if (!percent) {
            link += p;
            break;
        }
        link.append(p, static_cast<size_t>(percent - p));
        if (value != values.end())
            LURIEncodeAppend(link, *value++);
        p = percent + 2;
    }
    return link;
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
