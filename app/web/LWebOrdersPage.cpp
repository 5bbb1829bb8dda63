/*
 * Writes the browser's order list, wide or small, for recorded orders, drafts, both or the
 * recurring templates. Generate() settles the layout from the browser, the right to edit and the
 * kind, and WriteBody() then adds the columns, fills the rows and writes the table. Sales rows
 * take two steps: FillList() hands the list sort values and a row number, and the row writer looks
 * that number up in m_listed to make the cells. Recurring rows get their icon cells through a
 * callback to AddRecurringRows(). Columns, sort values and cells are built in separate places and
 * must agree in order and count.
 */
#include "app/web/LWebOrdersPage.h"

#include "app/data/LDocuments.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/data/LTotals.h"
#include "app/web/LAppWebAccess.h"
#include "llib/gen/LFolderChangeNotices.h"

#include <memory>

namespace {

// Generate() chooses the recurring layout by comparing m_kind with the literal "recurring",
// spelled like the first string of the last entry, so the two change together.
constexpr LWebListKind kKinds[] = {
    {"recorded", "orderlist?type=recorded", "記録済みを表示", "記録済み"},
    {"draft", "orderlist?type=draft", "下書きを表示", "下書き"},
    {"all", "orderlist?type=all", "下書きおよび記録済みを表示", "全て"},
    {"recurring", "orderlist?type=recurring", "定期発行を表示", "定期"},
};

// FillList() and AddRowCells() rely on this order: positions 0, 1, 2 and 5 there are date, order,
// quote and amount, with customer and sales person between them at 3 and 4.
constexpr LWebListColumn kFullColumns[] = {
    {"日付", 12, kLHtmlAlignLeft, true},      {"注文書", 8, kLHtmlAlignLeft, true},
    {"見積書", 8, kLHtmlAlignLeft, true},     {"取引先", 20, kLHtmlAlignLeft, true},
    {"営業担当者", 8, kLHtmlAlignLeft, true}, {"金額", 14, kLHtmlAlignRight, true},
};
constexpr LWebListColumn kSmallColumns[] = {
    {"日付", 25, kLHtmlAlignLeft, true},
    {"注文書", 12, kLHtmlAlignLeft, true},
    {"取引先", 45, kLHtmlAlignLeft, true},
};
constexpr LWebListColumn kRecurringColumns[] = {
    {"選択", 2, kLHtmlAlignCentreFixed, false}, {"参照", 8, kLHtmlAlignLeft, true},
    {"取引先", 20, kLHtmlAlignLeft, true},      {"金額", 12, kLHtmlAlignLeft, true},
    {"発行頻度", 8, kLHtmlAlignLeft, true},     {"初回発行日", 8, kLHtmlAlignLeft, true},
    {"最終記録", 8, kLHtmlAlignRight, true},    {"次回発行日", 8, kLHtmlAlignRight, true},
};
// No icon columns follow these three, as the callback in FillRecurringList() adds nothing to a
// small row.
constexpr LWebListColumn kSmallRecurringColumns[] = {
    {"取引先", 50, kLHtmlAlignLeft, true},
    {"発行頻度", 15, kLHtmlAlignLeft, true},
    {"最新", 25, kLHtmlAlignRight, true},
};

constexpr LWebDocumentListNames kNames = {
    "orderlist", kLOrderListName,    "注文書一覧",        "help/orderslistweb.html", "orderprop",
    "order",     "新規注文書を追加", "runrecurringorder", "選択した注文書を発行",    "2",
    "注文書",    "orderprintview"};

// An order that can't be opened counts as unchanged, because the rate is compared only once Open()
// has succeeded.
bool IsTaxRateChanged(LProfile& business, const LFileStoreListBase& list, const char* key) {
    LOrder order;
    return list.Open(order, key) && LQVIsTaxRateChanged(business, order);
}

} // namespace

LWebOrdersPage::LWebOrdersPage(LWebletForm& form) : LWebDocumentListPage(form, kNames, kKinds) {}

void LWebOrdersPage::Generate() {
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(m_form);
    if (!business)
        return;
    // The page only reads: each option record is read once, and the folders' changes are
    // asked of the kernel once.
    LOptionRecordReadScope optionReadings;
    LFolderChangeReadScope changeReadings;
    const bool small = m_form.bMobile;
    const bool mayEdit = WLMayEdit(m_form);
    const bool recurring = m_kind == "recurring";
    // Must come before the next statement, which passes m_companyName on, and before WriteBody(),
    // which filters the recurring rows by m_customer.
    ReadFilterAndCompany(*business);
    // The context carries small and mayEdit because columns and links differ with both. Recurring
    // lists name no row sources here.
    WriteBodyKeptWhileUnchanged(RowContext(*business, m_companyName, small, mayEdit),
                                recurring ? std::vector<KeptRowSource>()
                                          : SalesListSources(*business, LSalesListKind::kOrders),
                                [&] { WriteBody(*business, small, mayEdit, recurring); });
}

// The columns added here must match the cells of a row. A wide sales list with editing has 6 + 2 +
// 2 + 1 = 11: the table's own, invoice and edit, PDF and print, delete. Without editing it has 8,
// and a small one has 4 or 3.
void LWebOrdersPage::WriteBody(LProfile& business, bool small, bool mayEdit, bool recurring) {
    LHtmlList list(m_form, 0, true);
    InitList(list);
    if (recurring)
        small ? AddColumns(list, kSmallRecurringColumns) : AddColumns(list, kRecurringColumns);
    else
        small ? AddColumns(list, kSmallColumns) : AddColumns(list, kFullColumns);
    if (mayEdit && small && !recurring) {
        list.AddColumn("", 2, kLHtmlAlignCentreFixed, false);
    } else if (!small) {
        if (mayEdit) {
            // Recurring templates get a schedule link in the place where sales orders have the
            // link that makes an invoice.
            list.AddColumn(recurring ? "スケジュール" : "請求書作成", recurring ? 6 : 8,
                           kLHtmlAlignCentreFixed, false);
            list.AddColumn("編集", 2, kLHtmlAlignCentreFixed, false);
        }
        list.AddColumn("PDF", 2, kLHtmlAlignCentreFixed, false);
        list.AddColumn("印刷", 2, kLHtmlAlignCentreFixed, false);
        if (mayEdit)
            list.AddColumn("削除", 2, kLHtmlAlignCentreFixed, false);
    }

    WriteControlBar(recurring, mayEdit);

    if (recurring) {
        FillRecurringList(business, LRecurringListQueryRows(business, kLQVDocumentOrder, false),
                          list, m_customer, small, mayEdit);
    } else if (!m_kind.empty()) {
        FillListsOfKind<LOrderListQuery>(
            m_rowSets,
            [&](const LOrderListQuery& query) { return LOrderListQueryRows(business, query); },
            [&](const LSalesListRows& rows, bool drafts) {
                FillList(rows, drafts, list, small, mayEdit);
            });
    }
    WriteList(list);
}

void LWebOrdersPage::FillList(const LSalesListRows& rows, bool drafts, LHtmlList& list, bool small,
                              bool mayEdit) {
    // With several lists on one page this is set again by each call. That does no harm, because
    // whether a row is a draft comes from m_listed and not from the captures.
    list.SetRowWriter([this, small, mayEdit](LHtmlListRow& row, size_t id) {
        const auto [source, draft] = m_listed[id];
        AddRowCells(row, *source, draft, small, mayEdit, mayEdit && source->taxRateChanged);
    });
    for (const LSalesListRow& source : rows.rows) {
        // One sort value per column, in column order. The customer is lowered so that case doesn't
        // split the order, and the amount is the plain number, not its shown text.
        std::vector<std::string> orders{WLListDateOrder(source.texts[kLOrderListColDate]),
                                        drafts ? WLListDraftOrder(source.key) : source.key};
        const std::string customer = WLListLowerCase(source.texts[kLOrderListColCustomer]);
        if (small)
            orders.push_back(customer);
        else
            orders.insert(orders.end(),
                          {source.texts[kLOrderListColQuote], customer,
                           source.texts[kLOrderListColSalesPerson], std::to_string(source.amount)});
        // The row's id is the size of m_listed before its entry is appended, so this call must
        // stay ahead of emplace_back(). After three recorded orders with ids 0 to 2, the first
        // draft gets 3.
        WLListAddDeferredRow(list, m_listed.size(), std::move(orders),
                             small ? std::vector<int>{0, 1} : std::vector<int>{0, 1, 2, 5});
        // Keeps a pointer into rows, which therefore has to outlive the writing of the table.
        m_listed.emplace_back(&source, drafts);
    }
}

void LWebOrdersPage::AddRowCells(LHtmlListRow& row, const LSalesListRow& source, bool draft,
                                 bool small, bool mayEdit, bool taxRateChanged) const {
    const char* kind = m_kind.c_str();
    const char* key = source.key.c_str();
    const std::string edit = EditLink(key, mayEdit && taxRateChanged);
    row.AddCellPrintF("%H", source.texts[kLOrderListColDate].c_str());
    // A small row has no edit column, so its order number carries the edit link instead.
    if (small) {
        row.AddCellPrintF("<a href='%H'>%H</a>", edit.c_str(), key);
    } else {
        row.AddCellPrintF("%H", key);
        row.AddCellPrintF("%H", source.texts[kLOrderListColQuote].c_str());
    }
    row.AddCellPrintF("%H", source.texts[kLOrderListColCustomer].c_str());
    if (!small) {
        row.AddCellPrintF("%H", source.texts[kLOrderListColSalesPerson].c_str());
        row.AddCellPrintF("%H", source.texts[kLOrderListColAmount].c_str());
        if (mayEdit) {
            // A draft or an already invoiced order still gets an empty cell, or the icons after it
            // would move one column to the left.
            if (draft || source.status == kLOrderStatusInvoiced)
                row.AddCellPrintF("");
            else
                WLListIconCell(row, "orderci?type=%U&id=%U", {kind, key}, "create_invoice",
                               "請求書作成");
            WLListIconCell(row, edit, "edit", "注文書を編集");
        }
        AddPdfAndPrintCells(row, source.key);
    }
    if (mayEdit)
        WLListIconCell(row, "orderdelete?type=%U&id=%U", {kind, key}, "trash", "注文書を削除");
}

void LWebOrdersPage::FillRecurringList(LProfile& business,
                                       const std::vector<LRecurringListRow>& rows, LHtmlList& list,
                                       const std::string& customer, bool small, bool mayEdit) {
    const char* kind = m_kind.c_str();
    AddRecurringRows(rows, list, customer, small, [&](LHtmlListRow& row, const char* key) {
        if (small)
            return;
        if (mayEdit) {
            WLListIconCell(row, "orderschedule?type=%U&id=%U", {kind, key}, "edit",
                           "スケジュールを編集");
            // Recurring rows carry no tax flag of their own here, so the template is opened to
            // find out. This is done only for wide rows with editing, the ones that show the link.
            WLListIconCell(
                row, EditLink(key, IsTaxRateChanged(business, business.GetOrdersRecurring(), key)),
                "edit", "注文書を編集");
        }
        AddPdfAndPrintCells(row, key);
        if (mayEdit)
            WLListIconCell(row, "orderdelete?type=%U&id=%U", {kind, key}, "trash", "注文書を削除");
    });
}

void WLOrderList(LWebletForm& form) {
    WLWebPageRun<LWebOrdersPage>(form);
}
