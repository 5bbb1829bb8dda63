#pragma once
// What the record list pages with a filter bar share (invoices, orders, quotes, credit notes,
// payments): the kinds as tabs, the period, dates and customer read from the request or else
// from the business's saved filter, the bar of controls 102-106 above the list, the scripts
// that change the saved filter by POST and reload the list, and the paged table.

#include "app/data/LListFilter.h"
#include "app/data/LListRowTexts.h"
#include "app/data/LListSnapshots.h"
#include "app/web/LWebListCells.h"
#include "app/web/LWebNavTabsControls.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class LProfile;
class LRecord;

class LWebFilteredListPage : public LWebPageWithNavTabsControls {
protected:
    // path is the page's script path ("creditnotelist"), whose "periodchange", "datechange"
    // and "customerchange" requests keep the filter; listName names the saved filter.
    LWebFilteredListPage(LWebletForm& form, const char* title, const char* path,
                         const char* listName);

    // The three navigation links with the list's help page, and the kinds as tabs; the tab
    // of the request's "type" ("recorded" by default) is marked and its name kept in m_kind,
    // empty for a type of no tab.
    void SetLinksAndTabs(const char* helpPage, const LWebListKind* kinds, size_t count);
    template <size_t N>
    void SetLinksAndTabs(const char* helpPage, const LWebListKind (&kinds)[N]) {
        SetLinksAndTabs(helpPage, kinds, N);
    }
    // The filter of this request, and the customers (m_contacts).
    void ReadFilter(LProfile& business);
    // The scripts (with extraScript after them), the hidden kind when the page has tabs, and
    // the bar; addButton is written after "更新" as it is (already escaped markup).
    void WriteControlBar(bool datesEnabled, const std::string& addButton,
                         const std::string& extraScript = std::string());
    // The recorded documents, then the drafts, as the tab chooses, of the filter: read(query)
    // gives a list's rows, kept in rowSets until the table is written, and fill(rows, drafts)
    // adds them to the table.
    template <class Query, class Rows, class Read, class Fill>
    void FillListsOfKind(std::vector<Rows>& rowSets, Read read, Fill fill) {
        Query query;
        query.filter = m_filter;
        query.customer = m_customer;
        rowSets.reserve(2);
        for (const bool drafts : {false, true}) {
            if (m_kind == (drafts ? "recorded" : "draft"))
                continue;
            query.filter.type = szaListTypes[drafts ? kLListTypeDrafts : kLListTypeRecorded];
            rowSets.push_back(read(query));
            fill(rowSets.back(), drafts);
        }
    }

    // The paged table of the request's sort.
    void InitList(LHtmlList& list);
    // "table.js" and the table, whose shown rows may read options (read once here).
    void WriteList(LHtmlList& list);

    const char* m_path;
    const char* m_listName;
    // The tab's kind; empty for anything else (lists nothing).
    std::string m_kind;
    LListFilter m_filter;
    // The days shown (empty for "全て").
    std::string m_firstDay;
    std::string m_lastDay;
    // The customers' keys and e-mail addresses, read again only once they changed.
    LCustomerContacts m_contacts;
    // The pull-down of "全て" and the customer keys, made once for each read of them; the
    // chosen one (empty for every customer).
    std::shared_ptr<const LWebPullDownOptions> m_customerOptions;
    int m_customerIndex = 0;
    std::string m_customer;

private:
    void WriteScripts(const std::string& extraScript);
    void WriteFilterBar(bool datesEnabled, const std::string& addButton);

    LNavLinkData m_navLinks[4] = {};
    // The kinds and the empty entry that ends them; none for a list without tabs.
    std::vector<LWebNavTabs::Tab> m_tabData;
};

// The customer a list filters by: requested (null when the request names none), else the one
// saved under listName, while it names a customer of contacts (index: its place there from
// 1); otherwise empty, with index 0.
std::string WLListFilterCustomer(LProfile& business, const char* listName,
                                 const LCustomerContacts& contacts, const char* requested,
                                 int& index);

// The form of a list's add button: a GET of dialog with the hidden values given (name, value).
std::string WLListAddButton(const char* dialog, const char* id, const char* text,
                            std::initializer_list<std::pair<const char*, const char*>> values);
