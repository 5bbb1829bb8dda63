#pragma once
// Small reusable dialogs: choosing a value from a list or typing one, and asking for
// one line of text. Both keep their answer in the caller's 260-byte buffer, written only
// when the user presses OK.

#include "llib/qt/LDialog.h"

#include <string>
#include <vector>

// The control ids of the two dialogs' layouts.
inline constexpr int kIdStockLabel = 101;
inline constexpr int kIdStockTextInput = 102;
inline constexpr int kIdStockPullDown = 103;
inline constexpr int kIdStockComboBox = 104;

class LComboBoxSelectDlg : public LDialog {
public:
    // result: in, the value to preselect; out, the chosen text (kLFixedBufferSize
    // bytes). Entries come from the history under historyKey, else from items (ended
    // by a null pointer), else from the owned list. A null label shows the caption; a
    // null help topic opens "index".
    void LComboBoxSelectInit(char* result, const char* historyKey, const char* const* items,
                             const char* caption, const char* label, bool editable,
                             const char* helpTopic);
    // The entries used when there is neither a history key nor an item array.
    void SetOwnedItems(std::vector<std::string> items) { ownedItems = std::move(items); }
    // True when closed with OK.
    bool Open(QWidget* parentView);

    void InitDialog() override;
    bool CmOk() override;
    void CmHelp() override;

    bool editable = false;
    char* result = nullptr;
    const char* historyKey = nullptr;
    const char* caption = nullptr;
    const char* label = nullptr;
    const char* helpTopic = nullptr;
    const char* const* items = nullptr;
    std::vector<std::string> ownedItems;

private:
    int ControlId() const { return editable ? kIdStockComboBox : kIdStockPullDown; }
};

class LTextEditDlg : public LDialog {
public:
    LTextEditDlg(char* result, const char* caption, const char* label, const char* helpTopic,
                 const char* prompt, const char* okText);

    void InitDialog() override;
    void EvWindowReady() override;
    bool CmOk() override;
    void CmHelp() override;
    using LDialog::LayoutControls;
    // Hides Help without a help topic and lays the table out over the whole client.
    virtual void LayoutControls(int width, int height);

    char* result;
    const char* caption;
    const char* label;
    const char* helpTopic;
    const char* prompt;
    const char* okText;
};

// Asks for one line of text into result (kLFixedBufferSize bytes, in and out). A null
// label shows the caption followed by ":", a null help topic hides Help, a null OK text
// keeps "OK". True when closed with OK.
bool LTextEdit(char* result, const char* caption, QWidget* parentView, const char* label = nullptr,
               const char* helpTopic = nullptr, const char* prompt = nullptr,
               const char* okText = nullptr);
