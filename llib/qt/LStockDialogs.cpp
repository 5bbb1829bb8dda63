/*
 * Runs two small dialogs, one to pick or type a value from a list and one to edit a single line of
 * text. In both, InitDialog fills the controls from the stored arguments and CmOk copies the
 * answer into the caller's buffer. That buffer also supplies the starting value, so it must hold a
 * terminated string or be null. The arguments are kept as pointers, so what they point to must
 * outlast the dialog.
 */
#include "llib/qt/LStockDialogs.h"

#include "llib/gen/LWebPage.h"
#include "llib/qt/DlgGendlgCOMBOBOXSELECT.h"
#include "llib/qt/DlgGendlgTEXTEDIT.h"

// --- Choosing or typing a value ---

void LComboBoxSelectDlg::LComboBoxSelectInit(char* resultBuffer, const char* key,
                                             const char* const* itemArray, const char* text,
                                             const char* labelText, bool isEditable,
                                             const char* topic) {
    result = resultBuffer;
    historyKey = key;
    items = itemArray;
    caption = text;
    label = labelText;
    editable = isEditable;
    helpTopic = topic;
}

bool LComboBoxSelectDlg::Open(QWidget* parentView) {
    OpenGenData gen(kDlgGendlgCOMBOBOXSELECTCaption, kDlgGendlgCOMBOBOXSELECTWidth,
                    kDlgGendlgCOMBOBOXSELECTHeight, DlgGendlgCOMBOBOXSELECT<LDialog>, false);
    return LDialog::Open(parentView, gen);
}

void LComboBoxSelectDlg::InitDialog() {
    if (caption)
        SetCaption(caption);
    // The label falls back to the caption, then to an empty text.
    SetStaticText(kIdStockLabel, label ? label : caption ? caption : "");
    const int id = ControlId();
    // A history key takes precedence: the item lists are not read when one is given. Editable
    // dialogs use the CB calls throughout and the others the PDL calls, so both branches must
    // change together.
    if (historyKey) {
        if (editable)
            CBAutoFill(id, historyKey);
        else
            PDLAutoFill(id, historyKey);
    } else {
        // Declared outside the if below because list may point into it during the loop. Its
        // entries point into the strings of ownedItems, and the closing null gives it the same
        // form as a caller's array.
        std::vector<const char*> owned;
        const char* const* list = items;
        if (!list) {
            for (const std::string& item : ownedItems)
                owned.push_back(item.c_str());
            owned.push_back(nullptr);
            list = owned.data();
        }
        // Only a null pointer ends the list; an empty string is added as an item.
        for (const char* const* item = list; *item; ++item) {
            if (editable)
                CBAddString(id, *item);
            else
                PDLAddString(id, *item);
        }
    }
    // Comes after the filling, because the starting value is looked up among the entries. An empty
    // or null result leaves the selection as the filling left it.
    if (result && result[0]) {
        if (editable)
            CBSetCurSel(id, CBFindString(id, result));
        else
            PDLSetCurSel(id, PDLFindString(id, result));
    }
    ShowControl(kIdStockComboBox, editable);
    ShowControl(kIdStockPullDown, !editable);
}

bool LComboBoxSelectDlg::CmOk() {
    // The history and the buffer are served independently, so a dialog may have either, both or
    // neither.
    const int id = ControlId();
    if (historyKey) {
        if (editable)
            CBAutoGet(id, historyKey);
        else
            PDLAutoGet(id, historyKey);
    }
    if (result) {
        if (editable)
            CBGetText(id, result);
        else
            PDLGetText(id, result);
    }
    return true;
}

void LComboBoxSelectDlg::CmHelp() {
    // Without a topic this dialog opens the index page, whereas LTextEditDlg opens nothing.
    LOpenHelpPage(hWindow, helpTopic ? helpTopic : "index");
}

// --- One line of text ---

LTextEditDlg::LTextEditDlg(char* resultBuffer, const char* captionText, const char* labelText,
                           const char* topic, const char* promptText, const char* ok)
    : result(resultBuffer), caption(captionText), label(labelText), helpTopic(topic),
      prompt(promptText), okText(ok) {}

void LTextEditDlg::InitDialog() {
    const char* title = caption ? caption : "";
    SetCaption(title);
    // Without a label the title gets a colon, so "Name" becomes "Name:". The string is a local so
    // that its characters last through the call below.
    const std::string ownLabel = label ? std::string(label) : std::string(title) + ":";
    SetStaticText(kIdStockLabel, ownLabel.c_str());
    if (prompt)
        TextPromptSet(kIdStockTextInput, prompt);
    SetText(kIdStockTextInput, result ? result : "");
    SetTextSelectionAll(kIdStockTextInput);
    if (okText)
        SetButtonText(kCmOk, okText);

    auto& w = layoutWindow;
    const float cw = fCharWidthPixels, ch = fCharHeightPixels;
    // The inner table holds the label and the input row and is closed before the buttons are added
    // beneath it. Both tables must be complete before LayoutControls places anything.
    LGUILayoutTable* inner = StartFramedLayoutTable();
    inner->AddRowControl(kIdStockLabel,
                         LGUILayoutAttributes(LLayoutCharsToPixels(cw, 5),
                                              LLayoutCharsToPixels(ch, 1), 100, 0, 0, 1));
    inner->AddVSpaceRowStandard();
    inner->AddRowControl(kIdStockTextInput,
                         LGUILayoutAttributes(LLayoutCharsToPixels(cw, 5),
                                              LLayoutCharsToPixels(ch, 1.23), 100, 0, 1, 1));
    inner->AddVSpaceRowStandard();
    inner->EndTable(w);
    layoutTable.AddOkCancelHelp(true, true, true);
    layoutTable.EndTable(w);

    CenterToParent();
    int width = 0, height = 0;
    GetClientSize(width, height);
    LayoutControls(width, height);
}

void LTextEditDlg::EvWindowReady() {
    SetFocus(kIdStockTextInput);
    // Selects the text again once the field has the focus, so that typing replaces the old value.
    SetTextSelectionAll(kIdStockTextInput);
}

void LTextEditDlg::LayoutControls(int width, int height) {
    // Help has to be hidden after each layout; hiding it once in InitDialog would not last.
    LayoutControls(0, 0, width, height);
    // After the table: its button row shows what it places.
    if (!helpTopic)
        ShowControl(kCmHelp, false);
}

bool LTextEditDlg::CmOk() {
    if (result)
        GetText(kIdStockTextInput, result, kLFixedBufferSize);
    return true;
}

void LTextEditDlg::CmHelp() {
    if (helpTopic)
        LOpenHelpPage(hWindow, helpTopic);
}

// The dialog lives only for this call, so the arguments need to stay valid just until it returns.
bool LTextEdit(char* result, const char* caption, QWidget* parentView, const char* label,
               const char* helpTopic, const char* prompt, const char* okText) {
    LTextEditDlg dialog(result, caption, label, helpTopic, prompt, okText);
    LDialog::OpenGenData gen(kDlgGendlgTEXTEDITCaption, kDlgGendlgTEXTEDITWidth,
                             kDlgGendlgTEXTEDITHeight, DlgGendlgTEXTEDIT<LDialog>, false);
    return dialog.Open(parentView, gen);
}
