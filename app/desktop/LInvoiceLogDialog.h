#pragma once
// The log dialog of an invoice: its send and print history ("InvLog") read-only, printed
// on paper ("印刷", which leaves the dialog open) or saved as a text file ("保存"). It never
// changes the invoice; only "閉じる" closes it.

#include "llib/gen/LString.h"
#include "llib/qt/LDialog.h"

class LProfile;
class QWidget;

// Control ids of the dialog's layout.
inline constexpr int kIdInvoiceLogText = 102;
inline constexpr int kIdInvoiceLogSave = 103;

inline constexpr const char* kInvoiceLogSaveTitle = "履歴ファイルに保存";
inline constexpr const char* kInvoiceLogSaveFailed = "履歴ファイル「%s」を保存できませんでした。";
inline constexpr const char* kInvoiceLogSaveFailedCaption = "保存できません";
// The day log's lines of a printout of the log.
inline constexpr const char* kInvoiceLogPrinted = "請求書%sの記録履歴を印刷しました。";
inline constexpr const char* kInvoiceLogNotPrinted = "請求書%sの記録履歴は印刷されませんでした。";

class LInvoiceLogDialog : public LDialog {
public:
    // The key is kept as a pointer and must outlive the dialog.
    LInvoiceLogDialog(LProfile& business, const char* invoiceKey);

    void InitDialog() override;
    void EvWindowReady() override;
    bool CmOk() override;
    void Command(int id, int detail) override;
    void CmHelp() override;

private:
    void PlaceButtonRow();
    void CmSaveAs();

    LProfile& m_business;
    const char* m_invoiceKey;
    LStringLongTemplate<char> m_log;
};

// Runs the log dialog of the invoice over the parent view. False: it only closes through
// "閉じる" and records nothing.
bool LOpenInvoiceLog(QWidget* parentView, LProfile& business, const char* invoiceKey);
