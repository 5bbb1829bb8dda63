/*
 * Lays out the main window's menu, tool bar and two pop-ups as flat rows, where nesting comes only
 * from row order. A Submenu row opens a level and the matching kEnd closes it, so rows between
 * them can be moved freely but the pair must stay balanced. The same command number appears in
 * several tables and stands for one action, so renumbering it means changing every table that
 * carries it.
 */
#include "app/desktop/MainDialogTables.h"

#include "app/desktop/MainDialogRules.h"

namespace {

// Marks both the start and the end of a submenu; the caption tells them apart.
constexpr int kSubmenu = -1;
constexpr int kNoImage = -1;

constexpr LMenuItem Item(int command, const char* caption) {
    return {command, caption, kNoImage};
}
constexpr LMenuItem Submenu(const char* caption) {
    return {kSubmenu, caption, kNoImage};
}
// Same command as a Submenu row, but the null caption makes it the closing row. Leaving one out
// would pull the following rows into the open submenu.
constexpr LMenuItem kEnd = {kSubmenu, nullptr, kNoImage};
constexpr LMenuItem kSeparator = {0, nullptr, kNoImage};

constexpr uint8_t kButton = 0;
constexpr uint8_t kSeparatorItem = 6;
// Used for the two buttons whose commands are the report and list pop-ups.
constexpr uint8_t kWholeDropDown = 16;

} // namespace

// The size is fixed in the header. A row too many fails to compile, but a row too few leaves a
// zeroed row at the end, so kMainDialogMenuRows must change with the table. The companion captions
// come from a function call, so the table may be filled only at program start; static initialisers
// in other files must not rely on it.
const LMenuItem kMainDialogMenu[kMainDialogMenuRows] = {
    Submenu("Tallion (&I)"),
    Item(1001, "新規請求書(&N)..."),
    Item(1301, "請求書一覧を開く(&L)"),
    Item(1003, "入金処理(&Y)..."),
    Item(1009, "返品/返金"),
    kSeparator,
    Item(1004, "新規見積書(&Q)..."),
    Item(1302, "見積書一覧を表示(&U)"),
    Item(1005, "新規注文書(&D)..."),
    Item(1303, "注文書一覧を開く(&S)"),
    Item(1006, "新規貸方票(&C)..."),
    Item(1309, "貸方票一覧を開く(&R)"),
    kSeparator,
    Item(1012, "新規取引先を追加(&A)..."),
    Item(1304, "取引先一覧を表示"),
    Item(1011, "新規品目を追加..."),
    Item(1306, "品目一覧を開く"),
    Item(1002, "新規クイック入力"),
    Submenu("他のプログラムを起動"),
    Item(kMainCmAccountingProgram, MainCompanionProgramName(kMainCmAccountingProgram)),
    Item(kMainCmInventoryProgram, MainCompanionProgramName(kMainCmInventoryProgram)),
    Item(kMainCmFinanceProgram, MainCompanionProgramName(kMainCmFinanceProgram)),
    kEnd,
    kSeparator,
    Item(1007, "複数の会社(&B)..."),
    Item(1008, "複数の通貨…"),
    kEnd,
    Submenu("報告書(&R)"),
    Item(1201, "未回収売掛金(&U)"),
    Item(1202, "請求書(&I)"),
    Item(1203, "見積書(&Q)"),
    Item(1204, "注文書(&O)"),
    Item(1205, "入金(&P)"),
    Item(1206, "営業担当者(&S)"),
    Item(1207, "品目別売上(&T)"),
    Item(1211, "取引先別品目"),
    Item(1208, "在庫(&V)"),
    Item(1209, "取引先"),
    Item(1212, "取引先売上"),
    Item(1213, "売掛金年齢表"),
    Item(1214, "消費税報告書"),
    kEnd,
    Submenu("表示"),
    Item(1301, "請求書(&I)"),
    Item(1302, "見積書(&Q)"),
    Item(1303, "注文書(&O)"),
    Item(1304, "取引先(&C)"),
    Item(1305, "入金(&P)"),
    Item(1313, "返金"),
    Item(1306, "品目(&T)"),
    Item(1307, "定期請求(&R)"),
    Item(1308, "定期注文書(&G)"),
    Item(1309, "貸方票(&N)"),
    Item(1310, "営業担当者 (&S)"),
    kEnd,
    Submenu("ツール"),
    Item(1401, "定期請求を実行(&R)"),
    Item(1402, "定期注文書を発行(&O)"),
    Item(1403, "明細書を自動発行(&S)"),
    kSeparator,
    Submenu("CSVからインポート"),
    Item(1501, "品目をインポート"),
    Item(1502, "取引先をインポート"),
    Item(1503, "請求書をインポート"),
    Item(1504, "見積書をインポート"),
    Item(1505, "注文書をインポート"),
    kEnd,
    kSeparator,
    Item(1407, "データのバックアップ(&B)..."),
    Item(1408, "データを復元(&R)..."),
    kSeparator,
    Item(1413, "Webアクセス(&W)"),
    Item(1015, "環境設定..."),
    kEnd,
};

const LToolBar::ToolBarItem kMainDialogToolBarItems[kMainDialogToolBarRows] = {
    {kButton, 1001, 357, "請求書", "請求書", "新規請求書を作成"},
    {kButton, 1004, 355, "見積書", "見積書", "新規見積書を作成"},
    {kButton, 1003, 358, "入金", "入金", "入金処理"},
    {kWholeDropDown, kCmMainReportPopup, 359, "報告書", "報告書", "報告書を表示"},
    {kWholeDropDown, kCmMainListPopup, 360, "画面表示", "画面表示",
     "請求書/取引先/品目/入金額の一覧を表示"},
    {kSeparatorItem, 0, 0, nullptr, nullptr, ""},
    {kButton, 1413, 348, "Webアクセス", "Webアクセス", "Webインターフェースを開く"},
    {kButton, 1015, 301, "環境設定", "環境設定", "環境設定と設定項目を調整"},
};

// Repeats the "表示" submenu of the main menu with its header and closing row; an entry added to one
// belongs in the other too.
const LMenuItem kMainDialogListMenu[kMainDialogListMenuRows] = {
    Submenu("表示"),
    Item(1301, "請求書(&I)"),
    Item(1302, "見積書(&Q)"),
    Item(1303, "注文書(&O)"),
    Item(1304, "取引先(&C)"),
    Item(1305, "入金(&P)"),
    Item(1313, "返金"),
    Item(1306, "品目(&T)"),
    Item(1307, "定期請求(&R)"),
    Item(1308, "定期注文書(&R)"),
    Item(1309, "貸方票(&N)"),
    Item(1310, "営業担当者 (&S)"),
    kEnd,
};

// Unlike the list pop-up, this has no header and no kEnd, so a reader must go by
// kMainDialogReportMenuRows. It holds the commands of the main menu's report submenu in the same
// order.
const LMenuItem kMainDialogReportMenu[kMainDialogReportMenuRows] = {
    Item(1201, "未回収売掛金"), Item(1202, "請求書"),       Item(1203, "見積書"),
    Item(1204, "注文書"),       Item(1205, "入金"),         Item(1206, "営業担当者"),
    Item(1207, "品目別売上"),   Item(1211, "取引先別品目"), Item(1208, "在庫"),
    Item(1209, "取引先"),       Item(1212, "取引先売上"),   Item(1213, "売掛金年齢表"),
    Item(1214, "消費税報告書"),
};
