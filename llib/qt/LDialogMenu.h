#pragma once
// A dialog that offers a short list of large command links and answers the command of
// the one the user clicked: -1 when the user cancelled. Optionally with a "do not show
// again" check box and without a way to cancel.

#include "llib/qt/LDialog.h"
#include "llib/qt/LKeyHandler.h"

#include <QFont>

#include <cstdint>

// A table ends at the first row whose command is 0 or negative.
struct LDialogMenuItem {
    int32_t command;
    const char* caption;
    // May be null.
    const char* description;
};

inline constexpr int kIdDialogMenuHeading = 101;
inline constexpr int kIdDialogMenuText = 102;
inline constexpr int kIdDialogMenuCheckBox = 104;
// The link of item i has id kIdDialogMenuFirstLink + i.
inline constexpr int kIdDialogMenuFirstLink = 200;

class LDialogMenu : public LDialog {
public:
    // The texts and the items are not copied. text may be null or empty for none.
    LDialogMenu(QWidget* parentView, const char* caption, const char* heading, const char* text,
                const LDialogMenuItem* items, int defaultCommand, bool closable);

    // The user must pick an item: no Cancel button, and Escape and the close box do nothing.
    void NoCancel();
    using LDialog::Run;
    // The chosen item's command, or -1.
    int Run();

    void InitDialog() override;
    void Command(int id, int detail) override;
    bool CmOk() override;
    bool CmCancel() override;
    void LayoutControls(int x, int y, int w, int h) override;
    void DestroyDialog() override { m_keys.DestroyKeyHandler(); }

    QWidget* parentView;
    const char* caption;
    const char* heading;
    const char* text;
    // Character units; 0 for the default size.
    float width = 0;
    float height = 0;
    int itemCount = 0;
    const LDialogMenuItem* items;
    int chosenCommand = -1;
    int defaultCommand;
    QFont headingFont;
    bool bCancelAllowed = true;
    bool bShowCancel = true;
    bool bShowCheckBox = false;
    // In and out.
    bool bCheckBoxState = true;
    char checkBoxText[268] = "このダイアログを今後も表示する";
    bool bClosable;

private:
    // Return and Enter press the default link.
    class DefaultLinkKeys : public LKeyHandler {
    public:
        explicit DefaultLinkKeys(LDialogMenu& menu) : m_menu(menu) {}
        bool EvKeyDown(LKey key) override;

    private:
        LDialogMenu& m_menu;
    };

    void ReadCheckBox();
    void BuildLayoutTable(int linkGap);

    DefaultLinkKeys m_keys{*this};
    int m_defaultLink = kIdDialogMenuFirstLink;
};
