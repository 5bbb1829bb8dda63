#pragma once
// What the record list pages with a filter bar share (invoices, orders, quotes, credit notes,
// payments): the kinds as tabs, the period, dates and customer read from the request or else
// from the business's saved filter, the bar of controls 102-106 above the list, the scripts
// that change the saved filter by POST and reload the list, and the paged table.

#include "app/data/LListFilter.h"
#include "app/data/LListRowTexts.h"
#include "app/data/LListSnapshots.h"
#include "app/data/LSalesListRows.h"
#include "app/web/LWebListCells.h"
#include "app/web/LWebNavTabsControls.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class LProfile;
class LRecord;
class LWebKeptBodies;
struct LWebKeptBody;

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

    // A whole body kept for a list asked again with nothing it shows changed, in one store for
    // every list page (LWebKeptBodies). The key: what beside its own values a row shows
    // (RowContext), the request's path and parameters, the filter as read with today's days,
    // the customer chosen and the page's script before the body. The version: the customers and
    // each of the rows' sources at its version. The frame: the version but the rows' contents
    // (the customers and the number of rows), for a page that makes a later version from an
    // earlier one.
    struct KeptBodyName {
        std::string key;
        std::string version;
        std::string frame;
        std::vector<std::shared_ptr<const void>> sources;
    };
    // A value the rows are made from, shared between requests, and its version: rows made from
    // it again while it is alive at that version are the same rows.
    struct KeptRowSource {
        std::shared_ptr<const void> value;
        unsigned long long version = 0;
    };
    static LWebKeptBodies& KeptBodies();
    // What beside its own values a row's cells show: the business, its money format, the
    // company's name (empty for a list that shows none), the tab, the screen and the right to
    // edit.
    std::string RowContext(const LProfile& business, std::string_view company, bool small,
                           bool mayEdit) const;
    // The name of this request's body of rowCount rows made from rows.
    KeptBodyName KeptBodyNameOf(const std::string& rowContext, size_t rowCount,
                                const std::vector<KeptRowSource>& rows) const;
    // Writes the body kept under name and returns true, false when none is.
    bool WriteKeptBodyOf(const KeptBodyName& name);
    // Writes and keeps body, made from one kept before (its later version).
    void KeepAndWriteBody(const KeptBodyName& name, std::shared_ptr<LWebKeptBody> body);
    // Writes the body write() writes, keeping it under name; m_keeping is the body while it is
    // written.
    void WriteAndKeepBody(const KeptBodyName& name, const std::function<void()>& write);
    // Writes write()'s body, or the body kept for this request while rows' sources are as they
    // were; written and not kept when rows is empty (rows read for this request alone).
    void WriteBodyKeptWhileUnchanged(const std::string& rowContext,
                                     const std::vector<KeptRowSource>& rows,
                                     const std::function<void()>& write);

    // The sources of the rows of the tab's lists of kind, as FillListsOfKind walks them; empty
    // for no tab's or when a list's rows are not known by their source alone.
    std::vector<KeptRowSource> SalesListSources(LProfile& business, LSalesListKind kind) const;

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
    // The body being kept while it is written, null otherwise.
    LWebKeptBody* m_keeping = nullptr;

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
