// The credit-note list's columns, tool bars, key maps and context menus.
#include "app/desktop/LCreditNoteListTables.h"

#include "app/desktop/LCreditNoteListWindow.h"

#include <iterator>

namespace {

constexpr int kListView = 121;
// The name the customer list hands its sorter too; the sorter does not use it.
constexpr const char* kSortName = "CustomerListSortSettings";
constexpr const char* kChooseText = "貸方票を選択してください";
constexpr uint32_t kReturnKey = 0x24000000u;

// The lists below refer to these columns by number, so moving or inserting one here means checking
// those lists too. The row with a null heading ends the table.
const LVColDynamicGlobal kColumns[] = {
    {"日付", 13, 0, 0},       {"貸方票", 10, 0, 0}, {"請求書", 8, 0, 0}, {"取引先", 14, 0, 1},
    {"営業担当者", 10, 0, 1}, {"金額", 12, 1, 0},   {"残金", 12, 1, 0},  {nullptr, -1, 0, 0},
};

// The date sorts as text: read as an amount its dashes would make it negative and turn the
// order of the days around.
const int kMoneyColumns[] = {kLCreditNoteListColNumber, kLCreditNoteListColInvoices,
                             kLCreditNoteListColAmount, kLCreditNoteListColRemaining, -1};
// Amount and remaining amount are left out of the search; -1 ends the list.
const int kFindColumns[] = {kLCreditNoteListColDate,        kLCreditNoteListColNumber,
                            kLCreditNoteListColInvoices,    kLCreditNoteListColCustomer,
                            kLCreditNoteListColSalesPerson, -1};

// The choose button is in the table for the plain list as well, where
// LCreditNoteListWindow::InitDialog hides it. The row without a command or texts sets the editing
// commands apart from the output ones.
const LToolBar::ToolBarItem kToolBar[] = {
    {0, kLListCmChoose, 369, "選択", "選択", "この貸方票を選択"},
    {0, kLListCmNew, 370, "新規", "新規", "新しい貸方票を追加"},
    {0, kLListCmDelete, 372, "削除", "削除", "選択した貸方票を削除"},
    {0, kLListCmEdit, 373, "編集", "編集", "この貸方票を編集"},
    {0, kLCreditNoteListCmApply, 381, "適用する", "適用する", "選択した貸方票を請求書に適用する"},
    {0, kLCreditNoteListCmTakeBack, 350, "取り消し", "取り消し",
     "選択した貸方票の請求書への割り当てを取り消す。"},
    {6, 0, 0, nullptr, nullptr, nullptr},
    {0, kLCreditNoteListCmPreview, 345, "プレビュー", "プレビュー",
     "選択した貸方票の印刷プレビュー"},
    {0, kLSalesListCmPrint, 344, "印刷", "印刷", "選択した貸方票を印刷"},
    {0, kLSalesListCmEmail, 343, "電子メール", "電子メール", "選択した貸方票を電子メール送信"},
    {0, kLSalesListCmFax, 346, "Fax", "Fax", "選択した貸方票をFaxで送信"},
    {0, kLCreditNoteListCmSavePDF, 303, "保存", "保存", "貸方票をPDFファイルで保存"},
};

// With this one button, the draft chooser offers no creating, deleting or sending from its tool
// bar.
const LToolBar::ToolBarItem kSelectToolBar[] = {
    {0, kLListCmChoose, 369, "選択", "選択", "この貸方票を選択"},
};

// Return alone maps to choosing, which EnableCommands leaves disabled in the plain list; editing
// takes the option key together with Return.
const LKeyToCommandMap kKeys[] = {
    {LKey(kLKeyCommand | 'E', false), kLSalesListCmEmail},
    {LKey(kLKeyCommand | 'N', false), kLListCmNew},
    {LKey(kLKeyCommand | 'P', false), kLSalesListCmPrint},
    {LKey(kLKeyOption | kReturnKey, false), kLListCmEdit},
    {LKey(kLKeyCommandDelete, false), kLListCmDelete},
    {LKey(kReturnKey, false), kLListCmChoose},
    {LKey(kLKeyCommand | 'F', false), kLListCmFind},
    {LKey(kLKeyCommand | 'G', false), kLListCmFindNext},
};

// The editing and output keys are left out to match kSelectToolBar, so that a key does not start
// what the bar does not offer.
const LKeyToCommandMap kSelectKeys[] = {
    {LKey(kReturnKey, false), kLListCmChoose},
    {LKey(kLKeyCommand | 'F', false), kLListCmFind},
    {LKey(kLKeyCommand | 'G', false), kLListCmFindNext},
};

// The second and fourth texts hold one %s for the text searched for; a changed wording must keep
// exactly that one.
constexpr LListFindTexts kFindTexts = {
    "貸方票を検索",
    "「%s」に一致する情報は見つかりませんでした。",
    "貸方票が見つかりませんでした",
    "「%s」に一致する貸方票は見つかりませんでした。",
};

using N = LSalesMenuNeeds;
// Choosing works on a single credit note, hence N::kOne. The row with command 0 and a null text is
// the separator.
const LSalesMenuRow kSelectMenu[] = {
    {kLListCmChoose, "貸方票を選択", N::kOne, true},
    {0, nullptr, N::kNothing, false},
    {kLListCmFind, "貸方票を検索", N::kFind, true},
    {kLListCmFindNext, "次の貸方票を検索", N::kFindNext, true},
};
const LSalesMenuRow kNothingSelectedMenu[] = {
    {kLListCmNew, "新規貸方票", N::kNothing, true},
    {0, nullptr, N::kNothing, false},
    {kLListCmFind, "貸方票を検索", N::kFind, true},
    {kLListCmFindNext, "次の貸方票を検索", N::kFindNext, true},
};
// Editing and previewing ask for N::kOne, in line with EnableCommands, which enables them for
// exactly one row. Deleting, printing, sending and saving ask for nothing more, because this menu
// is for the case that something is selected already.
const LSalesMenuRow kRowsSelectedMenu[] = {
    {kLListCmNew, "新規貸方票", N::kNothing, true},
    {kLListCmDelete, "貸方票を削除", N::kNothing, true},
    {kLListCmEdit, "貸方票を編集", N::kOne, true},
    {0, nullptr, N::kNothing, false},
    {kLListCmFind, "貸方票を検索", N::kFind, true},
    {kLListCmFindNext, "次の貸方票を検索", N::kFindNext, true},
    {0, nullptr, N::kNothing, false},
    {kLSalesListCmPrint, "貸方票を印刷", N::kNothing, true},
    {kLCreditNoteListCmPreview, "印刷プレビュー", N::kOne, true},
    {kLSalesListCmEmail, "貸方票をメールで送信", N::kNothing, true},
    {kLSalesListCmFax, "貸方票をFaxで送信", N::kNothing, true},
    {kLCreditNoteListCmSavePDF, "PDFで保存", N::kNothing, true},
};

// Choosing has no row here although the select-mode look uses this menu as well; there it is
// reached by the tool bar or the Return key.
const LMenuItem kBarMenu[] = {
    LMenuOpen("貸方票(&C)"),
    LMenuRow(kLListCmNew, "新規貸方票(&N)"),
    LMenuRow(kLListCmDelete, "貸方票を削除"),
    LMenuRow(kLListCmEdit, "貸方票を編集"),
    LMenuRow(kLCreditNoteListCmApply, "貸方票を割り当てる"),
    LMenuRow(kLCreditNoteListCmTakeBack, "貸方票の取り消し"),
    kLMenuSeparator,
    LMenuRow(kLListCmFind, "貸方票を検索"),
    LMenuRow(kLListCmFindNext, "次の貸方票を検索"),
    kLMenuSeparator,
    LMenuRow(kLSalesListCmPrint, "貸方票を印刷(&P)"),
    LMenuRow(kLCreditNoteListCmPreview, "印刷プレビュー"),
    LMenuRow(kLSalesListCmEmail, "貸方票をメールで送信(&E)"),
    LMenuRow(kLSalesListCmFax, "貸方票をFaxで送信(&F)"),
    LMenuRow(kLCreditNoteListCmSavePDF, "PDFで保存"),
    kLMenuEnd,
};

const LMenuItem kSelectBarMenu[] = {
    LMenuOpen("貸方票(&C)"),
    LMenuRow(kLListCmChoose, "貸方票を選択(&S)"),
    kLMenuSeparator,
    LMenuRow(kLListCmFind, "貸方票を検索"),
    LMenuRow(kLListCmFindNext, "次の貸方票を検索"),
    kLMenuEnd,
};

// The menu's length is deduced from the array, while the tool bar and keys need their counts
// passed because a pointer does not carry them. The braces fill LListWindowTables by position, so
// the values must stay in the order of its fields.
template <size_t MenuCount>
LListWindowTables MakeTables(const char* toolBarName, const LToolBar::ToolBarItem* toolBar,
                             size_t toolBarCount, const LKeyToCommandMap* keys, size_t keyCount,
                             const LMenuItem (&menu)[MenuCount]) {
    return {kLCreditNoteListName,
            "貸方票",
            kListView,
            kLCreditNoteListColNumber,
            kColumns,
            kMoneyColumns,
            kFindColumns,
            kFindTexts,
            toolBarName,
            toolBar,
            toolBarCount,
            keys,
            keyCount,
            kChooseText,
            kSortName,
            menu,
            MenuCount};
}

} // namespace

// The tables are built on the first call and last until the program ends, so a caller may keep the
// reference. The plain and select-mode looks differ only in the tool bar name; the draft chooser
// has its own bar, keys and menu but shares the select-mode name.
const LListWindowTables& LCreditNoteListTables(LCreditNoteListLook look) {
    static const LListWindowTables normal =
        MakeTables("CreditNoteListWithoutSelect", kToolBar, std::size(kToolBar), kKeys,
                   std::size(kKeys), kBarMenu);
    static const LListWindowTables selectMode =
        MakeTables("CreditNoteListWithSelect", kToolBar, std::size(kToolBar), kKeys,
                   std::size(kKeys), kBarMenu);
    static const LListWindowTables selectOnly =
        MakeTables("CreditNoteListWithSelect", kSelectToolBar, std::size(kSelectToolBar),
                   kSelectKeys, std::size(kSelectKeys), kSelectBarMenu);
    switch (look) {
    case LCreditNoteListLook::kSelectMode:
        return selectMode;
    case LCreditNoteListLook::kSelectOnly:
        return selectOnly;
    default:
        return normal;
    }
}

// The menus go in by position: for choosing, for no selection, for selected rows. Swapping two
// would compile and show the wrong menu.
const LSalesListMenus& LCreditNoteListMenus() {
    static const LSalesListMenus menus = {
        {kSelectMenu, std::size(kSelectMenu)},
        {kNothingSelectedMenu, std::size(kNothingSelectedMenu)},
        {kRowsSelectedMenu, std::size(kRowsSelectedMenu)},
    };
    return menus;
}
