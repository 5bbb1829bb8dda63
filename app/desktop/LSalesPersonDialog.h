#pragma once
// The salesperson dialog: adds a salesperson or renames one. A rename, and a rename to the
// same name, rewrites every document and customer that names the old one under a
// progress window.

#include "app/data/LSalesPersons.h"
#include "llib/qt/LDialog.h"

class LProfile;
class QWidget;

inline constexpr int kIdSalesPersonGroup = 101;
inline constexpr int kIdSalesPersonName = 102;
inline constexpr int kIdSalesPersonNameLabel = 103;

inline constexpr const char* kSalesPersonChangeRefCaption =
    "この営業担当者の関連項目を変更しています";

class LSalesPersonDialog : public LDialog {
public:
    // name holds kLFixedBufferSize bytes: empty for a new salesperson, else the one to edit.
    LSalesPersonDialog(LProfile& business, char* name);

    void InitDialog() override;
    void EnableControls() override;
    bool CmOk() override;
    void CmHelp() override;

private:
    bool ConfirmRename(const char* newName);
    void Refuse(const char* text);

    LProfile& m_business;
    char* m_name;
};

// Runs the dialog modally: true when it closed with OK, having saved; name then holds the
// salesperson's name as saved.
bool LOpenSalesPersonDialog(QWidget* parent, LProfile& business, char* name);

// Rewrites what names oldName to newName (empty: delete) under the progress window; with
// renameRecord the salesperson's record takes the new name first, in the same operation.
LSalesPersonSaveResult LSalesPersonRunChangeRef(QWidget* parent, LProfile& business,
                                                const char* oldName, const char* newName,
                                                bool renameRecord = false);
// The message of a failed rename or deletion.
inline constexpr const char* kSalesPersonChangeRefFailedText =
    "営業担当者名を変更できませんでした。もう一度お試しください。";
inline constexpr const char* kSalesPersonChangeRefUnfinishedText =
    "営業担当者名を変更しましたが、全てのデータを変更できませんでした。残りは次回この事業所を"
    "開いたときに変更されます。";
