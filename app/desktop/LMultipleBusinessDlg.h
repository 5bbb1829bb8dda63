#pragma once
// The multiple-business dialog: lists the businesses by name, opens the chosen one (in
// its active currency), adds a business through the quick-start wizard and deletes one
// with its currency copies.

#include "llib/qt/LDialog.h"
#include "llib/qt/LListViewHandlers.h"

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
    LProfile& m_business;
};

// Runs the dialog over the view; true when a business was chosen (the business object is
// then on it).
bool LMultipleBusinessSelect(QWidget* parentView, LProfile& business);
