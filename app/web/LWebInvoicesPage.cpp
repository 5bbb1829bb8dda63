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
#include "app/web/LWebItemForm.h"
#include "app/web/LWebRequestValues.h"
#include "llib/gen/LFolderChangeNotices.h"
#include "llib/web/LHtmlListRowTexts.h"
#include "llib/web/LWebKeptBodies.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string_view>

namespace {

constexpr LWebListKind kKinds[] = {
    {"recorded", "invoicelist?type=recorded", "記録済みを表示", "記録済み"},
    {"draft", "invoicelist?type=draft", "下書きを表示", "下書き"},
    {"all", "invoicelist?type=all", "記録済みと下書きの両方を表示", "全て"},
    {"recurring", "invoicelist?type=recurring", "定期発行を表示", "定期"},
};

constexpr LWebListColumn kFullColumns[] = {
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
constexpr LWebListColumn kSmallColumns[] = {
    {"日付", 25, kLHtmlAlignLeft, true},
    {"請求書", 12, kLHtmlAlignLeft, true},
    {"取引先", 45, kLHtmlAlignLeft, true},
};
constexpr LWebListColumn kRecurringColumns[] = {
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
constexpr LWebListColumn kSmallRecurringColumns[] = {
    {"取引先", 45, kLHtmlAlignLeft, true},
    {"発行頻度", 12, kLHtmlAlignLeft, true},
    {"最新", 25, kLHtmlAlignRight, true},
};

// Sorts kept: a few lists' sorts of each business.
constexpr size_t kKeptOrders = 32;

// The shown rows of every business's invoice lists as written: a few dozen pages of rows.
LHtmlListRowTexts& KeptRowTexts() {
    static LHtmlListRowTexts texts(8 << 20);
    return texts;
}

constexpr LWebDocumentListNames kNames = {"invoicelist",
                                          kLInvoiceListName,
                                          "請求書一覧",
                                          "help/invoiceslistweb.html",
                                          "invoiceprop",
                                          "invoice",
                                          "新規請求書を追加",
                                          "runrecurringinvoice",
                                          "選択した請求書を発行",
                                          "1",
                                          "請求書",
                                          "invoiceprintview"};

} // namespace

LWebInvoicesPage::LWebInvoicesPage(LWebletForm& form)
    : LWebDocumentListPage(form, kNames, kKinds) {}

void LWebInvoicesPage::Generate() {
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(m_form);
    if (!business)
        return;
    // The page only reads: the filter, the company and the rows read each option record
    // once, and the folders' changes are asked of the kernel once.
    LOptionRecordReadScope optionReadings;
    LFolderChangeReadScope changeReadings;
    const bool small = m_form.bMobile;
    const bool mayEdit = WLMayEdit(m_form);
    const bool recurring = m_kind == "recurring";
    ReadFilterAndCompany(*business);
    if (!recurring && !m_kind.empty())
        m_rowSets = WLInvoiceListRowSets(*business, m_filter, m_customer, m_kind);

    KeptBodyName name;
    if (!KeptBodyNameOfRows(*business, small, mayEdit, name)) {
        WriteBody(*business, small, mayEdit, recurring);
        return;
    }
    if (WriteKeptBodyOf(name))
        return;
    if (auto spliced = SplicedBody(*business, small, mayEdit, name.key, name.frame)) {
        KeepAndWriteBody(name, std::move(spliced));
        return;
    }
    WriteAndKeepBody(name, [&] { WriteBody(*business, small, mayEdit, recurring); });
}

std::shared_ptr<LWebKeptBody> LWebInvoicesPage::SplicedBody(LProfile& business, bool small,
                                                            bool mayEdit, const std::string& key,
                                                            const std::string& frame) {
    // The body kept for the same request at an earlier version, when only rows changed since:
    // the rows at their places whose stamps changed are written, the rest is taken as it was.
    const auto previous = KeptBodies().FindAnyVersion(key);
    if (!previous || previous->frame != frame || previous->rowStamps.empty())
        return nullptr;
    LHtmlList list(m_form, 0, true);
    MakeList(list, small, mayEdit, false);
    FillList(business, list, small, mayEdit);
    // Rows no longer kept by the lists meanwhile have no kept order to place them by.
    if (!m_order)
        return nullptr;
    size_t pages = 0;
    list.ChooseShownRows(pages);
    const size_t first = list.GetFirstShownRow();
    std::vector<unsigned long long> stamps;
    stamps.reserve(list.GetShownRowCount());
    for (size_t place = first; place < first + list.GetShownRowCount(); ++place)
        stamps.push_back(Listed(place).stamp);
    std::shared_ptr<const std::string> kept;
    return LWebSplicedBody(*previous, stamps,
                           [&](size_t place) { return list.RowText(first + place, kept); });
}

std::vector<std::shared_ptr<const LInvoiceListRows>>
WLInvoiceListRowSets(LProfile& business, const LListFilter& filter, const std::string& customer,
                     const std::string& kind) {
    LInvoiceListQuery query;
    query.filter = filter;
    query.customer = customer;
    query.filter.type = szaListTypes[kLListTypeRecorded];
    // Only the shown rows' amounts are written.
    query.moneyTexts = false;
    std::vector<std::shared_ptr<const LInvoiceListRows>> rowSets;
    if (kind != "draft")
        rowSets.push_back(LInvoiceListQuerySharedRows(business, query));
    if (kind != "recorded") {
        query.types = kLInvoiceTypesDrafts;
        rowSets.push_back(LInvoiceListQuerySharedRows(business, query));
    }
    return rowSets;
}

void WLWarmInvoiceListRows(LProfile& business) {
    // The page of a request that names nothing: the recorded tab of the saved filter.
    LListFilter filter;
    LListFilterRead(business, kLInvoiceListName, filter);
    int index = 0;
    const std::string customer = WLListFilterCustomer(
        business, kLInvoiceListName, LListCustomerContacts(business), nullptr, index);
    WLInvoiceListRowSets(business, filter, customer, "recorded");
}

bool LWebInvoicesPage::KeptBodyNameOfRows(const LProfile& business, bool small, bool mayEdit,
                                          KeptBodyName& name) const {
    // Only rows the lists keep for other requests too have a lasting identity; a recurring
    // tab reads its templates at every request.
    if (m_rowSets.empty() || !std::all_of(m_rowSets.begin(), m_rowSets.end(), [](const auto& rows) {
            return rows && rows.use_count() > 1;
        }))
        return false;
    if (!m_contacts.customers || !m_customerOptions)
        return false;
    std::vector<KeptRowSource> rows;
    for (const auto& set : m_rowSets)
        rows.push_back({set, set->revision});
    name = KeptBodyNameOf(RowContext(business, m_companyName, small, mayEdit), ListedCount(), rows);
    return true;
}

void LWebInvoicesPage::WriteBody(LProfile& business, bool small, bool mayEdit, bool recurring) {
    LHtmlList list(m_form, 0, true);
    MakeList(list, small, mayEdit, recurring);
    WriteControlBar(recurring, mayEdit);

    if (recurring)
        FillRecurringList(business, LRecurringListQueryRows(business, kLQVDocumentInvoice, false),
                          list, m_customer, small, mayEdit);
    else if (!m_kind.empty())
        FillList(business, list, small, mayEdit);
    WriteList(list);
}

void LWebInvoicesPage::MakeList(LHtmlList& list, bool small, bool mayEdit, bool recurring) {
    InitList(list);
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
}

namespace {

// The value row sorts by in column (of the full or the small columns).
std::string SortValue(const LInvoiceListRow& source, int column, bool small) {
    if (small && column == 2)
        column = 4;
    switch (column) {
    case 0:
        return WLListDateOrder(source.texts[kLInvoiceListColDate]);
    case 1:
        return source.draft ? WLListDraftOrder(source.key) : source.key;
    case 2:
        return source.texts[kLInvoiceListColOrder];
    case 3:
        return source.customerPO;
    case 4:
        return WLListLowerCase(source.texts[kLInvoiceListColCustomer]);
    case 5:
        return source.texts[kLInvoiceListColSalesPerson];
    case 6:
        return std::to_string(source.amount);
    case 7:
        return std::to_string(source.owed);
    case 8:
        return source.texts[kLInvoiceListColStatus];
    default:
        return std::string();
    }
}

// The number row sorts by in a numeric column, as strtod reads SortValue's text.
double SortNumber(const LInvoiceListRow& source, int column) {
    switch (column) {
    case 0:
        return WLListDateNumber(source.texts[kLInvoiceListColDate]);
    case 1:
        return source.draft ? WLListDraftNumber(source.key) : strtod(source.key.c_str(), nullptr);
    case 6:
        return static_cast<double>(source.amount);
    case 7:
        return static_cast<double>(source.owed);
    default:
        return strtod(SortValue(source, column, false).c_str(), nullptr);
    }
}

// The columns that sort as numbers (of the full or the small columns).
bool IsNumericColumn(int column, bool small) {
    const std::vector<int> numeric =
        small ? std::vector<int>{0, 1} : std::vector<int>{0, 1, 2, 6, 7};
    return std::find(numeric.begin(), numeric.end(), column) != numeric.end();
}

} // namespace

void LWebInvoicesPage::FillList(LProfile& business, LHtmlList& list, bool small, bool mayEdit) {
    // Filled once more after a body could not be made from the one kept before.
    m_order = nullptr;
    // Only the shown rows write their cells: by their place in the kept order, or by the id
    // of a row the list sorts.
    list.SetRowWriter([this, &business, small, mayEdit](LHtmlListRow& row, size_t id) {
        LInvoiceListRow shown = Listed(id);
        LInvoiceListFormatMoney(business, shown);
        AddRowCells(row, shown, small, mayEdit, mayEdit && shown.taxRateChanged);
    });
    const int sortColumn = list.GetRowSortColumn();
    // Rows the lists keep for other requests too have their order kept with them; rows of
    // this request alone are only sorted as far as the shown page needs.
    const bool keptRows = std::all_of(m_rowSets.begin(), m_rowSets.end(),
                                      [](const auto& rows) { return rows.use_count() > 1; });
    if (keptRows) {
        m_order = KeptOrder(sortColumn, list.IsAscending(), small);
        list.SetSortedRows(m_order->size());
        KeepRowTexts(business, list, small, mayEdit);
        return;
    }
    const bool sortNumeric = IsNumericColumn(sortColumn, small);
    list.ReserveMoreRows(ListedCount());
    size_t id = 0;
    for (const auto& rows : m_rowSets)
        for (const LInvoiceListRow& source : rows->rows) {
            if (sortNumeric)
                list.AddDeferredNumberRow(id, SortNumber(source, sortColumn));
            else
                list.AddDeferredRow(
                    id, sortColumn >= 0 ? SortValue(source, sortColumn, small) : std::string(),
                    false);
            ++id;
        }
}

std::shared_ptr<const std::vector<uint32_t>>
LWebInvoicesPage::KeptOrder(int sortColumn, bool ascending, bool small) const {
    // The rows' order for a sort, kept while the page's row sets are the ones kept for them
    // (unchanged invoices): a page of a long list then costs its own rows, not a sort.
    struct Kept {
        std::vector<std::weak_ptr<const LInvoiceListRows>> sets;
        std::vector<unsigned long long> revisions;
        int sortColumn;
        bool ascending;
        bool small;
        std::shared_ptr<const std::vector<uint32_t>> order;
        // A numeric sort's numbers, each row's, and each row's place in the order.
        std::shared_ptr<const std::vector<double>> numbers;
        std::shared_ptr<const std::vector<uint32_t>> places;
    };
    static std::mutex mutex;
    static std::vector<Kept> kept;
    const auto sameRows = [this](const Kept& entry) {
        if (entry.sets.size() != m_rowSets.size())
            return false;
        for (size_t i = 0; i < m_rowSets.size(); ++i)
            if (entry.sets[i].lock() != m_rowSets[i] ||
                entry.revisions[i] != m_rowSets[i]->revision)
                return false;
        return true;
    };
    // The same row sets' order before their rows changed in place: still theirs when no
    // changed row moved.
    const auto sameSets = [this](const Kept& entry) {
        if (entry.sets.size() != m_rowSets.size())
            return false;
        for (size_t i = 0; i < m_rowSets.size(); ++i)
            if (entry.sets[i].lock() != m_rowSets[i])
                return false;
        return true;
    };
    std::shared_ptr<const std::vector<uint32_t>> previous;
    std::shared_ptr<const std::vector<double>> previousNumbers;
    std::shared_ptr<const std::vector<uint32_t>> previousPlaces;
    std::vector<unsigned long long> previousRevisions;
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const Kept& entry : kept)
            if (entry.sortColumn == sortColumn && entry.ascending == ascending &&
                entry.small == small) {
                if (sameRows(entry))
                    return entry.order;
                if (sameSets(entry)) {
                    previous = entry.order;
                    previousNumbers = entry.numbers;
                    previousPlaces = entry.places;
                    previousRevisions = entry.revisions;
                }
            }
    }
    std::vector<uint32_t> order;
    std::shared_ptr<const std::vector<uint32_t>> shared;
    std::shared_ptr<std::vector<double>> numbers;
    std::shared_ptr<const std::vector<uint32_t>> places;
    if (sortColumn < 0) {
        order.resize(ListedCount());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<uint32_t>(i);
    } else if (IsNumericColumn(sortColumn, small)) {
        numbers = std::make_shared<std::vector<double>>();
        std::vector<uint32_t> changed;
        if (!FollowNumbers(previousNumbers.get(), previousRevisions, sortColumn, *numbers,
                           changed)) {
            numbers->clear();
            numbers->reserve(ListedCount());
            for (const auto& rows : m_rowSets)
                for (const LInvoiceListRow& source : rows->rows)
                    numbers->push_back(SortNumber(source, sortColumn));
        } else if (previous && previousPlaces &&
                   LHtmlList::StaysSorted(*previous, *previousPlaces, *numbers, ascending,
                                          changed)) {
            // Rows changed in their places: the order stands, checked at them alone.
            shared = previous;
            places = previousPlaces;
        }
        if (!shared) {
            order = LHtmlList::SortedOrder(*numbers, ascending, previous.get());
            places = std::make_shared<const std::vector<uint32_t>>(LHtmlList::PlacesOf(order));
        }
    } else {
        std::vector<std::string> texts;
        texts.reserve(ListedCount());
        for (const auto& rows : m_rowSets)
            for (const LInvoiceListRow& source : rows->rows)
                texts.push_back(SortValue(source, sortColumn, small));
        order = LHtmlList::SortedOrder(texts, ascending, previous.get());
    }
    if (!shared)
        shared = std::make_shared<const std::vector<uint32_t>>(std::move(order));
    Kept entry{{}, {}, sortColumn, ascending, small, shared, numbers, places};
    for (const auto& rows : m_rowSets) {
        entry.sets.push_back(rows);
        entry.revisions.push_back(rows->revision);
    }
    std::lock_guard<std::mutex> lock(mutex);
    std::erase_if(kept, [&](const Kept& old) {
        return std::any_of(old.sets.begin(), old.sets.end(),
                           [](const auto& set) { return set.expired(); }) ||
               (old.sortColumn == sortColumn && old.ascending == ascending && old.small == small &&
                sameSets(old));
    });
    if (kept.size() >= kKeptOrders)
        kept.erase(kept.begin());
    kept.push_back(std::move(entry));
    return shared;
}

bool LWebInvoicesPage::FollowNumbers(const std::vector<double>* previous,
                                     const std::vector<unsigned long long>& revisions,
                                     int sortColumn, std::vector<double>& numbers,
                                     std::vector<uint32_t>& changed) const {
    // The numbers of the same rows before, each row set then as it is or one step before
    // that only made rows again in their places: those rows' numbers taken again.
    if (!previous || previous->size() != ListedCount() || revisions.size() != m_rowSets.size())
        return false;
    for (size_t i = 0; i < m_rowSets.size(); ++i)
        if (revisions[i] != m_rowSets[i]->revision && revisions[i] != m_rowSets[i]->followed)
            return false;
    numbers = *previous;
    size_t first = 0;
    for (size_t i = 0; i < m_rowSets.size(); ++i) {
        const LInvoiceListRows& rows = *m_rowSets[i];
        if (revisions[i] != rows.revision)
            for (size_t row : rows.remade)
                if (row < rows.rows.size()) {
                    numbers[first + row] = SortNumber(rows.rows[row], sortColumn);
                    changed.push_back(static_cast<uint32_t>(first + row));
                }
        first += rows.rows.size();
    }
    return true;
}

size_t LWebInvoicesPage::ListedCount() const {
    size_t count = 0;
    for (const auto& rows : m_rowSets)
        count += rows->rows.size();
    return count;
}

const LInvoiceListRow& LWebInvoicesPage::Listed(size_t id) const {
    size_t index = m_order ? (*m_order)[id] : id;
    for (const auto& rows : m_rowSets) {
        if (index < rows->rows.size())
            return rows->rows[index];
        index -= rows->rows.size();
    }
    // Ids and the kept order come from these very rows.
    std::abort();
}

void LWebInvoicesPage::KeepRowTexts(const LProfile& business, LHtmlList& list, bool small,
                                    bool mayEdit) {
    // A kept row's text is its own while its stamp is: written from the row and, beside
    // it, the context and the customers' e-mail addresses. After one invoice changed only
    // its row is written again.
    std::string context = RowContext(business, m_companyName, small, mayEdit);
    LWebKeptBodies::AppendKeyPart(context, static_cast<long long>(m_contacts.serial));
    const uint64_t contextNumber = KeptRowTexts().ContextOf(context);
    // A body being kept learns where each row is in it, for a later version to take them.
    list.SetRowTexts(
        [this, contextNumber](size_t id) -> std::shared_ptr<const std::string> {
            const unsigned long long stamp = Listed(id).stamp;
            auto text = stamp ? KeptRowTexts().Find(contextNumber, stamp) : nullptr;
            if (m_keeping) {
                m_keeping->rowStarts.push_back(m_keeping->html.size());
                m_keeping->rowStamps.push_back(stamp);
                if (text)
                    m_keeping->rowsEnd = m_keeping->html.size() + text->size();
            }
            return text;
        },
        [this, contextNumber](size_t id, const std::string& text) {
            if (const unsigned long long stamp = Listed(id).stamp)
                KeptRowTexts().Keep(contextNumber, stamp, text);
            if (m_keeping)
                m_keeping->rowsEnd = m_keeping->html.size() + text.size();
        });
}

void LWebInvoicesPage::AddRowCells(LHtmlListRow& out, const LInvoiceListRow& source, bool small,
                                   bool mayEdit, bool taxRateChanged) const {
    // Written, never sorted: the row sorted by the values it was made with.
    LHtmlListRow* row = &out;
    const char* kind = m_kind.c_str();
    const char* key = source.key.c_str();
    // An invoice whose rates are no longer the business's asks first which to keep.
    const std::string edit = EditLink(key, mayEdit && taxRateChanged);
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
        AddEmailCell(*row, customer, key);
        AddPdfAndPrintCells(*row, source.key);
        WLListIconCell(*row, "packingslipsaveaspdf?id=%U", {key}, "packing-slip",
                       "梱包明細書を保存");
        WLListIconCell(*row, "shiplabelinstructions?id=%U&type=%U", {key, kind}, "ship-label",
                       "出荷ラベルを保存");
        WLListIconCell(*row, "invoicelog?type=%U&id=%U", {kind, key}, "log", "履歴");
    }
    if (mayEdit) {
        const bool payable = !source.draft && (source.status == kLInvoiceStatusUnpaid ||
                                               source.status == kLInvoiceStatusPartlyPaid);
        if (payable)
            WLListIconCell(*row,
                           "paymentprop?oncancel=invoicelist&onok=invoicelist&invid=%U&type=%U",
                           {key, kind}, "sell", "入金を請求書に適用");
        else
            row->AddCellPrintF("");
        if (!small) {
            WLListIconCell(*row, edit, "edit", "請求書を編集");
            WLListIconCell(*row, "invoicedelete?type=%U&id=%U", {kind, key}, "trash",
                           "請求書を削除");
        }
    }
}

void LWebInvoicesPage::FillRecurringList(LProfile& business,
                                         const std::vector<LRecurringListRow>& rows,
                                         LHtmlList& list, const std::string& customer, bool small,
                                         bool mayEdit) {
    const char* kind = m_kind.c_str();
    AddRecurringRows(rows, list, customer, small, [&](LHtmlListRow& row, const char* key) {
        if (!small) {
            WLListIconCell(row, "packingslipsaveaspdf?id=%U", {key}, "packing-slip",
                           "梱包明細書を保存");
            WLListIconCell(row, "shiplabelinstructions?id=%U&type=%U", {key, kind}, "ship-label",
                           "出荷ラベルを保存");
            WLListIconCell(row, "invoicelog?type=%U&id=%U", {kind, key}, "log", "履歴");
        }
        if (mayEdit) {
            if (!small) {
                WLListIconCell(row, "invoiceschedule?type=%U&id=%U", {kind, key}, "edit",
                               "スケジュールを編集");
                LInvoice invoice;
                const bool changed = business.GetInvoicesRecurring().Open(invoice, key) &&
                                     LQVIsTaxRateChanged(business, invoice);
                WLListIconCell(row, EditLink(key, changed), "edit", "請求書を編集");
            }
            WLListIconCell(row, "invoicedelete?type=%U&id=%U", {kind, key}, "trash",
                           "定期請求を削除");
        }
    });
}

void WLInvoiceList(LWebletForm& form) {
    WLWebPageRun<LWebInvoicesPage>(form);
}
