/*
 * Builds HTML pieces the record list pages share and reduces shown text to the bare number a
 * column sorts by; the functions keep no state and work on their arguments alone.
 */
#include "app/web/LWebPageLists.h"

#include "llib/web/LWebletScripts.h"

std::string WLSortNumber(const std::string& text) {
    std::string number;
    bool negative = false;
    bool point = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            number += c;
        } else if (c == '-' && number.empty()) {
            negative = true;
        } else if (c == '.' && !number.empty() && !point) {
            number += c;
            point = true;
        }
    }
    // The sign is put back last and needs a digit to stand before: "-" alone gives "0", while
    // "--5" gives "-5".
    if (number.empty())
        return "0";
    return negative ? "-" + number : number;
}

void WLAddIconCell(LHtmlListRow& row, const char* linkFormat, const char* key, const char* image,
                   const char* title) {
    // The key is put into the link first, and the finished link is then escaped as a whole.
    LStringLongTemplate<char> link;
    link.sprintf(linkFormat, key);
    row.AddCellPrintF("<a href='%H'><img src='%H' height=16 width=16 border=0 title='%H' "
                      "alt='%H'></a>",
                      link.c_str(), image, title, title);
}

void WLWriteAddButton(LWebletForm& form, const char* dialog, const char* list, const char* id,
                      const char* text) {
    wfprintf(form,
             "<form method=get action='%H' style='display:inline; margin:0px'><input type=hidden "
             "name=onok value='%H'><input type=hidden name=oncancel value='%H'><input type=submit "
             "id='%H' value='%H'></form>",
             dialog, list, list, id, text);
}
