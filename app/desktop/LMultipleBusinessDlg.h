#pragma once
// The multiple-business dialog: lists the businesses by name, opens the chosen one (in
// its active currency), adds a business through the quick-start wizard and deletes one
// with its currency copies. Rows stand for folders: opening and deleting never look a
// business up by its name.

#include "llib/qt/LDialog.h"
#include "llib/qt/LListViewHandlers.h"

#include <string>
#include <vector>

class LProfile;
class QWidget;

inline constexpr int kIdMultiBusinessList = 103;
inline constexpr int kIdMultiBusinessAdd = 106;
inline constexpr int kIdMultiBusinessDelete = 107;

class LMultipleBusinessDlg : public LDialog, public LListViewSorter {
public:
    explicit LMultipleBusinessDlg(LProfile& business);
    ~LMultipleBusinessDlg() override;

    void InitDialog() override;
    void InitList();
    void DestroyDialog() override;
    bool CmOk() override;
    void CmAdd();
    void CmDelete();
    void CmHelp() override;
    void Command(int id, int detail) override;
    void EnableControls() override;

private:
    // The folder of the selected row; empty when none is selected.
    std::string SelectedFolder();

    LProfile& m_business;
    // The listed folders; each row holds the index of its own.
    std::vector<std::string> m_folders;
};

// Runs the dialog over the view; true when a business was chosen (the business object is
// then on it).
bool LMultipleBusinessSelect(QWidget* parentView, LProfile& business);
