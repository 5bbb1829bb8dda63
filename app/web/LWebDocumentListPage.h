#pragma once
// What the invoice, order and quote lists in the browser share beyond the filtered list:
// the new document's and the recurring run's buttons, the customers' e-mail addresses and
// the company's name for the rows' links, and rows that hold only their sort values until
// the page shows them. Each list names its own paths, columns and links.

#include "app/data/LListFilter.h"
#include "app/data/LRecurringListRows.h"
#include "app/web/LWebFilteredListPage.h"

#include <memory>
#include <string>
#include <vector>

class LProfile;

struct LWebListColumn {
    const char* title;
    int width;
    unsigned char alignment;
    bool sortable;
};

// The paths and texts that tell one document list from another.
struct LWebDocumentListNames {
    // "invoicelist"; its AJAX paths are this name and "periodchange", "datechange",
    // "customerchange".
    const char* path;
    // The filter's fields in "Options" ("InvoiceList" gives "InvoiceListFilterPeriod", ...).
    const char* filterName;
    const char* title;
    const char* helpPage;
    // The new document's editor path and "dialogtype", and the button's text.
    const char* editor;
    const char* dialogType;
    const char* newButton;
    // The recurring tab's run path and button; null for a list without one.
    const char* runPath;
    const char* runButton;
    // The number "generatepdf" and "recordemailfromlist" know the document by, its name in
    // a saved PDF's name, and its print view's path.
    const char* documentType;
    const char* documentName;
    const char* printView;
};

// The leading cells of a recurring template's row: on a full screen its box (index) and
// key, the customer, total, interval, start, last run and due date; on a small screen the
// customer, interval and last run.
std::unique_ptr<LHtmlListRowExB> WLListRecurringRow(const LRecurringListRow& source, int index,
                                                    bool small);

class LWebDocumentListPage : public LWebFilteredListPage {
public:
    template <size_t N>
    LWebDocumentListPage(LWebletForm& form, const LWebDocumentListNames& names,
                         const LWebListKind (&kinds)[N])
        : LWebFilteredListPage(form, names.title, names.path, names.filterName), m_names(names) {
        SetLinksAndTabs(names.helpPage, kinds);
    }

protected:
    // Reads the filter, the customers with their e-mail addresses and the company's name.
    void ReadFilterAndCompany(LProfile& business);
    // The control bar with the new or the run button.
    void WriteControlBar(bool recurring, bool mayEdit);
    template <size_t N>
    static void AddColumns(LHtmlList& list, const LWebListColumn (&columns)[N]) {
        for (const LWebListColumn& column : columns)
            list.AddColumn(column.title, column.width, column.alignment, column.sortable);
    }
    // Adds a row for each recurring template of customer (every one for none); cells(row,
    // key) adds the page's own cells after the template's.
    template <class Cells>
    void AddRecurringRows(const std::vector<LRecurringListRow>& rows, LHtmlList& list,
                          const std::string& customer, bool small, Cells cells) const {
        int index = 0;
        for (const LRecurringListRow& source : rows) {
            if (!customer.empty() && customer != source.texts[kLRecurringColCustomer])
                continue;
            auto row = WLListRecurringRow(source, index, small);
            cells(*row, source.texts[kLRecurringColKey].c_str());
            list.AddRow(std::move(row));
            ++index;
        }
    }
    // The edit link, through the rates question when the document's rates are no longer the
    // business's.
    std::string EditLink(const char* key, bool taxRateChanged) const;
    // The e-mail link to the customer, with the customer's address when it has one.
    void AddEmailCell(LHtmlListRow& row, const std::string& customer, const char* key) const;
    // The save-as-PDF and print links. The business comes from the session on both: no
    // folder here.
    void AddPdfAndPrintCells(LHtmlListRow& row, const std::string& key) const;

    // The e-mail address of the customer, empty when it has none or is gone.
    const std::string& CustomerEmail(const std::string& customer) const;

    const LWebDocumentListNames& m_names;
    std::string m_companyName;
};

// Adds to list a row known by its sort values (one a column, as far as it has them) until
// it is shown, when the list's row writer writes it from id; numericColumns compare as
// numbers.
void WLListAddDeferredRow(LHtmlList& list, size_t id, std::vector<std::string> sortValues,
                          const std::vector<int>& numericColumns);
