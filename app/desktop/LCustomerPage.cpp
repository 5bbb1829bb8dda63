/*
 * Fills the customer's main tab from the stored record, checks what was typed and saves it,
 * renaming the record when the name changed. InitDialog places the controls and loads a record
 * only when the shared key is not empty. The shared object carries key, version, sending method
 * and ship-to state; TakeShipping refreshes the ship-to part both when the tab is left and at the
 * start of CmOk. CmOk then goes through name, rename question, contact rules, save and rename, and
 * stops at the first step that refuses.
 */
#include "app/desktop/LCustomerPage.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LChangeRefProcess.h"
#include "app/data/LCustomer.h"
#include "app/data/LCustomerHelpers.h"
#include "app/data/LCustomerSheetRules.h"
#include "app/data/LProfile.h"
#include "app/desktop/LMailClientMessage.h"
#include "app/desktop/LRecordSheetSave.h"
#include "app/desktop/ProcessDialogs.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LFileStore.h"
#include "llib/gen/LWebPage.h"
#include "llib/net/LEmail.h"
#include "llib/qt/LAlert.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kBubbleError = 2;
constexpr int kBubbleInfo = 1;
constexpr int kInfoIconGap = 4;
constexpr double kEmailGapChars = 1.25;

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a field is added. A check that names no field shows its bubble at the name.
int ControlOf(LCustomerSheetField field) {
    switch (field) {
    case LCustomerSheetField::kAddress:
        return kIdCustomerAddress;
    case LCustomerSheetField::kFax:
        return kIdCustomerFax;
    case LCustomerSheetField::kEmail:
        return kIdCustomerEmail;
    case LCustomerSheetField::kName:
    case LCustomerSheetField::kNone:
        break;
    }
    return kIdCustomerName;
}

// The text is copied out because the local buffer ends with the call.
std::string Text(LMacWindow& window, int id) {
    LStringLongTemplate<char> text;
    window.GetText(id, text);
    return text.c_str();
}

std::string Field(const LRecord& record, const char* name) {
    LStringLongTemplate<char> text;
    record.GetString(name, "", text);
    return text.c_str();
}

// Handed to LCustomerCheckContacts as its address test, so OK and the send button judge an address
// by the same LEmail check.
bool ValidEmailAddress(const char* address) {
    return LEmail::ValidateAddress(address);
}

} // namespace

void LCustomerPage::InitDialog() {
    // Prompts.
    SetPrompts();
    // The bill-to address is the ship-to address unless the customer says otherwise.
    SetCheck(kIdCustomerUseForShipping, true);
    // The shared flag has to start equal to the box. Otherwise the first TakeShipping would take
    // the difference for a change by the operator and clear the ship-to address.
    m_shared.useForShipping = true;
    // Fine placement; the icon answers a click.
    PlaceControls();
    MouseClickRegionsInit(*this);
    AddMouseClickControl(kIdCustomerInfoIcon, kCmCustomerInfoBubble, 0);
    // A new customer, or an existing one.
    if (!m_shared.key[0]) {
        SetCheck(kIdCustomerActive, true);
        return;
    }
    ShowCustomer();
}

void LCustomerPage::SetPrompts() {
    TextPromptSet(kIdCustomerName, "例： 山田商事株式会社");
    TextPromptSet(kIdCustomerContact, "例： 山田 太郎");
    TextPromptSet(kIdCustomerContactFirst, "例： 山田様");
    EditPromptSet(kIdCustomerAddress, "住所を入力");
    TextPromptSet(kIdCustomerVRN, "例： T1234567890123");
    TextPromptSet(kIdCustomerPhone, "03 123 4567");
    TextPromptSet(kIdCustomerPhone2, "03 123 6789");
    TextPromptSet(kIdCustomerFax, "03 123 9876");
    TextPromptSet(kIdCustomerEmail, "例： taro@example.jp");
    TextPromptSet(kIdCustomerAdditionalInfo, "例： 法人番号 1234567890123");
}

void LCustomerPage::PlaceControls() {
    int x = 0, y = 0, w = 0, h = 0;
    // The icon right after the label's text.
    GetControlPixels(kIdCustomerInfoLabel, x, y, w, h);
    // The icon moves only sideways and keeps its own top and size; the gap is in pixels, not
    // characters.
    const int labelWidth = MeasureStaticTextWidthPixels(kIdCustomerInfoLabel);
    int iconX = 0, iconY = 0, iconW = 0, iconH = 0;
    GetControlPixels(kIdCustomerInfoIcon, iconX, iconY, iconW, iconH);
    MoveControlPixels(kIdCustomerInfoIcon, x + labelWidth + kInfoIconGap, iconY, iconW, iconH);
    // The send button sized to its text at the end of the field column, the e-mail field
    // ending a little before it.
    int fieldX = 0, fieldW = 0;
    GetControlPixels(kIdCustomerAddress, fieldX, y, fieldW, h);
    const int right = fieldX + fieldW;
    const int buttonWidth = MeasureButtonWidthPixels(kIdCustomerSendEmail);
    int buttonX = 0, buttonY = 0, buttonW = 0, buttonH = 0;
    GetControlPixels(kIdCustomerSendEmail, buttonX, buttonY, buttonW, buttonH);
    MoveControlPixels(kIdCustomerSendEmail, right - buttonWidth, buttonY, buttonWidth, buttonH);
    int emailX = 0, emailY = 0, emailW = 0, emailH = 0;
    GetControlPixels(kIdCustomerEmail, emailX, emailY, emailW, emailH);
    // With the field column ending at 400, a button 80 wide and characters of 8 pixels, the button
    // starts at 320 and the gap is 1.25 * 8 = 10, so the e-mail field ends at 310. Adding 0.5
    // rounds the gap to the nearest pixel.
    const int emailRight = right - buttonWidth - int(kEmailGapChars * fCharWidthPixels + 0.5f);
    // A button text wider than the room left gives the field width 0, not a negative one.
    MoveControlPixels(kIdCustomerEmail, emailX, emailY, std::max(emailRight - emailX, 0), emailH);
}

// When no record opens under the key, the fields stay as InitDialog left them.
void LCustomerPage::ShowCustomer() {
    LCustomer customer;
    if (!LFileStoreListBase(m_business.GetDataStore(), kLListCustomers, kLListKeyField)
             .Open(customer, m_shared.key))
        return;
    SetText(kIdCustomerName, m_shared.key);
    SetText(kIdCustomerContact, Field(customer, "Contact").c_str());
    SetText(kIdCustomerContactFirst, Field(customer, "ContactFirst").c_str());
    // Read only: the composed address is stored when the tab is saved.
    LStringLongTemplate<char> billTo, shipTo;
    LCustomerReadFullAddress(customer, "Address", "City", "State", "ZIPCode", "Country",
                             "FullAddress", billTo);
    SetText(kIdCustomerAddress, billTo);
    m_billTo = billTo.c_str();
    // A record without this field counts as having its own ship-to address, which is then read
    // below. The box ticked in InitDialog thus stands as a default only for a new customer.
    const bool useForShipping = customer.GetBool("UseForShipping", false);
    if (useForShipping) {
        m_shared.shipTo = m_billTo;
    } else {
        LCustomerReadFullAddress(customer, "ShippingAddress", "ShipCity", "ShipState",
                                 "ShipZIPCode", "ShipCountry", "FullShipAddress", shipTo);
        m_shared.shipTo = shipTo.c_str();
    }
    SetCheck(kIdCustomerUseForShipping, useForShipping);
    m_shared.useForShipping = useForShipping;
    SetText(kIdCustomerVRN, Field(customer, "CustomerVRN").c_str());
    SetText(kIdCustomerPhone, Field(customer, "Phone").c_str());
    SetText(kIdCustomerPhone2, Field(customer, "Phone2").c_str());
    SetText(kIdCustomerFax, Field(customer, "Fax").c_str());
    SetText(kIdCustomerEmail, Field(customer, "Email").c_str());
    SetText(kIdCustomerAdditionalInfo, Field(customer, "AdditionalInfo").c_str());
    // A record without the field counts as active.
    SetCheck(kIdCustomerActive, customer.GetBool("Active", true));
}

void LCustomerPage::Deactivate() {
    TakeShipping();
}

// The box and the address as the other tab should see them.
void LCustomerPage::TakeShipping() {
    const bool useForShipping = GetCheck(kIdCustomerUseForShipping);
    // Only a change of the box since the last call drops the ship-to address. Turning the box off
    // so removes the copied bill-to address, while a later call with the box still off leaves
    // shipTo alone. With the box on, the address is copied on each call, which picks up edits made
    // since.
    if (useForShipping != m_shared.useForShipping)
        m_shared.shipTo.clear();
    if (useForShipping)
        m_shared.shipTo = Text(*this, kIdCustomerAddress);
    m_shared.useForShipping = useForShipping;
}

void LCustomerPage::Command(int id, int detail) {
    switch (id) {
    case kIdCustomerSendEmail:
        CmSendEmail();
        return;
    // Sent by the click control that InitDialog registered for the icon.
    case kCmCustomerInfoBubble:
        BubbleTipShow(bubbleTip, kIdCustomerInfoIcon, kCustomerInfoBubble, kBubbleInfo);
        return;
    default:
        LPropertyPage::Command(id, detail);
    }
}

// Fills everything but the name, which CmOk has LCustomerReadName put into the same entry
// beforehand. Trimming comes last, so that the contact check and the save work on the same text.
void LCustomerPage::ReadEntry(LCustomerMainEntry& entry) {
    entry.contact = Text(*this, kIdCustomerContact);
    entry.contactFirst = Text(*this, kIdCustomerContactFirst);
    entry.address = Text(*this, kIdCustomerAddress);
    entry.vrn = Text(*this, kIdCustomerVRN);
    entry.phone = Text(*this, kIdCustomerPhone);
    entry.phone2 = Text(*this, kIdCustomerPhone2);
    entry.fax = Text(*this, kIdCustomerFax);
    entry.email = Text(*this, kIdCustomerEmail);
    entry.additionalInfo = Text(*this, kIdCustomerAdditionalInfo);
    entry.useForShipping = GetCheck(kIdCustomerUseForShipping);
    entry.active = GetCheck(kIdCustomerActive);
    LCustomerTrimEntry(entry);
}

// All questions and checks on the entry come before LCustomerSaveMain, so a bad name, a declined
// rename or a missing contact ends the call with the record not yet written.
bool LCustomerPage::CmOk() {
    // The other tab saves after this one and writes the ship-to address only when the
    // box is off as it stands now.
    TakeShipping();
    // The name.
    LCustomerMainEntry entry;
    LCustomerSheetCheck check =
        LCustomerReadName(m_business, Text(*this, kIdCustomerName).c_str(), entry.name);
    if (!check.Passed()) {
        Refuse(check);
        return false;
    }
    // A rename is confirmed first.
    if (LCustomerIsRename(m_shared.key, entry.name) &&
        !ConfirmRename(m_shared.key, entry.name.c_str()))
        return false;
    // The address, fax and e-mail against the other tab's sending method.
    ReadEntry(entry);
    check = LCustomerCheckContacts(entry, m_shared.method, ValidEmailAddress);
    if (!check.Passed()) {
        Refuse(check);
        return false;
    }
    // The record, then what names it, while it is as the sheet opened it.
    LRecordSheetSave save(m_business, kLListCustomers, m_shared.key, entry.name.c_str(),
                          m_shared.version, kCustomerKindName);
    if (!save.Allowed(hWindow))
        return false;
    std::string renamedFrom;
    check = LCustomerSaveMain(m_business, m_shared.key, entry, renamedFrom);
    if (!check.Passed()) {
        Refuse(check);
        return false;
    }
    // A non-empty renamedFrom means the record is still stored under that old name while the
    // shared key already holds the new one.
    const bool saved = renamedFrom.empty() || RenameRecordAndReferences(renamedFrom.c_str());
    // Done has to follow the rename, because a failed rename can put the old name back into the
    // shared key. It runs in that case too, since the entry itself was saved.
    save.Done(m_shared.key);
    return saved;
}

bool LCustomerPage::ConfirmRename(const char* oldName, const char* newName) {
    const std::string from = oldName, to = newName;
    const std::string text = "取引先名を「" + from + "」から「" + to +
                             "」に変更します。\n変換後は「" + from + "」の取引先情報が全て「" + to +
                             "」の取引先情報として記録されます。\n変換してもよろしいですか？";
    LAlertWithButtonTextAndCheckBox alert(hWindow, text.c_str(), kCustomerRenameCaption);
    alert.SetButtonText(1, kCustomerRenameContinue);
    alert.SetButtonText(2, "キャンセル");
    // Only button 1, the one to continue, counts as consent; CmOk treats any other result as a
    // refusal.
    return alert._Run() == 1;
}

bool LCustomerPage::RenameRecordAndReferences(const std::string& oldName) {
    LCustomerRename job(m_business, oldName.c_str(), m_shared.key);
    LProcessDialog<LCustomerRename> progress(kCustomerRenameProgress, job);
    progress.Open(hWindow);
    if (progress.result == kLProcessDone)
        return true;
    // The sheet goes on with the key the record has now.
    if (!job.bRecordRenamed)
        utf8strlcpy(m_shared.key, oldName.c_str(), kLFixedBufferSize);
    // The key is put right before either message, so both ways out leave it matching the record.
    // If A was to become B and the record was not renamed, the key is A again; if the record was
    // renamed and a later step failed, the key stays B.
    if (job.bNameTaken) {
        Refuse({LCustomerSheetField::kName, kLCustomerRenameTaken});
        return false;
    }
    LAlert alert(hWindow, job.FailureText(), kCustomerRenameCaption);
    alert.iStyle = kLAlertStyleWarning;
    alert._Run();
    return false;
}

// Works on the address as it stands in the field, saved or not. It is trimmed as for a save, so
// that stray spaces around it do not fail the check.
void LCustomerPage::CmSendEmail() {
    LCustomerMainEntry entry;
    entry.email = Text(*this, kIdCustomerEmail);
    LCustomerTrimEntry(entry);
    if (!LEmail::ValidateAddress(entry.email.c_str())) {
        BubbleTipShow(bubbleTip, kIdCustomerEmail, kCustomerEmailBubble, kBubbleError);
        return;
    }
    LMailClientOpenMessage(hWindow, entry.email.c_str(), "<title>", "<message>");
}

// A check can fail during OK while the other tab is in front, so this tab is selected before the
// bubble. selectTab takes an index, hence the search for this page; without a sheet the bubble is
// shown directly.
void LCustomerPage::Refuse(const LCustomerSheetCheck& check) {
    // A bubble shows only on the tab in front.
    if (pSheet && pSheet->SelectedPage() != this)
        for (size_t tab = 0; tab < pSheet->pages.GetSize(); ++tab)
            if (pSheet->pages[tab] == this)
                pSheet->pTabView->selectTab(int(tab));
    BubbleTipShow(bubbleTip, ControlOf(check.field), check.message.c_str(), kBubbleError);
}

void LCustomerPage::CmHelp() {
    LOpenHelpPage(hWindow, "customer");
}
