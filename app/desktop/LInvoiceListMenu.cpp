// The invoice list's context menu: what it offers depends on the mode and the selection,
// each item showing the shortcut its command has in the mode's key map.
#include "app/desktop/LInvoiceJobs.h"
#include "app/desktop/LInvoiceListTables.h"
#include "app/desktop/LInvoiceListWindow.h"
#include "llib/qt/LCocoaMenu.h"

#include <QCursor>

#include <initializer_list>

namespace {

struct MenuRow {
    int command;
    const char* caption;
};

// Each of the three tables must hold exactly five rows, because the submenu loop counts to 5
// through a plain pointer that carries no size.
const MenuRow kPackingSlipRows[] = {{1050, "梱包明細書のプレビューを表示"},
                                    {1051, "梱包明細書を印刷(&P)"},
                                    {1052, "梱包明細書をメールで送信(&E)"},
                                    {1053, "梱包明細書をFaxで送信(&F)"},
                                    {1054, "PDFとして保存"}};
// Listed in display order, not id order: 2052 stands last so that saving as PDF closes this
// submenu as it does the other two.
const MenuRow kDeliveryRows[] = {{2050, "納品書をプレビュー"},
                                 {2051, "納品書を印刷"},
                                 {2053, "納品書を電子メール送信"},
                                 {2054, "納品書をFax送信"},
                                 {2052, "PDFとして保存"}};
const MenuRow kShipLabelRows[] = {{1060, "出荷ラベルをプレビュー"},
                                  {1061, "出荷ラベルを印刷(&P)"},
                                  {1062, "出荷ラベルをメールで送信(&E)"},
                                  {1063, "出荷ラベルをFaxで送信(&F)"},
                                  {1064, "PDFとして保存"}};

} // namespace

// Builds the menu anew on each call. Select mode offers only choosing and finding; otherwise the
// number of selected rows decides which items are added, and a later step greys those that do not
// fit the selection.
void LInvoiceListWindow::CmContextMenu() {
    const LListWindowTables& tables = Tables();
    LPopupMenu menu;
    menu.Create(this, "");
    // Takes the target menu as a parameter because the submenus get their items through it too.
    auto add = [&](LCocoaMenu& to, int command, const char* caption) {
        to.AppendMenuItemWithShortcut(command, caption,
                                      LQVMapCommandToKey(command, tables.keys, tables.keyCount));
    };
    const int selected = LVGetSelCount(kLInvoiceListView);
    const bool one = selected == 1;
    const bool rows = LVGetCount(kLInvoiceListView) > 0;

    if (IsSelectMode()) {
        add(menu, kLListCmChoose, "請求書を選択");
        menu.EnableMenuItem(kLListCmChoose, one);
        menu.AppendMenuSeparator();
    } else {
        add(menu, kLListCmNew, "新規請求書");
        // With nothing selected the row commands are left out, not greyed, so only new, find and
        // import remain.
        if (selected > 0) {
            add(menu, kLListCmCopy, "コピー");
            add(menu, kLListCmDelete, "請求書を削除");
            add(menu, kLListCmEdit, "請求書を編集");
            add(menu, kLInvoiceListCmCreateCreditNote, "貸方票を作成");
            menu.AppendMenuSeparator();
            add(menu, kLInvoiceListCmPrint, "請求書を印刷");
            add(menu, kLInvoiceListCmPreview, "印刷プレビュー");
            add(menu, kLInvoiceListCmEmail, "請求書をメールで送信");
            add(menu, kLInvoiceListCmFax, "請求書をFaxで送信");
            add(menu, kLInvoiceListCmSavePDF, "PDFで保存");
            add(menu, kLInvoiceListCmSaveEDI, "請求書をEDI用の書式で保存");
            add(menu, kLInvoiceListCmShowLog, "履歴を表示");
        } else {
            menu.AppendMenuSeparator();
        }
    }
    add(menu, kLListCmFind, "請求書を検索");
    add(menu, kLListCmFindNext, "次の請求書を検索");
    menu.EnableMenuItem(kLListCmFind, rows);
    // Finding the next match needs a search text from before as well as rows to search.
    menu.EnableMenuItem(kLListCmFindNext, rows && HasFindText());

    // Declared outside the block so that the submenus still exist when ShowPopupMenu runs at the
    // end; inside it they would be destroyed first.
    LPopupMenu packingSlip, delivery, shipLabel;
    if (!IsSelectMode()) {
        if (selected == 0) {
            menu.AppendMenuSeparator();
            add(menu, kLInvoiceListCmImportCSV, "CSVから請求書をインポート");
        } else {
            add(menu, kLInvoiceListCmImportCSV, "CSVから請求書をインポート");
            menu.AppendMenuSeparator();
            add(menu, kLInvoiceListCmPayment, "入金処理(&Y)");
            menu.AppendMenuSeparator();
            // Each entry is a menu object with its title and its rows, so title.first is the
            // caption and title.second the row table.
            const std::pair<LPopupMenu*, std::pair<const char*, const MenuRow*>> submenus[] = {
                {&packingSlip, {"梱包明細書", kPackingSlipRows}},
                {&delivery, {"納品書", kDeliveryRows}},
                {&shipLabel, {"出荷ラベル", kShipLabelRows}}};
            for (const auto& [submenu, title] : submenus) {
                submenu->Create(this, title.first);
                for (int i = 0; i < 5; ++i) {
                    const MenuRow& row = title.second[i];
                    add(*submenu, row.command, row.caption);
                    // With three rows selected, for instance, packing slip preview and fax go grey
                    // while print, e-mail and PDF stay usable.
                    submenu->EnableMenuItem(row.command,
                                            one || !LInvoiceListOutputNeedsOneRow(row.command));
                }
                menu.AppendSubMenu(*submenu, title.first);
            }
            const bool paid = SelectedIsPaid();
            // These act on one invoice and go grey for several rows. Print, e-mail, PDF and delete
            // are not listed, so they stay enabled.
            for (int command :
                 std::initializer_list<int>{kLListCmCopy, kLListCmEdit, kLInvoiceListCmPreview,
                                            kLInvoiceListCmShowLog, kLInvoiceListCmSaveEDI})
                menu.EnableMenuItem(command, one);
            // Payment and credit note exclude each other: a single unpaid invoice offers payment,
            // a single paid one the credit note, and several rows neither.
            menu.EnableMenuItem(kLInvoiceListCmPayment, one && !paid);
            menu.EnableMenuItem(kLInvoiceListCmCreateCreditNote, one && paid);
        }
    }
    menu.ShowPopupMenu(*this, nullptr, QCursor::pos(), true);
}
