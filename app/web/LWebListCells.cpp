#include "app/web/LWebListCells.h"

#include "llib/gen/LEscape.h"
#include "llib/web/LWebletForm.h"

#include <cstdlib>
#include <string_view>

namespace {

// Above every recorded document's number.
constexpr long long kDraftSortOffset = 2147483647;

} // namespace

const char* WLRequestValue(const LWebletForm& form, const char* name) {
    static const char kAbsent[] = "";
    const char* value = form.GetParm(name, kAbsent);
    return value == kAbsent ? nullptr : value;
}

namespace {

// The format's literal pieces through append, its values URI-encoded. Scanned by hand: the
// formats are short, and a list page writes hundreds of them.
template <class AppendLiteral>
void AppendLink(std::string& out, const char* format, std::initializer_list<const char*> values,
                AppendLiteral appendLiteral) {
    auto value = values.begin();
    const char* piece = format;
    const char* p = format;
    for (; *p; ++p) {
        if (p[0] != '%' || p[1] != 'U')
            continue;
        appendLiteral(out, std::string_view(piece, static_cast<size_t>(p - piece)));
        if (value != values.end())
            LURIEncodeAppend(out, *value++);
        piece = ++p + 1;
    }
    appendLiteral(out, std::string_view(piece, static_cast<size_t>(p - piece)));
}

// The icon link's HTML, its href appended by writeLink.
template <class WriteLink>
void AddIconCell(LHtmlListRow& row, const char* icon, const char* title, WriteLink writeLink) {
    // Written in place: a list page writes hundreds of these.
    row.AddCellWritten([&](std::string& html) {
        html += "<a class='ic ic-";
        html += icon;
        html += "' href='";
        writeLink(html);
        html += "' title='";
        LHtmlAppendEscaped(html, title);
        html += "'></a>";
    });
}

} // namespace

void WLListIconCell(LHtmlListRow& row, const std::string& link, const char* icon,
                    const char* title) {
    AddIconCell(row, icon, title, [&](std::string& html) { LHtmlAppendEscaped(html, link); });
}

void WLListIconCell(LHtmlListRow& row, const char* format,
                    std::initializer_list<const char*> values, const char* icon,
                    const char* title) {
    // A URI-encoded value holds nothing HTML escapes: only the format's pieces need it.
    AddIconCell(row, icon, title, [&](std::string& html) {
        AppendLink(html, format, values,
                   [](std::string& out, std::string_view piece) { LHtmlAppendEscaped(out, piece); });
    });
}

std::string WLListLink(const char* format, std::initializer_list<const char*> values) {
    std::string link;
    link.reserve(96);
    AppendLink(link, format, values,
               [](std::string& out, std::string_view piece) { out += piece; });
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

double WLListDateNumber(const std::string& date) {
    // Up to 18 digits are exact as a whole number, and converted as strtod rounds them.
    unsigned long long number = 0;
    int digits = 0;
    for (char c : date) {
        if (c < '0' || c > '9')
            continue;
        if (++digits > 18)
            return strtod(WLListDateOrder(date).c_str(), nullptr);
        number = number * 10 + static_cast<unsigned>(c - '0');
    }
    return static_cast<double>(number);
}

double WLListDraftNumber(const std::string& key) {
    return static_cast<double>(atoll(key.size() > 3 ? key.c_str() + 3 : "0") + kDraftSortOffset);
}
