#pragma once
// The application's main window and the controller of the desktop program: it owns the
// open business, the explorer bar on the left and the workflow diagram beside it, the
// menu and tool-bar contents, its timers, the inventory link-sync thread and the
// automated e-mail thread, and opens the windows of the rest of the program through
// their openers. Main thread only; other threads reach it through queued notifications.

#include "app/data/LProfile.h"
#include "app/data/LListWarmThread.h"
#include "app/desktop/LPushNotificationClient.h"
#include "app/net/ItemSyncThread.h"
#include "app/net/LAutomatedEmailThread.h"
#include "app/print/LoadTemplatesPreviewThread.h"
#include "llib/gen/LEngineNotifyHandler.h"
#include "llib/gen/LQueuedNotify.h"
#include "llib/gen/LSignalObject.h"
#include "llib/gen/LTEVAPIServerHandler.h"
#include "llib/platform/LServiceEngineProxy.h"
#include "llib/qt/LBlockDiagramPanel.h"
#include "llib/qt/LCommandRouting.h"
#include "llib/qt/LExplorerBar.h"
#include "llib/qt/LHelpLinks.h"
#include "llib/qt/LMainWindow.h"
#include "llib/qt/LTimerHandler.h"

#include <memory>
#include <string>

// The explorer bar's width beside the workflow diagram, in characters.
inline constexpr float kMainExplorerBarWidthChars = 38;

// The settings sheet's pages, numbered in the order the sheet adds them.
enum SETTINGS_PAGE : int {
    kSettingsPageBusiness = 0,
    kSettingsPageLogo = 1,
    kSettingsPageRegional = 2,
    kSettingsPageCurrency = 3,
    kSettingsPageTax = 4,
    kSettingsPageInventory = 5,
    kSettingsPageLayout = 6,
    kSettingsPageInvoice = 7,
    kSettingsPageInvoiceOther = 8,
    kSettingsPageInvoiceCustomize = 9,
    kSettingsPageInvoiceText = 10,
    kSettingsPageInvoiceTemplate = 11,
    kSettingsPageQuote = 12,
    kSettingsPageOrder = 13,
    kSettingsPageCreditNote = 14,
    kSettingsPagePackingSlip = 15,
    kSettingsPageDeliveryStatement = 16,
    kSettingsPageReceipt = 17,
    kSettingsPageStatement = 18,
    kSettingsPageWebAccess = 19,
    kSettingsPageSyncDevices = 20,
    kSettingsPageEmail = 21,
    kSettingsPageOther = 22,
    kSettingsPageCount = 23,
};

// Control ids and the inter-window message of the main window.
inline constexpr int kMainDialogExplorerBarId = 101;
inline constexpr int kMainDialogDiagramId = 1602;
inline constexpr int kMainDialogWebAccessOnMessage = 30;

// Timer ids of the main window.
inline constexpr int kMainTimerWebServerState = 2;
inline constexpr int kMainTimerItemSync = 3;
inline constexpr int kMainTimerWebServerRestart = 9;
inline constexpr int kMainTimerSeventhRunOffer = 11;
inline constexpr int kMainTimerOpenWebAddress = 12;
inline constexpr int kMainTimerTodo = 501;

// The blocks of one layout of the workflow diagram.
inline constexpr int kMainDialogDiagramBlocks = 13;

class MainDialog : public LMainWindow,
                   public LTimerHandler,
                   public LEngineNotifyHandler,
                   public LQueuedNotifyDataHandler,
                   public LInterWinMessageHandler,
                   public LTEVAPIServerHandler {
public:
    // Opens the default business; starts no thread and shows nothing.
    MainDialog();
    ~MainDialog() override;

    // --- Construction, start-up and shutdown ---
    // The first start and the allowed users; false ends the program before the window
    // is built.
    bool InitApplication() override;
    // With launch at login: the registration of a session's end taken back.
    void MainWindowInitCommon() override;
    // With launch at login: registered when the session ends.
    void MainWindowDestroy() override;
    void InitDialog() override;
    void EvWindowReady() override;
    void DestroyDialog() override;
    void LayoutControls(int width, int height) override;
    using LMainWindow::LayoutControls;
    void UpdateCompanyName();
    // Tells that the business's amounts are half way through a change of the currency's
    // digits that could not be finished yet.
    void WarnUnfinishedDigitsChange();
    // The status bar's text of the business in use.
    std::string CompanyStatusText();
    void UpdateTaxRates();
    // Fills a missing or empty shared data folder from the install resources.
    void CopyInstallResources();
    void RebuildDatabase();
    void MoveOptions(const char* folder);
    // The cloud-sync start-up sequence; splitWhenOff is where status-bar part 0 ends
    // when sync is not wanted (0.6 from command 5033, 0.55 after the settings sheet).
    void SyncFileStore(double splitWhenOff);

    // --- Menu, tool bar and command dispatch ---
    void Command(int id, int detail) override;
    void EvNotifyIconContextMenu() override;
    void EvClosingToBackground() override;
    void EvInterWinMessage(int message, long data1, long data2) override;
    bool CmCancel() override;
    // Quitting while the service runs stops it (web access goes off) and lets it start
    // again with the next program.
    void Close() override;
    using LMainWindow::Close;
    void CmReport();
    void CmViewList();

    // --- Document, list and master-record commands ---
    void CmInvoiceNew();
    void CmQuoteNew();
    void CmOrderNew();
    void CmCreditNoteNew();
    void CmInvoicePayment();
    void CmCustomerNew();
    void CmItemNew();
    void CmQuickInvoiceNew();
    void CmRefundsAndReturns();
    void CmMultipleBusinesses();
    void CmMultipleCurrencies();
    void CmViewInvoices();
    void CmViewQuotes();
    void CmViewOrders();
    void CmViewCustomers();
    // 1305 lists payments, 1313 refunds.
    void CmViewPayments(bool refunds);
    void CmViewItems();
    void CmViewRecurring();
    void CmViewRecurringOrders();
    void CmViewCreditNotes();
    void CmViewSalesPeople();

    // --- Report, recurring and statement commands ---
    void CmReportUnpaidAccounts();
    void CmReportInvoices();
    void CmReportQuotes();
    void CmReportOrders();
    void CmReportPayments();
    void CmReportSalesPerson();
    void CmReportItemSales();
    void CmReportInventory();
    void CmReportCustomers();
    void CmReportItemPerCustomer();
    void CmReportCustomerSales();
    void CmReportAccountsReceivableAgingReport();
    void CmReportSalesTax();
    void CmReportMore();
    void CmRecurringRun();
    void CmRecurringOrdersRun();
    void CmAutoStatementRun();
    void CmGenerateCustomerStatements();

    // --- Backup, restore, settings, start wizard and web access ---
    void CmBackup();
    void CmRestore();
    // Once per start: the older version's data, when the user takes it over.
    void OfferPriorVersionData();
    // The window shows the business again after its data was replaced.
    void ShowReplacedData();
    // Whether the folder holds at least 8 of a business's 14 list folders (any case).
    static bool RestoreVerify(const char* folder);
    // The part of path after the application's data folder; empty when it has none.
    // out holds kLFixedBufferSize bytes.
    static void GetRelativePathFromAppFolder(char* out, const char* path);
    // True when the sheet was confirmed.
    bool CmSettings(SETTINGS_PAGE page);
    void CmSettings() override;
    void OpenStartWizard();
    void TmWizard();
    void CmWebControlPanel();

    // --- Timers, notifications and handed-over commands ---
    void EvTimer(int id) override;
    // Notifications of the background service, already on the main thread.
    void EvEngineNotify(unsigned type, const void* data, unsigned long size) override;
    void EvQueuedNotifyData(unsigned type, const void* data, unsigned long length) override;
    void EvRunArguments(char** argv, int count) override;
    // Runs handed-over switches; answers 0 or -1 and writes at most 259 bytes of reply.
    int EvAPICommand(int argc, char** argv, char* reply) override;
    void UpdateItemSyncThread();
    // Stops the automated e-mail thread within the join limit.
    void StopAutomatedEmailThread();
    // Makes the open business's list facts in the background, after a stop of the one
    // that made another's.
    void StartListWarm();
    void UpdateInfoBar();
    void TmInfoBarShow();

    // --- Workflow diagram and explorer-bar content ---
    void AddBlockDiagram();
    // Without a saved size, the window grows to show the explorer bar and the whole diagram.
    void SizeToContentAtFirstStart();
    void UpdateBlockDiagramStatus();
    void UpdateExplorerBar();
    void UpdateTodo();

    // The open business.
    LProfile& GetProfile() { return profile; }

    // The one template-thumbnail thread of the program and the signal it sets when done.
    static LoadTemplatesPreviewThread templatesPreviewLoadThread;
    static LSignalObject soTemplatesPreviewGenerated;

protected:
    // --- Owned, in construction order ---
    // Made when started; a thread that does not stop in time is left running with it.
    std::unique_ptr<LAutomatedEmailThread> automatedEmailThread;
    LProfile profile;
    LExplorerBar explorerBar;
    LBlockDiagramPanel blockDiagram;
    // The blocks the status update dims, by table position; null until built.
    LBlockDiagramBlock* wideBlocks[kMainDialogDiagramBlocks] = {};
    LBlockDiagramBlock* narrowBlocks[kMainDialogDiagramBlocks] = {};
    // Made when the link-sync options switch it on.
    std::unique_ptr<ItemSyncThread> itemSyncThread;
    std::unique_ptr<LListWarmThread> listWarmThread;
    // Set once cloud sync reports its first pass done.
    LSignalObject soInitialSync;
    bool bStartWizard = true;
    // The client of the background service; the process's proxy while the window lives.
    MainEngineProxy mainEngineProxy;
    // Notices from the maker, shown in the info bar.
    LPushNotificationClient pushNotificationClient;
    // The tutorial-video link of the Help menu.
    LHelpLinks helpLinks;
};
