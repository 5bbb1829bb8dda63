/*
 * Works out which main-window items to hide or dim, which to-do entries remain, and which hint or
 * offer to make, handing back command/flag pairs or a hint. Some answers also write settings:
 * MainTodoRules seeds the backup time, MainInfoBarChooseHint spends its shown flags and
 * MainSeventhRunOfferDue moves its counter on, so a second call may answer differently.
 * MainQuickEntryRecordUse stores the two dates that MainQuickEntryShown later compares. List sizes
 * are all judged through MainListHasAtLeast, which stops counting at the threshold asked for.
 */
#include "app/desktop/MainDialogRules.h"

#include "app/data/LCompanyOptions.h"
#include "app/data/LProfile.h"
#include "app/data/LRecurring.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LFileStore.h"
#include "llib/gen/LUserSettings.h"
#include "llib/platform/LCompanionPrograms.h"

#include <cstdio>

namespace {

// The two record thresholds are inclusive: the tenth item already brings the inventory hint, the
// thirtieth invoice the backup hint.
constexpr int kInventoryOfferItems = 10;
constexpr int kBackupHintInvoices = 30;
constexpr int kOfferRunInterval = 7;

bool IsEmpty(const LFileStoreListBase& list) {
    return !MainListHasAtLeast(list, 1);
}

bool BothEmpty(const LFileStoreListBase& first, const LFileStoreListBase& second) {
    return IsEmpty(first) && IsEmpty(second);
}

LFileStoreListBase List(const LProfile& business, const char* name) {
    return LFileStoreListBase(business.GetDataStore(), name, kLListKeyField);
}

bool HasLogo(const LProfile& business) {
    LCompanyOptions company;
    LOptionRecordOpen(business, company);
    return company.GetOptionBool("LogoImage");
}

// A missing setting or one that does not start with a number reads as 0, which MainTodoRules takes
// to mean that no backup time is stored yet.
long long LastBackupTime() {
    char text[kLFixedBufferSize];
    _LUserSettingGetString(kMainLastBackupSection, kMainLastBackupKey, "", text);
    long long value = 0;
    return sscanf(text, "%lld", &value) == 1 ? value : 0;
}

// The quick-entry date at local midnight; 0 when empty.
time_t QuickEntryDate(const char* key) {
    char text[kLFixedBufferSize];
    _LUserSettingGetString("QInvoice", key, "", text);
    time_t t = 0;
    LDateTime::SetDateTime(t, text, "00:00:00");
    return t;
}

bool ShownFlag(const char* key) {
    return MainSettingIsSet(kMainInfoBarSection, key);
}

void MarkShown(const char* key) {
    LUserSettingSetString(kMainInfoBarSection, key, "1");
}

} // namespace

bool MainSettingIsSet(const char* section, const char* key) {
    char value[kLFixedBufferSize];
    _LUserSettingGetString(section, key, "", value);
    // Only the exact text "0" counts as unset; "00" or "no" counts as set. value[1] is looked at
    // only after value[0] proved to be '0', so an empty value ends the test at once.
    return value[0] && !(value[0] == '0' && !value[1]);
}

bool MainListHasAtLeast(const LFileStoreListBase& list, int count) {
    LRecord record;
    LPtr<LFileStoreIteratorBase> iterator(list.CreateIteratorBase(record));
    // The record is tested before the first Next, so an empty list gives 0 here. Counting ends at
    // count: asked for 30, a list of 5000 stops with seen at 30. A count of 0 is met by any list.
    int seen = 0;
    for (; record.IsBound() && seen < count; iterator->Next(record))
        ++seen;
    return seen >= count;
}

// A true flag hides the item. Where a list has a drafts twin, both must be empty, so a single
// draft keeps the item visible.
std::vector<MainCommandFlag> MainExplorerListRules(const LProfile& business) {
    return {
        {1301, BothEmpty(business.GetInvoices(), business.GetInvoicesDrafts())},
        {1303, BothEmpty(business.GetOrders(), business.GetOrdersDrafts())},
        {1302, BothEmpty(business.GetQuotes(), business.GetQuotesDrafts())},
        {1307, IsEmpty(business.GetInvoicesRecurring())},
        {1308, IsEmpty(business.GetOrdersRecurring())},
        {1305, IsEmpty(List(business, kLListPayments))},
    };
}

std::vector<MainCommandFlag> MainDiagramDimRules(const LProfile& business) {
    // Each emptiness test reads a list, so the answers are kept and shared: one look at the
    // invoices decides four blocks.
    bool noCustomers = IsEmpty(List(business, kLListCustomers));
    bool noInvoices = BothEmpty(business.GetInvoices(), business.GetInvoicesDrafts());
    bool noQuotes = BothEmpty(business.GetQuotes(), business.GetQuotesDrafts());
    bool noCreditNotes = BothEmpty(business.GetCreditNotes(), business.GetCreditNotesDrafts());
    return {
        {1304, noCustomers}, {1311, noCustomers}, {1301, noInvoices}, {1003, noInvoices},
        {1212, noInvoices},  {1201, noInvoices},  {1302, noQuotes},   {1309, noCreditNotes},
    };
}

MainTodoState MainTodoRules(LProfile& business) {
    bool statementsDue = LAutoStatementTest(business);
    // The due test runs only when there is something recurring to test; the emptiness check has to
    // stay on the left for that.
    bool invoicesDue = !IsEmpty(business.GetInvoicesRecurring()) && LRecurringTest(business);
    bool ordersDue = !IsEmpty(business.GetOrdersRecurring()) && LRecurringOrderTest(business);

    long long now = LClockGetTime();
    long long lastBackup = LastBackupTime();
    if (lastBackup < 1) {
        char text[32];
        snprintf(text, sizeof text, "%lld", now);
        LUserSettingSetString(kMainLastBackupSection, kMainLastBackupKey, text);
        // Using the new time at once hides the backup item in this very call: the difference is 0,
        // below kMainBackupReminderSeconds. Later, 2592000 seconds (30 days) still hide it and
        // 2592001 show it.
        lastBackup = now;
    }

    MainTodoState state;
    // A true flag means hidden, so each entry states when its task is done or not due. 1013 looks
    // at finished invoices alone; drafts do not hide it.
    state.items = {
        {1015, MainSettingIsSet("Settings", "Viewed")},
        {1406, !statementsDue},
        {1404, !invoicesDue},
        {1405, !ordersDue},
        {1013, !IsEmpty(business.GetInvoices())},
        {1407, now - lastBackup < kMainBackupReminderSeconds},
        {1410, HasLogo(business)},
        {1412, MainSettingIsSet("Settings", "WebTutorial")},
    };
    // One item still to be shown turns this false for good. The twins are added after the loop so
    // that the topic depends on the eight items alone.
    state.topicHidden = true;
    for (const MainCommandFlag& item : state.items)
        state.topicHidden = state.topicHidden && item.on;
    state.items.push_back({1403, !statementsDue});
    state.items.push_back({1401, !invoicesDue});
    state.items.push_back({1402, !ordersDue});
    return state;
}

bool MainQuickEntryShown(time_t now) {
    LDateTime firstOfPrevious;
    struct tm local {};
    localtime_r(&now, &local);
    // Goes to midnight on the first of this month, then back one month: 15 March gives 1 March,
    // then 1 February. The comparison below is strict, so a use dated 1 February does not count
    // while one dated 2 February does.
    LDateTime::SetDateTime(firstOfPrevious.t, local.tm_year + 1900, local.tm_mon + 1, 1, 0, 0, 0);
    firstOfPrevious.AdjustByMonths(-1);
    return QuickEntryDate("LastUsed1") > firstOfPrevious.t &&
           QuickEntryDate("LastUsed2") > firstOfPrevious.t;
}

void MainQuickEntryRecordUse(time_t now) {
    char previous[kLFixedBufferSize], today[kLFixedBufferSize];
    // The older date must be read before "LastUsed2" is overwritten. After the very first use
    // "LastUsed1" is still empty, so MainQuickEntryShown needs a second use, which may fall on the
    // same day.
    _LUserSettingGetString("QInvoice", "LastUsed2", "", previous);
    LDateTime::GetDateYYYYHMMHDD(now, today);
    LUserSettingSetString("QInvoice", "LastUsed1", previous);
    LUserSettingSetString("QInvoice", "LastUsed2", today);
}

// The checks run from lowest to highest precedence, since each choose overwrites the previous
// choice. When none applies, hint is left as the caller passed it.
bool MainInfoBarChooseHint(LProfile& business, bool recurringVariant, MainInfoBarHint& hint) {
    bool chosen = false;
    auto choose = [&](MainInfoBarHint next) {
        hint = next;
        chosen = true;
    };
    if (!ShownFlag("Shown10Items") &&
        MainListHasAtLeast(List(business, kLListItems), kInventoryOfferItems)) {
        choose({"Tallionの情報を使って在庫管理を行うには…",
                MainCompanionProgramName(kMainCmInventoryProgram), kMainCmInventoryProgram,
                "不要です", -1});
        MarkShown("Shown10Items");
    }
    if (recurringVariant && !ShownFlag("ShownRecurringInvoices") &&
        !IsEmpty(business.GetInvoicesRecurring()) && LRecurringTest(business)) {
        choose({"定期請求書を発行", "実行", 1401, "閉じる", -1});
        MarkShown("ShownRecurringInvoices");
    }
    if (!ShownFlag("ShownCreateBackup") &&
        MainListHasAtLeast(business.GetInvoices(), kBackupHintInvoices)) {
        choose({"データのバックアップ", "バックアップ", 1407, "閉じる", -1});
        MarkShown("ShownCreateBackup");
    }
    // No shown flag guards this hint, so it is chosen on every call while HasLogo is false, and
    // being last it wins over the others.
    if (!HasLogo(business))
        choose({"請求書に会社ロゴを挿入しますか？ ", "ロゴ画像を設定", 1410, "ロゴ無し", 1411});
    return chosen;
}

bool MainSeventhRunOfferDue() {
    int runs = LUserSettingGet<int>("Settings", "Runs", 0);
    // Zero needs its own test because 0 % 7 is also 0.
    if (runs == 0 || runs % kOfferRunInterval != 0)
        return false;
    int counter = LUserSettingGet<int>(kMainInfoBarSection, kMainOfferCounterKey, 0);
    // The counter holds the multiple of seven at which the next offer is allowed; 0 means none was
    // made yet. Run 7 with counter 0 offers and stores 2, so asking again in run 7 compares 1 with
    // 2 and declines. Run 14 gives 2, matches, and stores 3.
    if (counter != 0 && runs / kOfferRunInterval != counter)
        return false;
    char text[32];
    snprintf(text, sizeof text, "%d", runs / kOfferRunInterval + 1);
    LUserSettingSetString(kMainInfoBarSection, kMainOfferCounterKey, text);
    return true;
}

MainInfoBarHint MainSeventhRunOfferHint() {
    return {"お手頃価格の会計ソフトをお探しの場合は…",
            MainCompanionProgramName(kMainCmAccountingProgram), kMainCmAccountingProgram,
            "不要です", -1};
}

const char* MainCompanionProgramName(int command) {
    switch (command) {
    case kMainCmAccountingProgram:
        return kLCompanionAccounting;
    case kMainCmFinanceProgram:
        return kLCompanionFinance;
    case kMainCmInventoryProgram:
        return kLCompanionInventory;
    // An unknown command gets an empty name, not null, so the result can be used as a caption
    // without a check.
    default:
        return "";
    }
}
