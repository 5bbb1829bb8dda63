// The main window's command dispatch, keys, tray menu, pop-up menus and the quit question.
#include "app/data/LCompanyOptions.h"
#include "app/desktop/LAboutVersionCheck.h"
#include "app/desktop/LImportCSVDrivers.h"
#include "app/desktop/LItemListWindow.h"
#include "app/desktop/LServiceAgent.h"
#include "app/desktop/LStartupTables.h"
#include "app/desktop/LToolBarShareLinkBarOrButton.h"
#include "app/desktop/MainDialog.h"
#include "app/desktop/MainDialogContent.h"
#include "app/desktop/MainDialogRules.h"
#include "app/desktop/MainDialogTables.h"
#include "app/desktop/ProcessDialogs.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LUserSettings.h"
#include "llib/gen/LWebPage.h"
#include "llib/platform/LMakerServices.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LFrameWindow.h"

#include <iterator>

namespace {

// The same number as the explorer bar's tutorial item in kMainExplorerItems, so a change here has
// to be made there too.
constexpr int kCmMainTutorialVideo = 1412;
constexpr const char* kMainFeedbackCaption = "フィードバック";
constexpr const char* kMainNoFeedbackAddress =
    "フィードバックの送信先が設定されていないため、開けません。";

// Starts one of the maker's companion programs, which the job reports when it is missing.
void RunCompanionProgram(QWidget* parentView, int id) {
    // The name found for the id serves both as the launch job's key and, through the format below,
    // as the progress dialog's caption.
    const char* key = MainCompanionProgramName(id);
    LLaunchApplication job(false, key, "", "co");
    char caption[kLFixedBufferSize];
    tplsnprintf(caption, sizeof caption, "%sを実行します", key);
    LProcessDialog<LLaunchApplication> progress(caption, job);
    progress.Open(parentView);
}

// The CSV imports of the main menu, items to orders.
bool ImportCommand(int id, LProfile& business, QWidget* parent) {
    // The result tells Command whether the id was used up: 1501 to 1505 run an import and return
    // true, whatever the import itself did, and other ids go on to the main switch.
    switch (id) {
    case 1501:
        LItemListWindow::ImportItemsFromCSV(business, parent);
        return true;
    case 1502:
        ImportCustomersFromCSV(business, parent);
        return true;
    case 1503:
        ImportInvoicesFromCSV(business, parent);
        return true;
    case 1504:
        ImportQuotesFromCSV(business, parent);
        return true;
    case 1505:
        ImportOrdersFromCSV(business, parent);
        return true;
    default:
        return false;
    }
}

} // namespace

// Menus, the explorer bar, the diagram and the tray menu share these ids, so one number must keep
// one meaning across all of them. Imports are tried first, then this switch, then the helpers in
// the default branch and last the base class. Handlers that return void are called in the return
// statement itself.
void MainDialog::Command(int id, int detail) {
    if (ImportCommand(id, profile, hWindow))
        return;
    switch (id) {
    case kMainCmAccountingProgram:
    case kMainCmFinanceProgram:
    case kMainCmInventoryProgram:
        return RunCompanionProgram(hWindow, id);
    case kCmMainReportPopup:
        return CmReport();
    // Several ids lead to one handler where the same action is offered in different places, so
    // each place keeps its own number.
    case kCmMainNewInvoice:
    case kCmMainFirstInvoice:
    case kCmMainDiagramNewInvoice:
        return CmInvoiceNew();
    case kCmMainQuickEntry:
        return CmQuickInvoiceNew();
    case kCmMainPayment:
    case kCmMainDiagramPayment:
        return CmInvoicePayment();
    case 1004:
        return CmQuoteNew();
    case 1005:
        return CmOrderNew();
    case 1006:
        return CmCreditNoteNew();
    case 1007:
        return CmMultipleBusinesses();
    case 1008:
        return CmMultipleCurrencies();
    case 1009:
        return CmRefundsAndReturns();
    case 1011:
        return CmItemNew();
    case 1012:
        return CmCustomerNew();
    case 1015:
        // This overload returns bool, which a void function cannot pass on, so the call and the
        // return stand apart.
        CmSettings(kSettingsPageBusiness);
        return;
    case 1201:
        return CmReportUnpaidAccounts();
    case 1202:
        return CmReportInvoices();
    case 1203:
        return CmReportQuotes();
    case 1204:
        return CmReportOrders();
    case 1205:
        return CmReportPayments();
    case 1206:
        return CmReportSalesPerson();
    case 1207:
        return CmReportItemSales();
    case 1208:
        return CmReportInventory();
    case 1209:
        return CmReportCustomers();
    case 1210:
        return CmReportMore();
    case 1211:
        return CmReportItemPerCustomer();
    case 1212:
        return CmReportCustomerSales();
    case 1213:
        return CmReportAccountsReceivableAgingReport();
    case 1214:
        return CmReportSalesTax();
    case 1301:
        return CmViewInvoices();
    case 1302:
        return CmViewQuotes();
    case 1303:
        return CmViewOrders();
    case 1304:
        return CmViewCustomers();
    case 1305:
        // Payments and refunds share one view, and the flag picks between them: 1305 is captioned
        // as payments and passes false, 1313 is captioned as refunds and passes true.
        return CmViewPayments(false);
    case 1313:
        return CmViewPayments(true);
    case 1306:
        return CmViewItems();
    case 1307:
        return CmViewRecurring();
    case 1308:
        return CmViewRecurringOrders();
    case 1309:
        return CmViewCreditNotes();
    case 1310:
        return CmViewSalesPeople();
    case 1311:
        return CmGenerateCustomerStatements();
    case kCmMainRunRecurring:
    case 1404:
        return CmRecurringRun();
    // The explorer bar has the recurring order run twice, as 1405 among the to-do items and as
    // 1402 under quotes and orders. The statement run below is paired in the same way, with 1406
    // and 1403.
    case 1402:
    case 1405:
        return CmRecurringOrdersRun();
    case 1403:
    case 1406:
        return CmAutoStatementRun();
    case kCmMainBackup:
        return CmBackup();
    case 1408:
        return CmRestore();
    case kCmMainLogoSettings:
        CmSettings(kSettingsPageLogo);
        return;
    // Writes the logo choice straight into the company options, without opening the settings
    // dialog as the logo command above does.
    case kCmMainNoLogo: {
        LCompanyOptions company;
        LOptionRecordOpen(profile, company);
        company.SetString("LogoImage", "1");
        return;
    }
    case kCmMainTutorialVideo: {
        char address[kLFixedBufferSize] = {};
        _LUserSettingGetString(kLMakerPagesSection, kMainTutorialPageKey, "", address);
        // With no address stored there is nothing to open. The user gets a notice, and the early
        // return keeps "WebTutorial" from being marked.
        if (!address[0]) {
            ::PopupBoxInfo(hWindow,
                           "チュートリアル動画のアドレスが設定されていないため、開けません。",
                           "チュートリアル動画");
            return;
        }
        LOpenWebPage(address);
        LUserSettingSetString("Settings", "WebTutorial", "1");
        return;
    }
    case kCmMainWebAccess:
        return CmWebControlPanel();
    case kCmMainCheckForUpdate:
        LAboutCheckForVersionUpdate(hWindow);
        return;
    case kCmMainFeedback:
        // A false result means the feedback could not be opened, and the notice tells the user so
        // instead of the command ending silently.
        if (!CmHelpSendFeedback(""))
            ::PopupBoxInfo(hWindow, kMainNoFeedbackAddress, kMainFeedbackCaption);
        return;
    case kCmMainDockOpen:
        BringToFront();
        return;
    case kCmMainListPopup:
        return CmViewList();
    case kCmMainSyncFileStore:
        return SyncFileStore(0.6);
    case kCmMainWakeItemSync:
        // The pointer is tested first because there may be no thread object at all. With no
        // thread, or one that is not running, the command does nothing.
        if (itemSyncThread && itemSyncThread->IsRunning())
            itemSyncThread->Wake();
        return;
    case kCmMainTrayQuit:
        CmExit();
        return;
    case kCmMainTrayToBackground:
        CmClose();
        return;
    default:
        // The helpers are asked from left to right and the first to return true ends the command,
        // so their order decides who wins if two know the same id. The detail value goes to the
        // push client and, if none of them takes the id, to the base class.
        if (pushNotificationClient.Command(id, detail) || helpLinks._HandleCommand(id) ||
            LToolBarShareLinkBarOrButton::HandleCommand(*this, id))
            return;
        LMainWindow::Command(id, detail);
        return;
    }
}

// The window is brought forward before the menu is built. The three items carry ids that Command
// handles: opening repeats BringToFront, putting away to the tray calls CmClose, and quitting
// calls CmExit.
void MainDialog::EvNotifyIconContextMenu() {
    BringToFront();
    LPopupMenu dock;
    dock.Create(this, "");
    dock.AppendMenuItem(kCmMainDockOpen, "Tallion 請求書作成ソフトを起動 (&O)");
    dock.AppendMenuSeparator();
    dock.AppendMenuItem(kCmMainTrayToBackground, "終了 (トレイにしまう)");
    dock.AppendMenuItem(kCmMainTrayQuit, "終了（切にする）");
    DisplayPopupMenu(dock, false);
}

// Messages other than the web-access one are ignored, as are the two unnamed arguments. The
// restart is left to a timer set with 500 rather than done inside the message handler.
void MainDialog::EvInterWinMessage(int message, long, long) {
    if (message == kMainDialogWebAccessOnMessage)
        TimerSet(kMainTimerWebServerRestart, 500);
}

// True lets the quit go ahead and false stops it. Without a running service there is no background
// work to ask about, so the answer is true with no question shown.
bool MainDialog::CmCancel() {
    if (!LServiceIsRunning())
        return true;
    LAlertWithButtonTextAndCheckBox alert(hWindow,
                                          "バックグラウンドでTallion "
                                          "請求書作成ソフトの作業を続けますか？",
                                          "終了する");
    alert.SetButtonText(1, "バックグラウンドで継続");
    alert.SetButtonText(2, "キャンセル");
    alert.SetButtonText(3, "プログラムを終了");
    // The cases are the button numbers set above, not their order of importance. Button 1 calls
    // CmClose and still returns false, since the program is to carry on in the background; cancel
    // and any other result also leave it running.
    switch (alert._Run()) {
    case 3:
        return true;
    case 1:
        CmClose();
        return false;
    default:
        return false;
    }
}

void MainDialog::CmReport() {
    LPopupMenu menu;
    menu.Create(this, "");
    // The key map and its count belong together and are set before the rows are added.
    menu.pKeyMap = MainDialogKeyMap;
    menu.nKeyMapCount = std::size(MainDialogKeyMap);
    for (const LMenuItem& row : kMainDialogReportMenu)
        menu.AppendMenuItem(row.iCommand, row.szCaption);
    DisplayPopupMenu(menu, false);
}

void MainDialog::CmViewList() {
    LPopupMenu menu;
    menu.Create(this, "");
    size_t index = 1;
    // Here the key map is handed to LMenuAddItems along with the rows, where CmReport sets it on
    // the menu and adds its rows one at a time.
    LMenuAddItems(menu, kMainDialogListMenu, index, kMainDialogListMenuRows, MainDialogKeyMap,
                  std::size(MainDialogKeyMap));
    DisplayPopupMenu(menu, false);
}
