#include "app/web/LWebInvoicesPage.h"

#include "app/data/LBusinessDates.h"
#include "app/data/LListFilter.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "app/data/LSalesListRows.h"
#include "app/data/LTotals.h"
#include "app/web/LAppWebAccess.h"
#include "app/web/LWebDrafts.h"
#include "app/web/LWebItemForm.h"
#include "app/web/LWebRequestValues.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

constexpr long long kDraftSortOffset = 2147483647;
// Rows a page: the whole list is sorted, a page shows its slice.
constexpr size_t kRowsPerPage = 100;

constexpr LWebListKind kKinds[] = {
    {"recorded", "invoicelist?type=recorded", "記録済みを表示", "記録済み"},
    {"draft", "invoicelist?type=draft", "下書きを表示", "下書き"},
    {"all", "invoicelist?type=all", "記録済みと下書きの両方を表示", "全て"},
    {"recurring", "invoicelist?type=recurring", "定期発行を表示", "定期"},
};

struct Column {
    const char* title;
    int width;
    unsigned char alignment;
    bool sortable;
};
constexpr Column kFullColumns[] = {
    {"日付", 12, kLHtmlAlignLeft, true},
    {"請求書", 8, kLHtmlAlignLeft, true},
    {"注文書", 8, kLHtmlAlignLeft, true},
    {"取引先注文番号", 8, kLHtmlAlignLeft, true},
    {"取引先", 14, kLHtmlAlignLeft, true},
    {"営業担当者", 12, kLHtmlAlignLeft, true},
    {"金額", 12, kLHtmlAlignRight, true},
    {"残高", 12, kLHtmlAlignRight, true},
    {"状況", 12, kLHtmlAlignRight, true},
    {"電子メール", 2, kLHtmlAlignCentreFixed, false},
    {"PDF", 2, kLHtmlAlignCentreFixed, false},
    {"印刷", 2, kLHtmlAlignCentreFixed, false},
    {"梱包明細書", 2, kLHtmlAlignCentreFixed, false},
    {"出荷ラベル", 2, kLHtmlAlignCentreFixed, false},
    {"履歴", 2, kLHtmlAlignCentreFixed, false},
};
constexpr Column kSmallColumns[] = {
    {"日付", 25, kLHtmlAlignLeft, true},
    {"請求書", 12, kLHtmlAlignLeft, true},
    {"取引先", 45, kLHtmlAlignLeft, true},
};
constexpr Column kRecurringColumns[] = {
    {"選択", 2, kLHtmlAlignCentreFixed, false},
    {"参照", 8, kLHtmlAlignLeft, true},
    {"取引先", 20, kLHtmlAlignLeft, true},
    {"金額", 12, kLHtmlAlignLeft, true},
    {"発行頻度", 8, kLHtmlAlignLeft, true},
    {"初回発行日", 8, kLHtmlAlignLeft, true},
    {"最終記録", 8, kLHtmlAlignRight, true},
    {"次回発行日", 8, kLHtmlAlignRight, true},
    {"梱包明細書", 2, kLHtmlAlignCentreFixed, false},
    {"出荷ラベル", 2, kLHtmlAlignCentreFixed, false},
    {"履歴", 2, kLHtmlAlignCentreFixed, false},
};
constexpr Column kSmallRecurringColumns[] = {
    {"取引先", 45, kLHtmlAlignLeft, true},
    {"発行頻度", 12, kLHtmlAlignLeft, true},
    {"最新", 25, kLHtmlAlignRight, true},
};

template <size_t N>
void AddColumns(LHtmlList& list, const Column (&columns)[N]) {
    for (const Column& column : columns)
        list.AddColumn(column.title, column.width, column.alignment, column.sortable);
}

} // namespace

LWebInvoicesPage::LWebInvoicesPage(LWebletForm& form)
    : LWebFilteredListPage(form, "請求書一覧", "invoicelist", kLInvoiceListName) {
    m_kind = SetLinksAndTabs("help/invoiceslistweb.html", kKinds, std::size(kKinds), m_tabData);
}

void LWebInvoicesPage::WriteScripts() {
    LWebFilteredListPage::WriteScripts(true);
    AddJScriptText(
        "function generateRequest() {var boxes = "
        "document.querySelectorAll('table.hltbl input[type=checkbox]');var body = "
        "'reservedpara=0';var count = 0;for (var i = 0; i < boxes.length; i++) {if "
        "(!boxes[i].checked) continue;body += '&ref' + count + '=' + "
        "encodeURIComponent(boxes[i].value);count++;}if (count == 0) "
        "return;SimpleAjaxCall('runrecurringinvoice?cust=' + count, body, function(text) "
        "{alert(text);window.location = 'invoicelist?type=recurring';}, function() "
        "{alert('発行できませんでした。');});}\n");
}

void LWebInvoicesPage::Generate() {
    DraftDelete(m_form, kDraftInvoices);
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(m_form);
    if (!business)
        return;
    const bool small = m_form.bMobile;
    const bool mayEdit = WLMayEdit(m_form);
    const bool recurring = m_kind == "recurring";
    ReadFilter(*business, [&](LRecord& customer) {
        char email[kLFixedBufferSize];
        customer.GetString("Email", "", email);
        m_customerEmails[customer.GetPrimaryKey()] = email;
    });
    {
        LRecord company;
        LOptionRecordOpen(*business, company, kLCompanyOptionsRecord);
        char name[kLFixedBufferSize];
        company.GetString("Name", "", name);
        m_companyName = name;
    }
    const std::string& customer = m_customer;

    LHtmlList list(m_form, 0, true);
    list.SetPaging(m_form, kRowsPerPage);
    if (recurring)
        small ? AddColumns(list, kSmallRecurringColumns) : AddColumns(list, kRecurringColumns);
    else
        small ? AddColumns(list, kSmallColumns) : AddColumns(list, kFullColumns);
    if (mayEdit) {
        if (small) {
            list.AddColumn("", 2, kLHtmlAlignCentreFixed, false);
        } else {
            list.AddColumn(recurring ? "スケジュール" : "入金処理", recurring ? 6 : 2,
                           kLHtmlAlignCentreFixed, false);
            list.AddColumn("編集", 2, kLHtmlAlignCentreFixed, false);
            list.AddColumn("削除", 2, kLHtmlAlignCentreFixed, false);
        }
    }

    WriteScripts();
    DateTimeInit();
    wfprintf(m_form, "<input type=hidden id=type name=type value='%H'>", m_kind.c_str());
    std::string addButton;
    if (mayEdit && !recurring && !m_kind.empty())
        addButton = WLListAddButton("invoiceprop", "newinvoice", "新規請求書を追加",
                                    {{"onok", "invoicelist"},
                                     {"oncancel", "invoicelist"},
                                     {"type", m_kind.c_str()},
                                     {"dialogtype", "invoice"}});
    else if (mayEdit && recurring && !small)
        addButton = "<button type=button id=generate onclick='generateRequest();'>"
                    "選択した請求書を発行</button>";
    WriteFilterBar(!recurring, addButton);

    if (recurring) {
        FillRecurringList(*business, LRecurringListQueryRows(*business, kLQVDocumentInvoice, false),
                          list, customer, small, mayEdit);
    } else if (!m_kind.empty()) {
        LInvoiceListQuery query;
        query.filter = m_filter;
        query.customer = customer;
        query.filter.type = szaListTypes[kLListTypeRecorded];
        m_rowSets.reserve(2);
        if (m_kind != "draft") {
            m_rowSets.push_back(LInvoiceListQueryRows(*business, query));
            FillList(*business, m_rowSets.back(), list, small, mayEdit);
        }
        if (m_kind != "recorded") {
            query.types = kLInvoiceTypesDrafts;
            m_rowSets.push_back(LInvoiceListQueryRows(*business, query));
            FillList(*business, m_rowSets.back(), list, small, mayEdit);
        }
    }
    IncludeScriptFile("table.js");
    // The shown rows' tax rate checks read the tax options once.
    LOptionRecordReadScope optionReadings;
    list.Write(m_form, 100);
    wfprintf(m_form, "<p>");
}

namespace {

// Drafts after recorded invoices, by their number.
std::string NumberOrder(const LInvoiceListRow& source) {
    return source.draft
               ? std::to_string(atoll(source.key.size() > 3 ? source.key.c_str() + 3 : "0") +
                                kDraftSortOffset)
               : source.key;
}

// A row holding only the values its sortable columns sort by, until the page shows it.
class InvoiceRow : public LHtmlListRowExB {
public:
    InvoiceRow(const LWebInvoicesPage& page, LProfile& business, const LInvoiceListRow& source,
               bool small, bool mayEdit)
        : m_page(page), m_business(business), m_source(source), m_small(small), m_mayEdit(mayEdit) {
        AddNumericColumn(0);
        AddNumericColumn(1);
        AddCell(LHtmlListCell(WLDateOrder(source.texts[kLInvoiceListColDate]), ""));
        AddCell(LHtmlListCell(NumberOrder(source), ""));
        const std::string customer = WLLowerCaseAscii(source.texts[kLInvoiceListColCustomer]);
        if (small) {
            AddCell(LHtmlListCell(customer, ""));
            return;
        }
        AddNumericColumn(2);
        AddNumericColumn(6);
        AddCell(LHtmlListCell(source.texts[kLInvoiceListColOrder], ""));
        AddCell(LHtmlListCell(source.customerPO, ""));
        AddCell(LHtmlListCell(customer, ""));
        AddCell(LHtmlListCell(source.texts[kLInvoiceListColSalesPerson], ""));
        AddCell(LHtmlListCell(std::to_string(source.amount), ""));
        AddCell(LHtmlListCell(std::to_string(source.owed), ""));
        AddCell(LHtmlListCell(source.texts[kLInvoiceListColStatus], ""));
    }
    void PrepareForWrite() override {
        m_cells.clear();
        m_page.AddRowCells(*this, m_source, m_small, m_mayEdit,
                           m_mayEdit && IsTaxRateChanged(m_business, m_source));
    }

private:
    // Whether the recorded invoice's rates are no longer the business's (read again: only
    // the shown rows ask).
    static bool IsTaxRateChanged(LProfile& business, const LInvoiceListRow& source) {
        LInvoice invoice;
        return !source.draft && business.GetInvoices().Open(invoice, source.key.c_str()) &&
               LQVIsTaxRateChanged(business, invoice);
    }

    const LWebInvoicesPage& m_page;
    LProfile& m_business;
    const LInvoiceListRow& m_source;
    bool m_small;
    bool m_mayEdit;
};

} // namespace

void LWebInvoicesPage::FillList(LProfile& business, const LInvoiceListRows& rows, LHtmlList& list,
                                bool small, bool mayEdit) {
    for (const LInvoiceListRow& source : rows.rows)
        list.AddRow(std::make_unique<InvoiceRow>(*this, business, source, small, mayEdit));
}

void LWebInvoicesPage::AddRowCells(LHtmlListRow& out, const LInvoiceListRow& source, bool small,
                                   bool mayEdit, bool taxRateChanged) const {
    // Written, never sorted: the row sorted by the values it was made with.
    LHtmlListRow* row = &out;
    const char* kind = m_kind.c_str();
    const char* key = source.key.c_str();
    // An invoice whose rates are no longer the business's asks first which to keep.
    const std::string edit =
        mayEdit && taxRateChanged
            ? WLListLink("ratechanged?class=invoiceprop&type=%U&id=%U", {kind, key})
            : WLListLink("invoiceprop?type=%U&id=%U&oldrate=false", {kind, key});
    row->AddCellPrintF("%H", source.texts[kLInvoiceListColDate].c_str());
    if (small)
        row->AddCellPrintF("<a href='%H'>%H</a>", edit.c_str(), key);
    else
        row->AddCellPrintF("%H", key);
    const std::string& customer = source.texts[kLInvoiceListColCustomer];
    if (!small) {
        row->AddCellPrintF("%H", source.texts[kLInvoiceListColOrder].c_str());
        row->AddCellPrintF("%H", source.customerPO.c_str());
    }
    row->AddCellPrintF("%H", customer.c_str());
    if (!small) {
        row->AddCellPrintF("%H", source.texts[kLInvoiceListColSalesPerson].c_str());
        row->AddCellPrintF("%H", source.texts[kLInvoiceListColAmount].c_str());
        row->AddCellPrintF("%H", source.texts[kLInvoiceListColBalance].c_str());
        row->AddCellPrintF("%H", source.texts[kLInvoiceListColStatus].c_str());
        // The business comes from the session on every one of these: no folder here.
        const auto email = m_customerEmails.find(customer);
        if (email != m_customerEmails.end() && !email->second.empty())
            WLAddIconClassCell(
                *row,
                WLListLink("recordemailfromlist?type=1&email=%U&customer=%U&key=%U&typelist=%U",
                           {email->second.c_str(), customer.c_str(), key, kind}),
                "email", "電子メール");
        else
            WLAddIconClassCell(
                *row,
                WLListLink("recordemailfromlist?type=1&customer=%U&key=%U&typelist=%U",
                           {customer.c_str(), key, kind}),
                "email", "電子メール");
        const std::string name = m_companyName + " 請求書 " + source.key;
        WLAddIconClassCell(*row,
                           WLListLink("generatepdf?type=1&key=%U&name=%U", {key, name.c_str()}),
                           "pdf", "PDFで保存");
        WLAddIconClassCell(*row, WLListLink("invoiceprintview?type=%U&key=%U&cfm=0", {kind, key}),
                           "print", "印刷");
        WLAddIconClassCell(*row, WLListLink("packingslipsaveaspdf?id=%U", {key}), "packing-slip",
                           "梱包明細書を保存");
        WLAddIconClassCell(*row, WLListLink("shiplabelinstructions?id=%U&type=%U", {key, kind}),
                           "ship-label", "出荷ラベルを保存");
        WLAddIconClassCell(*row, WLListLink("invoicelog?type=%U&id=%U", {kind, key}), "log",
                           "履歴");
    }
    if (mayEdit) {
        const bool payable = !source.draft && (source.status == kLInvoiceStatusUnpaid ||
                                               source.status == kLInvoiceStatusPartlyPaid);
        if (payable)
            WLAddIconClassCell(
                *row,
                WLListLink("paymentprop?oncancel=invoicelist&onok=invoicelist&invid=%U&type=%U",
                           {key, kind}),
                "sell", "入金を請求書に適用");
        else
            row->AddCellPrintF("");
        if (!small) {
            WLAddIconClassCell(*row, edit, "edit", "請求書を編集");
            WLAddIconClassCell(*row, WLListLink("invoicedelete?type=%U&id=%U", {kind, key}),
                               "trash", "請求書を削除");
        }
    }
}

void LWebInvoicesPage::FillRecurringList(LProfile& business,
                                         const std::vector<LRecurringListRow>& rows,
                                         LHtmlList& list, const std::string& customer, bool small,
                                         bool mayEdit) {
    const char* kind = m_kind.c_str();
    int index = 0;
    for (const LRecurringListRow& source : rows) {
        const std::string& name = source.texts[kLRecurringColCustomer];
        if (!customer.empty() && customer != name)
            continue;
        const char* key = source.texts[kLRecurringColKey].c_str();
        auto row = std::make_unique<LHtmlListRowExB>();
        for (int column : small ? std::vector<int>{2} : std::vector<int>{1, 3, 5, 6, 7})
            row->AddNumericColumn(column);
        if (!small) {
            row->AddCellPrintF("<input type=checkbox id=check%d name='check%d' value='%H'>", index,
                               index, key);
            row->AddCellPrintFWithOrder(source.texts[kLRecurringColKey].size() > 3 ? key + 3 : key,
                                        "%H", key);
        }
        row->AddCellPrintFWithOrder(WLLowerCaseAscii(name).c_str(), "%H", name.c_str());
        if (!small) {
            row->AddCellPrintF("%H", source.texts[kLRecurringColTotal].c_str());
            row->AddCellPrintF("%H", source.texts[kLRecurringColInterval].c_str());
            row->AddCellPrintF("%H", source.texts[kLRecurringColStart].c_str());
            row->AddCellPrintF("%H", source.texts[kLRecurringColLast].c_str());
            row->AddCellPrintF("%H", source.texts[kLRecurringColDue].c_str());
            WLAddIconClassCell(*row, WLListLink("packingslipsaveaspdf?id=%U", {key}),
                               "packing-slip", "梱包明細書を保存");
            WLAddIconClassCell(*row, WLListLink("shiplabelinstructions?id=%U&type=%U", {key, kind}),
                               "ship-label", "出荷ラベルを保存");
            WLAddIconClassCell(*row, WLListLink("invoicelog?type=%U&id=%U", {kind, key}), "log",
                               "履歴");
        } else {
            row->AddCellPrintF("%H", source.texts[kLRecurringColInterval].c_str());
            row->AddCellPrintF("%H", source.texts[kLRecurringColLast].c_str());
        }
        if (mayEdit) {
            if (!small) {
                WLAddIconClassCell(*row, WLListLink("invoiceschedule?type=%U&id=%U", {kind, key}),
                                   "edit", "スケジュールを編集");
                LInvoice invoice;
                const bool changed = business.GetInvoicesRecurring().Open(invoice, key) &&
                                     LQVIsTaxRateChanged(business, invoice);
                WLAddIconClassCell(
                    *row,
                    changed ? WLListLink("ratechanged?class=invoiceprop&type=%U&id=%U", {kind, key})
                            : WLListLink("invoiceprop?type=%U&id=%U&oldrate=false", {kind, key}),
                    "edit", "請求書を編集");
            }
            WLAddIconClassCell(*row, WLListLink("invoicedelete?type=%U&id=%U", {kind, key}),
                               "trash", "定期請求を削除");
        }
        list.AddRow(std::move(row));
        ++index;
    }
}

void WLInvoiceList(LWebletForm& form) {
    WLWebPageRun<LWebInvoicesPage>(form);
}
