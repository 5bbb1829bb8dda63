/*
 * Builds the quote list page for the session's business, in a wide layout and a small one for
 * mobile browsers. Generate reads the filter and passes WriteBody on as a callback; WriteBody sets
 * up the columns, runs the queries of the chosen kind and writes the table. FillList adds rows
 * with their sort texts only, and AddRowCells supplies a row's cells when the list asks for them
 * by id. That works because m_rowSets and m_listed stay in place until WriteList returns. Columns,
 * sort texts and cells must agree in number and order.
 */
#include "app/web/LWebQuotesPage.h"

#include "app/data/LDocuments.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/web/LAppWebAccess.h"
#include "llib/gen/LFolderChangeNotices.h"

#include <memory>

namespace {

constexpr LWebListKind kKinds[] = {
    {"recorded", "quotelist?type=recorded", "記録済みを表示", "記録済み"},
    {"draft", "quotelist?type=draft", "下書きを表示", "下書き"},
    {"all", "quotelist?type=all", "全てを表示", "全て"},
};

// The order is shared by three places: AddRowCells writes its first five cells in it, FillList
// builds its sort texts in it, and FillList's column indexes count along it.
constexpr LWebListColumn kColumns[] = {
    {"日付", 12, kLHtmlAlignLeft, true},   {"見積書", 8, kLHtmlAlignLeft, true},
    {"取引先", 20, kLHtmlAlignLeft, true}, {"営業担当者", 12, kLHtmlAlignLeft, true},
    {"金額", 14, kLHtmlAlignRight, true},
};
constexpr LWebListColumn kEditorColumns[] = {
    {"注文書作成", 8, kLHtmlAlignCentreFixed, false},
    {"請求書作成", 8, kLHtmlAlignCentreFixed, false},
};
// Four columns for three calls in AddRowCells: the edit icon, AddEmailCell, and
// AddPdfAndPrintCells, which covers the last two.
constexpr LWebListColumn kLinkColumns[] = {
    {"編集", 2, kLHtmlAlignCentreFixed, false},
    {"電子メール", 2, kLHtmlAlignCentreFixed, false},
    {"PDF", 2, kLHtmlAlignCentreFixed, false},
    {"印刷", 2, kLHtmlAlignCentreFixed, false},
};
// The first three of kColumns with other widths, so indexes 0 and 1 mean date and quote in both
// layouts.
constexpr LWebListColumn kSmallColumns[] = {
    {"日付", 25, kLHtmlAlignLeft, true},
    {"見積書", 12, kLHtmlAlignLeft, true},
    {"取引先", 45, kLHtmlAlignLeft, true},
};

constexpr LWebDocumentListNames kNames = {"quotelist",
                                          kLQuoteListName,
                                          "見積書一覧",
                                          "help/quoteslistweb.html",
                                          "quoteprop",
                                          "quote",
                                          "新規見積書を追加",
                                          nullptr,
                                          nullptr,
                                          "3",
                                          "見積書",
                                          "quoteprintview"};

} // namespace

LWebQuotesPage::LWebQuotesPage(LWebletForm& form) : LWebDocumentListPage(form, kNames, kKinds) {}

void LWebQuotesPage::Generate() {
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(m_form);
    if (!business)
        return;
    // The page only reads: each option record is read once, and the folders' changes are
    // asked of the kernel once.
    LOptionRecordReadScope optionReadings;
    // Both scopes last until Generate returns, so they also cover the queries run inside
    // WriteBody.
    LFolderChangeReadScope changeReadings;
    const bool small = m_form.bMobile;
    const bool mayEdit = WLMayEdit(m_form);
    // Has to come before the call below, which uses m_companyName, and before WriteBody, which
    // tests m_kind.
    ReadFilterAndCompany(*business);
    WriteBodyKeptWhileUnchanged(RowContext(*business, m_companyName, small, mayEdit),
                                SalesListSources(*business, LSalesListKind::kQuotes),
                                [&] { WriteBody(*business, small, mayEdit); });
}

// An editor gets 5 + 2 + 4 + 1 = 12 columns in the wide layout and 3 + 1 = 4 in the small one; a
// viewer gets 9 or 3. AddRowCells makes the same small and mayEdit choices, so a column added here
// needs its cell there.
void LWebQuotesPage::WriteBody(LProfile& business, bool small, bool mayEdit) {
    LHtmlList list(m_form, 0, true);
    InitList(list);
    if (small) {
        AddColumns(list, kSmallColumns);
        if (mayEdit)
            list.AddColumn("", 2, kLHtmlAlignCentreFixed, false);
    } else {
        AddColumns(list, kColumns);
        if (mayEdit)
            AddColumns(list, kEditorColumns);
        AddColumns(list, kLinkColumns);
        if (mayEdit)
            list.AddColumn("削除", 2, kLHtmlAlignCentreFixed, false);
    }

    WriteControlBar(false, mayEdit);

    // With no kind chosen nothing is queried, and the table is still written, without rows.
    if (!m_kind.empty()) {
        FillListsOfKind<LQuoteListQuery>(
            m_rowSets,
            [&](const LQuoteListQuery& query) { return LQuoteListQueryRows(business, query); },
            [&](const LSalesListRows& rows, bool drafts) {
                FillList(rows, drafts, list, small, mayEdit);
            });
    }
    WriteList(list);
}

// Can run once for recorded quotes and again for drafts on the same list. Ids go on counting
// through m_listed: after three recorded quotes with ids 0 to 2, the first draft gets 3. m_listed
// keeps pointers into rows, so rows must outlive the writing of the table.
void LWebQuotesPage::FillList(const LSalesListRows& rows, bool drafts, LHtmlList& list, bool small,
                              bool mayEdit) {
    // The writer runs after this method has returned, so it captures small and mayEdit by value.
    list.SetRowWriter([this, small, mayEdit](LHtmlListRow& row, size_t id) {
        const auto [source, draft] = m_listed[id];
        // The changed tax rate is passed on only for a recorded quote and a user who may edit.
        AddRowCells(row, *source, draft, small, mayEdit,
                    mayEdit && !draft && source->taxRateChanged);
    });
    for (const LSalesListRow& source : rows.rows) {
        // One sort text per data column. The date and a draft's key are converted for sorting,
        // while a recorded quote sorts by its key as it stands.
        std::vector<std::string> orders{WLListDateOrder(source.texts[kLQuoteListColDate]),
                                        drafts ? WLListDraftOrder(source.key) : source.key};
        const std::string customer = WLListLowerCase(source.texts[kLQuoteListColCustomer]);
        orders.push_back(customer);
        if (!small)
            orders.insert(orders.end(),
                          {source.texts[kLQuoteListColSalesPerson], std::to_string(source.amount)});
        // The row's id is the size of m_listed before the append below, which makes it the index
        // of its own entry; keep the two steps in this order. Of the listed indexes, 4 is the
        // amount, which the small layout lacks.
        WLListAddDeferredRow(list, m_listed.size(), std::move(orders),
                             small ? std::vector<int>{0, 1} : std::vector<int>{0, 1, 4});
        m_listed.emplace_back(&source, drafts);
    }
}

void LWebQuotesPage::AddRowCells(LHtmlListRow& row, const LSalesListRow& source, bool draft,
                                 bool small, bool mayEdit, bool taxRateChanged) const {
    const char* kind = m_kind.c_str();
    const char* key = source.key.c_str();
    const std::string edit = EditLink(key, taxRateChanged);
    row.AddCellPrintF("%H", source.texts[kLQuoteListColDate].c_str());
    // The small layout has no edit column, so the quote's key itself is the link to the editor.
    if (small)
        row.AddCellPrintF("<a href='%H'>%H</a>", edit.c_str(), key);
    else
        row.AddCellPrintF("%H", key);
    const std::string& customer = source.texts[kLQuoteListColCustomer];
    row.AddCellPrintF("%H", customer.c_str());
    if (!small) {
        row.AddCellPrintF("%H", source.texts[kLQuoteListColSalesPerson].c_str());
        row.AddCellPrintF("%H", source.texts[kLQuoteListColAmount].c_str());
        if (mayEdit) {
            // Only a recorded quote that is open offers an order. The invoice test below is wider:
            // a recorded quote neither open nor invoiced gets an empty order cell but an invoice
            // icon. The empty cells keep the later ones under their headings.
            if (!draft && source.status == kLQuoteStatusOpen)
                WLListIconCell(row, "quoteco?type=%U&id=%U", {kind, key}, "place_order",
                               "注文書作成");
            else
                row.AddCellPrintF("");
            if (!draft && source.status != kLQuoteStatusInvoiced)
                WLListIconCell(row, "quoteci?type=%U&id=%U", {kind, key}, "create_invoice",
                               "請求書作成");
            else
                row.AddCellPrintF("");
        }
        WLListIconCell(row, edit, "edit", "見積書編集");
        AddEmailCell(row, customer, key);
        AddPdfAndPrintCells(row, source.key);
    }
    if (mayEdit)
        WLListIconCell(row, "quotedelete?type=%U&id=%U", {kind, key}, "trash", "見積書を削除");
}

void WLQuoteList(LWebletForm& form) {
    WLWebPageRun<LWebQuotesPage>(form);
}
