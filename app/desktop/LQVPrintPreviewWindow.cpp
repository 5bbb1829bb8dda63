/*
 * Offers and carries out the commands of a document preview, steered by a kind text and a record
 * key. InitDialog builds the menu, the page view and the tool bar, then hides or disables what the
 * kind, the draft state and the constructor's flags rule out. Command sends each id to a method
 * here or to a record-command helper, and leaves the rest to the base window. The record is opened
 * by its key whenever a step needs it, not held open. E-mail and fax end in virtual jobs supplied
 * by the typed subclass.
 */
#include "app/desktop/LQVPrintPreviewWindow.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LCompanyOptions.h"
#include "app/data/LCustomer.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LOptionRecord.h"
#include "app/desktop/LEmailPromptDlg.h"
#include "app/desktop/LFaxNumberDlg.h"
#include "app/desktop/LPreviewCompanyLogo.h"
#include "app/desktop/LSettingsSheet.h"
#include "app/desktop/MainDialog.h"
#include "app/net/LDocumentEmailTexts.h"
#include "app/net/LDocumentSend.h"
#include "app/net/LOutputPrinting.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LFileStore.h"
#include "llib/gen/LString.h"
#include "llib/gen/LUserSettings.h"
#include "llib/gen/LWebPage.h"
#include "llib/graphics/LPrintJob.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LMacWindowManager.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

namespace {

constexpr uint32_t kLKeyPageUp = 0x74000000u;
constexpr uint32_t kLKeyPageDown = 0x79000000u;
constexpr const char* kMenuCaption = "プレビュー(&P)";
constexpr const char* kSaveFolderKey = "SaveFolder";
constexpr const char* kEmailSubTitle = "プレビュー";
constexpr const char* kAttachmentSuffix = "のプレビュー ";
// Asks the main window to synchronise after the settings changed.
constexpr int kPreviewCmSettingsChanged = 5033;

// The menu, the tool bar and EvKeyDown share this table, so a shortcut added here reaches all
// three.
const LKeyToCommandMap LQVPreviewWindowKeyToCommandMapList[] = {
    {LKey(kLKeyCommand | 'P', false), kCmPreviewPrint},
    {LKey(kLKeyCommand | 'E', false), kCmPreviewEmail},
};

// Shared by the five editable kinds; ApplyDocumentState hides the buttons that do not suit the one
// shown. It has no fax button: these kinds offer fax through the menu.
const LToolBar::ToolBarItem kFullToolBar[] = {
    {0, kCmPreviewEdit, 373, "編集", "編集", "編集"},
    {6, 0, 0, "", "", ""},
    {0, kCmPreviewEmail, 343, "電子メール", "電子メール", "この文書を電子メールで送信"},
    {0, kCmPreviewPrint, 344, "印刷", "印刷", "この文書を印刷"},
    {0, kCmPreviewSaveAsPDF, 391, "PDF形式で保存", "PDF形式で保存", "PDFで保存"},
    {0, kCmPreviewSetAsRecurring, 392, "定期発行として設定", "定期発行として設定",
     "定期発行として設定"},
    {0, kCmPreviewApplyPayment, 388, "入金処理", "入金処理", "入金処理"},
    {0, kCmPreviewDelete, 372, "削除", "削除", "削除"},
    {6, 0, 0, "", "", ""},
    {0, kCmPreviewLogo, 387, "ロゴ画像を設定", "ロゴ画像を設定", "ロゴ画像を設定"},
    {0, kCmPreviewLayout, 390, "帳票のレイアウト", "帳票のレイアウト", "帳票のレイアウト"},
    {6, 0, 0, "", "", ""},
    {0, kCmPreviewPreviousPage, 317, "前へ", "前へ", "前のページをプレビュー"},
    {0, kCmPreviewNextPage, 318, "次へ", "次へ", "次のページをプレビュー"},
    {0, kCmFrameClose, 389, "閉じる", "閉じる", "画面を閉じる"},
};

const LToolBar::ToolBarItem kShortToolBar[] = {
    {0, kCmPreviewPrint, 344, "印刷", "印刷", "この文書を印刷"},
    {0, kCmPreviewEmail, 343, "電子メール", "電子メール", "この文書を電子メールで送信"},
    {0, kCmPreviewFax, 346, "Fax", "Fax", "この文書をFaxで送信"},
    {0, kCmPreviewPreviousPage, 317, "前へ", "前へ", "前のページをプレビュー"},
    {0, kCmPreviewNextPage, 318, "次へ", "次へ", "次のページをプレビュー"},
    {6, 0, 0, "", "", ""},
    {0, kCmFrameClose, 389, "閉じる", "閉じる", "画面を閉じる"},
};

// The menus as command lists, 0 for a separator; the logo-set forms leave 1006 out.
constexpr int kInvoiceMenu[] = {
    kCmPreviewEdit,      0, kCmPreviewEmail,          kCmPreviewPrint,        kCmPreviewFax,
    kCmPreviewSaveAsPDF, 0, kCmPreviewSetAsRecurring, kCmPreviewApplyPayment, 0,
    kCmPreviewDelete,    0, kCmPreviewLogo,           kCmPreviewLayout};
// Without the recurring and payment commands, in line with the buttons ApplyDocumentState hides
// for a quote.
constexpr int kQuoteMenu[] = {
    kCmPreviewEdit,   0, kCmPreviewEmail, kCmPreviewPrint, kCmPreviewFax, kCmPreviewSaveAsPDF, 0,
    kCmPreviewDelete, 0, kCmPreviewLogo,  kCmPreviewLayout};
// Keeps the recurring command but has no payment command, as ApplyDocumentState hides that button
// for orders.
constexpr int kOrderMenu[] = {kCmPreviewEdit,
                              0,
                              kCmPreviewEmail,
                              kCmPreviewPrint,
                              kCmPreviewFax,
                              kCmPreviewSaveAsPDF,
                              0,
                              kCmPreviewSetAsRecurring,
                              0,
                              kCmPreviewDelete,
                              0,
                              kCmPreviewLogo,
                              kCmPreviewLayout};
// Also the menu of the two recurring kinds: InstallMenu has lists of its own only for invoice,
// quote and order, so those two combine the full tool bar with this short menu.
constexpr int kShortMenu[] = {kCmPreviewPrint, kCmPreviewEmail, kCmPreviewFax};

// A separator's 0 does not get here, since InstallMenu gives it a null caption itself. A command
// added to a menu list needs a case here, or its item shows an empty caption.
const char* MenuCaption(int command) {
    switch (command) {
    case kCmPreviewEdit:
        return "編集";
    case kCmPreviewEmail:
        return "電子メール(&E)";
    case kCmPreviewPrint:
        return "印刷(&P)";
    case kCmPreviewFax:
        return "Fax(&F)";
    case kCmPreviewSaveAsPDF:
        return "PDFとして保存";
    case kCmPreviewSetAsRecurring:
        return "定期発行として設定";
    case kCmPreviewApplyPayment:
        return "入金処理";
    case kCmPreviewDelete:
        return "削除";
    case kCmPreviewLogo:
        return "ロゴ画像を設定";
    case kCmPreviewLayout:
        return "帳票のレイアウト...";
    default:
        return "";
    }
}

// The record commands the draft state hides.
constexpr int kRecordCommands[] = {kCmPreviewEdit, kCmPreviewSetAsRecurring, kCmPreviewApplyPayment,
                                   kCmPreviewDelete};

// A null key, as a report has, and an empty one both count as no record.
bool KeyIsSet(const char* key) {
    return key && key[0];
}

} // namespace

// Keeps the key as a pointer, not a copy, and it may be null. The kind is still empty at this
// point and has to be set before the window opens.
LQVPrintPreviewWindowBase::LQVPrintPreviewWindowBase(LProfile& business, LPrintFunction& function,
                                                     int paperSize, const char* key, bool noPrint,
                                                     bool noLayout, bool noEdit)
    : LPrintPreviewWindow(function, paperSize, noPrint), pProfile(business), pszKey(key),
      bNoLayout(noLayout), bNoEdit(noEdit) {}

void LQVPrintPreviewWindowBase::SetKind(const char* kind) {
    // The cut is made here, on a whole character; snprintf straight from kind could split a
    // multi-byte character at byte 259.
    const LStringShortTemplate<char> cut(kind ? kind : "");
    snprintf(szKind, sizeof szKind, "%s", cut.c_str());
}

// Compares exact bytes, so case matters: "Quote" matches the quote kind, while "quote" would match
// none and get the short bar and menu.
bool LQVPrintPreviewWindowBase::IsKind(const char* kind) const {
    return strcmp(szKind, kind) == 0;
}

bool LQVPrintPreviewWindowBase::IsEditableKind() const {
    return IsKind(kLPreviewKindInvoice) || IsKind(kLPreviewKindRecurringInvoice) ||
           IsKind(kLPreviewKindQuote) || IsKind(kLPreviewKindOrder) ||
           IsKind(kLPreviewKindRecurringOrder);
}

// Starts from the short list and replaces it for the three kinds that have their own. The commands
// go between a captioned -1 row and a closing -1 row. The invoice list has 14 entries, so
// m_menuItems ends up with 16 rows, or 15 when a logo is set and its command is skipped.
void LQVPrintPreviewWindowBase::InstallMenu(bool logoSet) {
    const int* commands = kShortMenu;
    size_t count = std::size(kShortMenu);
    if (IsKind(kLPreviewKindInvoice)) {
        commands = kInvoiceMenu;
        count = std::size(kInvoiceMenu);
    } else if (IsKind(kLPreviewKindQuote)) {
        commands = kQuoteMenu;
        count = std::size(kQuoteMenu);
    } else if (IsKind(kLPreviewKindOrder)) {
        commands = kOrderMenu;
        count = std::size(kOrderMenu);
    }
    m_menuItems.clear();
    m_menuItems.push_back({-1, kMenuCaption, 0});
    for (size_t i = 0; i < count; ++i) {
        if (commands[i] == kCmPreviewLogo && logoSet)
            continue;
        m_menuItems.push_back({commands[i], commands[i] ? MenuCaption(commands[i]) : nullptr, 0});
    }
    m_menuItems.push_back({-1, nullptr, 0});
    SetMenu(m_menuItems.data(), m_menuItems.size(), LQVPreviewWindowKeyToCommandMapList,
            std::size(LQVPreviewWindowKeyToCommandMapList));
}

void LQVPrintPreviewWindowBase::InstallToolBar(bool logoSet) {
    SetToolBarName(bNoPrint ? kLPrintPreviewToolBarWithoutPrint : kLPrintPreviewToolBarWithPrint);
    if (IsEditableKind()) {
        SetToolBar(*this, kFullToolBar, std::size(kFullToolBar),
                   LQVPreviewWindowKeyToCommandMapList,
                   std::size(LQVPreviewWindowKeyToCommandMapList));
        // The same rule as in the menu: the logo command is offered only while no logo is set. The
        // short bar has no such button to hide.
        if (logoSet)
            HideToolBarItem(kCmPreviewLogo, true);
    } else {
        SetToolBar(*this, kShortToolBar, std::size(kShortToolBar),
                   LQVPreviewWindowKeyToCommandMapList,
                   std::size(LQVPreviewWindowKeyToCommandMapList));
    }
}

// Keeps the button and the menu item of a command in step. It is also called for commands the
// current bar or menu does not list, such as the layout command on a window with the short bar.
void LQVPrintPreviewWindowBase::EnablePreviewCommand(int id, bool enable) {
    EnableToolBarItem(id, enable);
    windowMenu.EnableMenuItem(id, enable);
}

bool LQVPrintPreviewWindowBase::HasMenuItem(int command) const {
    return windowMenu.HasMenuItem(command);
}

bool LQVPrintPreviewWindowBase::IsMenuItemEnabled(int command) const {
    return windowMenu.IsMenuItemEnabled(command);
}

// Runs at set-up and again after the payment command, because a payment just applied can change
// the answer.
void LQVPrintPreviewWindowBase::EnableApplyPayment() {
    if (KeyIsSet(pszKey))
        LPreviewEnableApplyPayment(*this, pProfile, pszKey);
}

// Works on bars that are already installed, so it has to run after them. The draft flag starts
// false and stays so when there is no key or the record does not open; such a document is treated
// as recorded. The draft state of a recurring invoice is not looked up at all.
void LQVPrintPreviewWindowBase::ApplyDocumentState() {
    bool draft = false;
    const bool order = IsKind(kLPreviewKindOrder) || IsKind(kLPreviewKindRecurringOrder);
    if (IsEditableKind() && KeyIsSet(pszKey)) {
        if (IsKind(kLPreviewKindQuote)) {
            HideToolBarItem(kCmPreviewSetAsRecurring, true);
            LQuote quote;
            if (LQuoteOpen(pProfile, quote, pszKey))
                draft = quote.IsDraft();
        } else if (order) {
            LOrder document;
            if (LOrderOpen(pProfile, document, pszKey))
                draft = document.IsDraft();
        }
    }
    // Quotes and orders share the full bar with invoices, so the payment button has to be taken
    // away, with or without a key.
    if (IsKind(kLPreviewKindQuote) || order)
        HideToolBarItem(kCmPreviewApplyPayment, true);
    ArmFirstPage();
    EnableControls();
    if (bNoPrint)
        HideToolBarItem(kCmPreviewPrint, true);
    // Paging needs a second page: with one page both buttons go, with two they stay.
    if (GetPageCount() < 2) {
        HideToolBarItem(kCmPreviewNextPage, true);
        HideToolBarItem(kCmPreviewPreviousPage, true);
    }
    if (KeyIsSet(pszKey) && IsKind(kLPreviewKindInvoice)) {
        LInvoice invoice;
        if (LInvoiceOpen(pProfile, invoice, pszKey))
            draft = invoice.IsDraft();
    }
    if (draft)
        for (int command : kRecordCommands) {
            HideToolBarItem(command, true);
            windowMenu.EnableMenuItem(command, false);
        }
    // Only the button needs hiding: a recurring invoice has the short menu, which holds no payment
    // command.
    if (IsKind(kLPreviewKindRecurringInvoice))
        HideToolBarItem(kCmPreviewApplyPayment, true);
    EnablePreviewCommand(kCmPreviewLayout, !bNoLayout);
    EnablePreviewCommand(kCmPreviewEdit, !bNoEdit);
    // A draft takes no payment: its menu item stays disabled.
    if (!draft)
        EnableApplyPayment();
}

void LQVPrintPreviewWindowBase::InitDialog() {
    InitBars();
    LCompanyOptions company;
    LOptionRecordOpen(pProfile, company);
    // Read once and handed to both the menu and the tool bar, so they agree on whether to offer
    // the logo command.
    const bool logoSet = LOptionGetBool(company, kLCompanyOptionsRecord, "LogoImage");
    // A window that must not print gets no menu at all, so its commands come from the tool bar and
    // the keys alone.
    if (!bNoPrint)
        InstallMenu(logoSet);
    CreatePageView();
    InstallToolBar(logoSet);
    // Comes last because it hides buttons and switches menu items that the calls above put in
    // place.
    ApplyDocumentState();
}

void LQVPrintPreviewWindowBase::DestroyDialog() {
    LPrintPreviewWindow::DestroyDialog();
    // Stored under one name for all kinds, the same name the opener passes to Open, so every
    // document preview shares one remembered size.
    WindowSizeSettingsStore(kLPrintPreviewWindowName);
}

// The recorded pages do not show a new logo, payment or layout by themselves, so the commands that
// change these call this afterwards.
void LQVPrintPreviewWindowBase::RefreshPage() {
    RecordPagesAgain();
}

void LQVPrintPreviewWindowBase::CmPrintDocument() {
    // Hiding the button is not enough, because the print shortcut still maps to this command in
    // EvKeyDown.
    if (bNoPrint)
        return;
    // The PDF route can be chosen at two points: here, before anything is printed, or by
    // LOutputPrintAfter once the outcome of a print is known. Both are told whether this document
    // can be saved as a PDF.
    LPrintRoute route = LOutputPrintRoute(hWindow, CanSaveAsPDF());
    if (route == LPrintRoute::kPrint) {
        LPrintOutcome outcome;
        const bool printed = CmPrint(&outcome);
        // Once true it stays true: a successful print followed by a failed one still counts as
        // printed. Saving a PDF does not set it.
        bPrinted = bPrinted || printed;
        route = LOutputPrintAfter(hWindow, printed, outcome, CanSaveAsPDF());
    }
    if (route == LPrintRoute::kSavePDF)
        CmSaveAsPDF();
}

// Returns out itself so that the call can stand inside a condition. The buffer is emptied first,
// so a missing key, a record that does not open or a kind without a branch, such as a report,
// gives an empty text. The caller supplies the buffer, kLFixedBufferSize bytes in CmEmail.
const char* LQVPrintPreviewWindowBase::CustomerKey(char* out) const {
    out[0] = 0;
    if (!KeyIsSet(pszKey))
        return out;
    if (IsKind(kLPreviewKindInvoice) || IsKind(kLPreviewKindRecurringInvoice)) {
        LInvoice document;
        if (LInvoiceOpen(pProfile, document, pszKey))
            document.GetString("Customer", "", out);
    } else if (IsKind(kLPreviewKindOrder) || IsKind(kLPreviewKindRecurringOrder)) {
        LOrder document;
        if (LOrderOpen(pProfile, document, pszKey))
            document.GetString("Customer", "", out);
    } else if (IsKind(kLPreviewKindQuote)) {
        LQuote document;
        if (LQuoteOpen(pProfile, document, pszKey))
            document.GetString("Customer", "", out);
    } else if (IsKind(kLPreviewKindCreditNote)) {
        LCreditNote document;
        if (LCreditNoteOpen(pProfile, document, pszKey))
            document.GetString("Customer", "", out);
    }
    return out;
}

void LQVPrintPreviewWindowBase::CmEmail() {
    char customerKey[kLFixedBufferSize];
    char address[kLFixedBufferSize] = {};
    LRecord customer;
    // Each test guards the next: without a customer key there is no lookup, and without a record
    // no address is read. In both cases the prompt opens with an empty address and no alert; only
    // an address that does not fit brings up the alert.
    if (CustomerKey(customerKey)[0] &&
        LFileStoreListBase(pProfile.GetDataStore(), kLListCustomers, kLListKeyField)
            .Open(customer, customerKey) &&
        !LCustomerGetEmail(customer, address)) {
        // Never cut: the box starts empty, and the user is told why.
        LAlert alert(hWindow, kLCustomerEmailTooLongText, kLCustomerEmailTooLongCaption);
        alert._Run();
    }
    // The customer record stays as it is, whatever the box says.
    bool remember = false;
    LStringLongTemplate<char> comment;
    // The prompt receives the address found above as its starting text and returns the one to send
    // to in the same buffer. A false answer ends the command without a message.
    if (!LPromptEmailAddress(hWindow, address, remember, comment, ""))
        return;
    char subject[kLFixedBufferSize] = {};
    LStringLongTemplate<char> message;
    LReportEmailSubjectAndMessage(pProfile, szKind, kEmailSubTitle, comment.c_str(), subject,
                                  message);
    // "%sのプレビュー " with the kind, cut at 259 bytes on a whole character.
    const std::string name = std::string(szKind) + kAttachmentSuffix;
    // For the kind "Quote" the name is "Quoteのプレビュー ", with the space at the end.
    const LStringShortTemplate<char> attachment(name.c_str());
    // Any result other than kLProcessDone leads to the alert below.
    if (RunEmailJob(address, subject, message.c_str(), attachment.c_str()) == kLProcessDone)
        return;
    LAlert alert(hWindow,
                 "電子メールの送信中にエラーが発生しました。メールの設定が正しく行われているか、"
                 "確認してください。",
                 "電子メールの送信に失敗しました");
    alert.iStyle = kLAlertStyleCritical;
    alert._Run();
}

// Unlike CmEmail it looks up no customer, so the number box starts empty. A false answer from the
// prompt ends the command quietly, and any job result but kLProcessDone shows the alert.
void LQVPrintPreviewWindowBase::CmFax() {
    char number[kLFixedBufferSize] = {};
    bool remember = false;
    if (!LPromptFaxNumber(hWindow, number, remember, nullptr))
        return;
    if (RunFaxJob(number) == kLProcessDone)
        return;
    LAlert alert(hWindow,
                 "Faxの送信中にエラーが発生しました。Faxの設定が正しく行われているか、確認して"
                 "ください。",
                 "Fax送信に失敗しました");
    alert.iStyle = kLAlertStyleCritical;
    alert._Run();
}

// The kinds listed are the ones CmSaveAsPDF has a save function for, so the two must be changed
// together. A key is needed because those functions load the record by it.
bool LQVPrintPreviewWindowBase::CanSaveAsPDF() const {
    return KeyIsSet(pszKey) &&
           (IsKind(kLPreviewKindInvoice) || IsKind(kLPreviewKindRecurringInvoice) ||
            IsKind(kLPreviewKindOrder) || IsKind(kLPreviewKindRecurringOrder) ||
            IsKind(kLPreviewKindQuote));
}

void LQVPrintPreviewWindowBase::CmSaveAsPDF() {
    if (!KeyIsSet(pszKey))
        return;
    char documents[kLFixedBufferSize], folder[kLFixedBufferSize];
    LFile::GetUserDocumentsFolder(documents);
    // The folder is remembered per kind text, so invoices and quotes can each have their own.
    // Until one has been stored, the user's documents folder is the default.
    LUserSettingGetString(szKind, kSaveFolderKey, documents, folder);
    // Stays false for a kind without a branch below, so nothing is saved and the remembered folder
    // is left alone.
    bool saved = false;
    if (IsKind(kLPreviewKindInvoice) || IsKind(kLPreviewKindRecurringInvoice))
        saved = LInvoiceSaveToPDF(pProfile, pszKey, hWindow, folder);
    else if (IsKind(kLPreviewKindOrder) || IsKind(kLPreviewKindRecurringOrder))
        saved = LOrderSaveToPDF(pProfile, pszKey, hWindow, folder);
    else if (IsKind(kLPreviewKindQuote))
        saved = LQuoteSaveToPDF(pProfile, pszKey, hWindow, folder);
    // Only a successful save updates the remembered folder; a failed one leaves the earlier choice
    // in place.
    if (saved)
        LUserSettingSetString(szKind, kSaveFolderKey, folder);
}

void LQVPrintPreviewWindowBase::CmBrowseLogo() {
    LPreviewBrowseCompanyLogo(*this, pProfile);
}

void LQVPrintPreviewWindowBase::CmInvoiceLayout() {
    QWidget* parent = GetParentHandle(hWindow);
    LMacWindow* parentWindow = parent ? LMacWindow::FromWidget(parent) : nullptr;
    OpenSettingsDialog(pProfile, hWindow, kSettingsPageInvoiceTemplate,
                       dynamic_cast<MainDialog*>(parentWindow));
    // The profile is reloaded before the pages are recorded again, or they would be drawn from the
    // old settings. All three steps run however the settings dialog was closed, as its result is
    // not looked at.
    pProfile.Reload();
    RefreshPage();
    PostParentCommand(kPreviewCmSettingsChanged);
}

// The edit, recurring, payment and delete helpers get this window as their host, through which
// they can refresh the pages, switch commands or close the preview. Commands without a case, such
// as paging, go to the base window.
void LQVPrintPreviewWindowBase::Command(int id, int detail) {
    switch (id) {
    case kCmPreviewPrint:
        CmPrintDocument();
        break;
    case kCmPreviewEmail:
        CmEmail();
        break;
    case kCmPreviewFax:
        CmFax();
        break;
    case kCmPreviewLogo:
        CmBrowseLogo();
        // Runs whether or not a logo was chosen, since CmBrowseLogo reports nothing back.
        RefreshPage();
        break;
    case kCmPreviewEdit:
        LPreviewCmEdit(*this, pProfile, szKind, pszKey);
        break;
    case kCmPreviewSaveAsPDF:
        CmSaveAsPDF();
        break;
    case kCmPreviewSetAsRecurring:
        LPreviewCmSetAsRecurring(*this, pProfile, szKind, pszKey);
        break;
    case kCmPreviewApplyPayment:
        LPreviewCmApplyPayment(*this, pProfile, szKind, pszKey);
        RefreshPage();
        // Follows the refresh so that the button and the menu item match the invoice's state after
        // the payment.
        EnableApplyPayment();
        break;
    case kCmPreviewDelete:
        LPreviewCmDelete(*this, pProfile, szKind, pszKey);
        break;
    case kCmPreviewLayout:
        CmInvoiceLayout();
        break;
    default:
        LPrintPreviewWindow::Command(id, detail);
        break;
    }
}

void LQVPrintPreviewWindowBase::CmHelp() {
    LOpenHelpPage(hWindow, "printpreviewspecial");
}

// The shared shortcut table is tried first, then the closing keys, then paging. True means the key
// was used up here; false is returned for any other key.
bool LQVPrintPreviewWindowBase::EvKeyDown(LKey key) {
    if (LKeyHandler::MapKeyToCommand(*this, key, LQVPreviewWindowKeyToCommandMapList,
                                     std::size(LQVPreviewWindowKeyToCommandMapList)))
        return true;
    if (key == LKey(kLKeyEscape, false) || key == LKey(kLKeyCommand | 'W', false)) {
        CloseWindow();
        return true;
    }
    // Paging keys as in every print preview.
    if (key == LKey(kLKeyPageUp, false) || key == LKey(kLKeyPageDown, false)) {
        // Sent as a command, so the keys take the same path as the paging buttons.
        SendCommand(key == LKey(kLKeyPageUp, false) ? kCmPreviewPreviousPage : kCmPreviewNextPage);
        return true;
    }
    return false;
}
