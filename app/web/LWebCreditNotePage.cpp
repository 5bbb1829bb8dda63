/*
 * Builds the browser's credit-note list for the business of the current session. Generate opens
 * that business, reads the filter and passes a callback that writes the body. WriteBody sets up
 * the columns, then the control bar, then one row per note through AddRow. Narrow layout and edit
 * rights are worked out once in Generate and handed down, since columns and cells depend on both.
 * The column tables and the order in which AddRow appends cells must stay in step.
 */
#include "app/web/LWebCreditNotePage.h"

#include "app/data/LDocuments.h"
#include "app/data/LListRowTexts.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/data/LSalesListRows.h"
#include "app/web/LAppWebAccess.h"
#include "app/web/LWebPageLists.h"
#include "llib/gen/LFolderChangeNotices.h"

#include <cstdlib>
#include <memory>

namespace {

// The first text of each entry is the kind that the row links carry as type; the second is the
// address of its tab.
constexpr LWebListKind kKinds[] = {
    {"recorded", "creditnotelist?type=recorded", "記録済みを表示", "記録済みを表示"},
    {"draft", "creditnotelist?type=draft", "下書きを表示", "下書きを表示"},
    {"all", "creditnotelist?type=all", "全てを表示", "全てを表示"},
};

// AddRow appends its cells in exactly this order, and its numeric column indexes count from here:
// 0 date, 1 number, 2 invoices, 5 amount, 6 remaining. Moving a column means changing both places.
constexpr LWebColumn kFullColumns[] = {
    {"日付", 12, kLHtmlAlignLeft, true},      {"貸方票", 8, kLHtmlAlignLeft, true},
    {"請求書", 8, kLHtmlAlignLeft, true},     {"取引先", 16, kLHtmlAlignLeft, true},
    {"営業担当者", 8, kLHtmlAlignLeft, true}, {"金額", 14, kLHtmlAlignRight, true},
    {"残金", 14, kLHtmlAlignRight, true},     {"編集", 2, kLHtmlAlignLeft, false},
    {"PDF", 2, kLHtmlAlignLeft, false},
};
// Invoices, sales person, both amounts and the edit icon are dropped here, so AddRow skips those
// cells when small is set.
constexpr LWebColumn kSmallColumns[] = {
    {"日付", 25, kLHtmlAlignLeft, true},
    {"貸方票", 12, kLHtmlAlignLeft, true},
    {"取引先", 45, kLHtmlAlignLeft, true},
    {"PDF", 2, kLHtmlAlignLeft, false},
};

// What stays the same for each row of one row set; drafts can differ between sets when both kinds
// are shown.
struct RowSettings {
    const char* kind;
    bool small;
    bool mayEdit;
    bool drafts;
};

// Cells go in from left to right to match the column table. Most carry a separate sort key beside
// the shown text, so that dates and amounts do not sort by their formatted form.
void AddRow(LHtmlList& list, const RowSettings& context, const LSalesListRow& source) {
    const char* key = source.key.c_str();
    // Only a recorded note that the user may edit is sent through the ratechanged page first. A
    // draft, or a viewer without edit rights, goes straight to creditnoteprop with oldrate=false.
    const bool rateChanged = context.mayEdit && !context.drafts && source.taxRateChanged;
    const std::string edit =
        rateChanged
            ? WLListLink("ratechanged?class=creditnoteprop&type=%U&id=%U", {context.kind, key})
            : WLListLink("creditnoteprop?type=%U&id=%U&oldrate=false", {context.kind, key});
    auto row = std::make_unique<LHtmlListRowExB>();
    // Date and number hold positions 0 and 1 in both layouts, so these are marked unconditionally.
    // Columns 2, 5 and 6 are marked only in the full layout, because column 2 of the small one is
    // the customer's name.
    row->AddNumericColumn(0);
    row->AddNumericColumn(1);
    const std::string& date = source.texts[kLCreditNoteListColDate];
    row->AddCellPrintFWithOrder(WLListDateOrder(date).c_str(), "%H", date.c_str());
    // Drafts after recorded notes, by their number.
    const std::string number =
        context.drafts ? WLListDraftOrder(source.key) : WLSortNumber(source.key);
    // The small layout has no edit column, so the number itself becomes the edit link.
    if (context.small)
        row->AddCellPrintFWithOrder(number.c_str(), "<a href='%H'>%H</a>", edit.c_str(), key);
    else
        row->AddCellPrintFWithOrder(number.c_str(), "%H", key);
    const std::string& invoices = source.texts[kLCreditNoteListColInvoices];
    if (!context.small) {
        row->AddNumericColumn(2);
        row->AddNumericColumn(5);
        row->AddNumericColumn(6);
        row->AddCellPrintFWithOrder(WLSortNumber(invoices).c_str(), "%H", invoices.c_str());
    }
    const std::string& customer = source.texts[kLCreditNoteListColCustomer];
    row->AddCellPrintFWithOrder(WLListLowerCase(customer).c_str(), "%H", customer.c_str());
    if (!context.small) {
        const std::string& salesPerson = source.texts[kLCreditNoteListColSalesPerson];
        row->AddCellPrintFWithOrder(WLListLowerCase(salesPerson).c_str(), "%H",
                                    salesPerson.c_str());
        // Sorted by the raw integer, shown as the prepared text: the grouping of digits cannot
        // disturb the order.
        row->AddCellPrintFWithOrder(std::to_string(source.amount).c_str(), "%H",
                                    source.texts[kLCreditNoteListColAmount].c_str());
        row->AddCellPrintFWithOrder(std::to_string(source.remaining).c_str(), "%H",
                                    source.texts[kLCreditNoteListColRemaining].c_str());
        WLListIconCell(*row, edit, "edit", "貸方票を編集");
    }
    // The business comes from the session: no folder in the link.
    const std::string name = "CreditNote-" + source.key;
    // The name is the key with a fixed prefix: key 1024 gives CreditNote-1024.
    WLListIconCell(*row, "generatepdf?type=4&key=%U&name=%U", {key, name.c_str()}, "pdf",
                   "PDFで保存");
    // This has to be the last cell, since WriteBody adds the matching column after those of the
    // table, under the same condition.
    if (context.mayEdit)
        WLListIconCell(*row, "creditnotedelete?type=%U&id=%U", {context.kind, key}, "trash",
                       "貸方票を削除");
    list.AddRow(std::move(row));
}

} // namespace

LWebCreditNotePage::LWebCreditNotePage(LWebletForm& form)
    : LWebFilteredListPage(form, "貸方票一覧", "creditnotelist", kLCreditNoteListName) {
    SetLinksAndTabs("help/creditnoteslistweb.html", kKinds);
}

void LWebCreditNotePage::Generate() {
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(m_form);
    if (!business)
        return;
    // The page only reads: each option record is read once, and the folders' changes are
    // asked of the kernel once.
    LOptionRecordReadScope optionReadings;
    LFolderChangeReadScope changeReadings;
    // Both flags change the markup, so they go into the row context as well as into WriteBody. A
    // further setting that alters the body belongs in both places too.
    const bool small = m_form.bMobile;
    const bool mayEdit = WLMayEdit(m_form);
    ReadFilter(*business);
    // No company name in the rows: a saved PDF is named by the note alone.
    WriteBodyKeptWhileUnchanged(RowContext(*business, "", small, mayEdit),
                                SalesListSources(*business, LSalesListKind::kCreditNotes),
                                [&] { WriteBody(*business, small, mayEdit); });
}

void LWebCreditNotePage::WriteBody(LProfile& business, bool small, bool mayEdit) {
    LHtmlList list(m_form, 0, true);
    InitList(list);
    small ? WLAddColumns(list, kSmallColumns) : WLAddColumns(list, kFullColumns);
    // Paired with the trash cell in AddRow; if one is conditional on edit rights, the other must
    // be as well.
    if (mayEdit)
        list.AddColumn(small ? "" : "削除", 2, kLHtmlAlignLeft, false);

    WriteControlBar(true,
                    mayEdit && !m_kind.empty()
                        ? WLListAddButton("creditnoteprop", "newcreditnote", "新規貸方票を追加",
                                          {{"onok", "creditnotelist"},
                                           {"oncancel", "creditnotelist"},
                                           {"type", m_kind.c_str()},
                                           {"dialogtype", "creditnote"}})
                        : std::string());

    // Without a chosen kind no query is run, but the list is still written, with its columns and
    // no rows.
    if (!m_kind.empty()) {
        std::vector<LSalesListRows> rowSets;
        FillListsOfKind<LCreditNoteListQuery>(
            rowSets,
            [&](const LCreditNoteListQuery& query) {
                return LCreditNoteListQueryRows(business, query);
            },
            [&](const LSalesListRows& rows, bool drafts) {
                // Built anew for each row set, because drafts tells AddRow how to sort the number
                // and whether a changed tax rate matters.
                const RowSettings context{m_kind.c_str(), small, mayEdit, drafts};
                for (const LSalesListRow& source : rows.rows)
                    AddRow(list, context, source);
            });
    }
    WriteList(list);
}

void WLCreditNoteList(LWebletForm& form) {
    WLWebPageRun<LWebCreditNotePage>(form);
}
