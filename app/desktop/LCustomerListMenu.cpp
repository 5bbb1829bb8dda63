// The customer list's context menu: in select mode the choose, record and find items; in
// normal mode every command of the list with the statements, envelopes and shipping labels
// in submenus. Each item shows the shortcut its command has in the mode's key map.
#include "app/data/LQVMultiBusinessCheck.h"
#include "app/desktop/LCustomerListTables.h"
#include "app/desktop/LCustomerListWindow.h"
#include "llib/qt/LCocoaMenu.h"

#include <QCursor>

namespace {

// What an item needs of the selection.
enum class Needs { kNothing, kRows, kOne, kAny };

// One submenu entry as data; its need is checked against the selection each time the menu is
// built.
struct MenuRow {
    int command;
    const char* caption;
    Needs needs;
};

// Each statement item wants exactly one customer, so with two rows selected the whole submenu is
// greyed.
const MenuRow kStatementRows[] = {
    {kLCustomerListCmStatementPrint, "明細書を印刷(&A)", Needs::kOne},
    {kLCustomerListCmStatementPreview, "明細書をプレビュー(&W)", Needs::kOne},
    {kLCustomerListCmStatementEmail, "明細書をメールで送信(&N)", Needs::kOne},
    {kLCustomerListCmStatementFax, "明細書をFaxで送信(&X)", Needs::kOne},
    {kLCustomerListCmStatementPDF, "明細書をPDFで保存", Needs::kOne}};
// With three rows selected, print and PDF stay enabled while the preview, which shows a single
// envelope, is greyed.
const MenuRow kEnvelopeRows[] = {{kLCustomerListCmEnvelopePrint, "封筒を印刷", Needs::kAny},
                                 {kLCustomerListCmEnvelopePreview, "封筒をプレビュー", Needs::kOne},
                                 {kLCustomerListCmEnvelopePDF, "封筒をPDFで保存", Needs::kAny}};
// Preview and fax handle one customer; print, email and PDF can go through several.
const MenuRow kShipLabelRows[] = {
    {kLCustomerListCmShipLabelPreview, "出荷ラベルをプレビュー", Needs::kOne},
    {kLCustomerListCmShipLabelPrint, "出荷ラベルを印刷(&P)", Needs::kAny},
    {kLCustomerListCmShipLabelEmail, "出荷ラベルをメールで送信(&E)", Needs::kAny},
    {kLCustomerListCmShipLabelFax, "出荷ラベルをFaxで送信(&F)", Needs::kOne},
    {kLCustomerListCmShipLabelPDF, "PDFとして保存", Needs::kAny}};

} // namespace

// Builds the menu afresh on each call, so its items match the selection of that moment. The
// selection count and the row check are read once here and shared by all items.
void LCustomerListWindow::CmContextMenu() {
    const LListWindowTables& tables = Tables();
    const int selected = LVGetSelCount(kLCustomerListView);
    const bool rows = LVGetCount(kLCustomerListView) > 0;
    // Two selected rows satisfy kAny but not kOne. kRows looks at the list alone and holds even
    // when nothing is selected.
    auto allowed = [&](Needs needs) {
        switch (needs) {
        case Needs::kRows:
            return rows;
        case Needs::kOne:
            return selected == 1;
        case Needs::kAny:
            return selected > 0;
        case Needs::kNothing:
            break;
        }
        return true;
    };
    // The item is appended before it is enabled or greyed, because EnableMenuItem finds it by its
    // command. The shortcut is looked up in the key map of the current mode, so the text shown
    // follows that map.
    auto add = [&](LCocoaMenu& to, int command, const char* caption, Needs needs) {
        to.AppendMenuItemWithShortcut(command, caption,
                                      LQVMapCommandToKey(command, tables.keys, tables.keyCount));
        to.EnableMenuItem(command, allowed(needs));
    };
    LPopupMenu menu;
    menu.Create(this, "");

    // Choosing is offered only to a caller that opened the list as a selector, and it needs a
    // single row to hand back.
    if (IsSelectMode()) {
        add(menu, kLListCmChoose, "取引先を選択(&S)", Needs::kOne);
        menu.AppendMenuSeparator();
    }
    add(menu, kLListCmNew, "新規取引先を追加(&A)", Needs::kNothing);
    add(menu, kLListCmDelete, "この取引先を削除(&D)", Needs::kAny);
    add(menu, kLListCmEdit, "この取引先を編集(&E)", Needs::kOne);
    if (!IsSelectMode()) {
        add(menu, kLCustomerListCmChangeSalesPerson, "営業担当者を変更(&L)", Needs::kAny);
        add(menu, kLCustomerListCmChangeGroup, "グループを変更(&G)", Needs::kAny);
        menu.AppendMenuSeparator();
        add(menu, kLCustomerListCmNewQuote, "見積書作成(&Q)", Needs::kOne);
        add(menu, kLCustomerListCmNewOrder, "注文書作成(&O)", Needs::kOne);
        add(menu, kLCustomerListCmNewInvoice, "この取引先に請求書を送付(&I)", Needs::kOne);
        add(menu, kLCustomerListCmNewPayment, "入金処理(&P)", Needs::kOne);
        menu.AppendMenuSeparator();
        add(menu, kLCustomerListCmEmail, "取引先にメール送信(&M)", Needs::kOne);
    }
    menu.AppendMenuSeparator();
    add(menu, kLCustomerListCmFind, "取引先検索(&F)", Needs::kRows);
    add(menu, kLCustomerListCmFindNext, "次の取引先を検索(&N)", Needs::kRows);
    // Overrides the state that add has just set: finding the next customer needs a search text as
    // well as rows.
    menu.EnableMenuItem(kLCustomerListCmFindNext, rows && HasFindText());

    // Declared outside the block that fills them, so that they still exist when the menu is shown
    // at the end.
    LPopupMenu statements, envelopes, shipLabels;
    if (!IsSelectMode()) {
        menu.AppendMenuSeparator();
        add(menu, kLCustomerListCmGroups, "取引先グループを管理(&G)", Needs::kNothing);
        add(menu, kLCustomerListCmImportCSV, "CSVから取引先をインポート(&I)", Needs::kNothing);
        add(menu, kLCustomerListCmImportAddressBook, "Outlookから取引先をインポート",
            Needs::kNothing);
        add(menu, kLCustomerListCmImportBusiness, "他の会社から取引先をインポート",
            Needs::kNothing);
        // Importing from another business doesn't depend on the selection but on
        // LQVMultiBusinessCheck, so its state is set again after add.
        menu.EnableMenuItem(kLCustomerListCmImportBusiness, LQVMultiBusinessCheck());
        add(menu, kLCustomerListCmMailMergeCSV, "CSVにエクスポート（差し込み印刷用）", Needs::kAny);
        menu.AppendMenuSeparator();
        add(menu, kLCustomerListCmRecalculate, "取引先残高を再計算", Needs::kAny);
        menu.AppendMenuSeparator();
        // Takes the items as a generic reference to keep the array type, which lets the loop run
        // over tables of different lengths. The submenu is created and filled before it is
        // attached to the menu.
        auto addSubmenu = [&](LPopupMenu& submenu, const char* title, const auto& items) {
            submenu.Create(this, title);
            for (const MenuRow& row : items)
                add(submenu, row.command, row.caption, row.needs);
            menu.AppendSubMenu(submenu, title);
        };
        addSubmenu(statements, "明細書", kStatementRows);
        addSubmenu(envelopes, "封筒印刷", kEnvelopeRows);
        addSubmenu(shipLabels, "出荷ラベル", kShipLabelRows);
    }
    menu.ShowPopupMenu(*this, nullptr, QCursor::pos(), true);
}
