#pragma once
// The customer group list: one row per group record. The user adds, renames and deletes
// groups (a rename may move the group's customers along) and finds one; opened as a
// selector it hands back the name of the group chosen.

#include "app/desktop/LListWindowBase.h"

#include <string>

class QWidget;

class LCustomerGroupListWindow : public LListWindowBase {
public:
    LCustomerGroupListWindow(LProfile& business, bool selectMode);

    // Opens the window over the parent view; returns when it has closed.
    void Open(QWidget* parentView);

    void InitDialog() override;
    void CmHelp() override;

protected:
    const LListWindowTables& Tables() const override;
    LListWindowShape Shape() const override;
    std::string AddRows() override;
    std::string SelectionLine() override { return std::string(); }
    void EnableCommands() override;

private:
    // Asks for a group name into name (kLFixedBufferSize bytes, in and out) until it is one
    // the store can take, trimmed; false when the user gave up.
    bool AskName(char* name);
    void CmNew() override;
    void CmEdit() override;
    void CmDelete() override;
    void CmContextMenu() override;
};
