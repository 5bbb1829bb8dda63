// A list of Japanese rows and a small tree, made through the window's operations, for
// the sample windows.
#include "llib/qt/LListViewHandlers.h"
#include "llib/qt/LMacWindow.h"

namespace {
// The ids of the two sample controls. A window that takes the sample must not use them for other
// controls.
constexpr int kSampleList = 880;
constexpr int kSampleTree = 881;

// Six columns and an ending entry with a null title; the rows below have one text for each column,
// in the same order.
const LVColDynamicGlobal kSampleColumns[] = {
    {"日付", 10, 0, 0}, {"請求書番号", 9, 0, 0}, {"取引先", 16, 0, 1}, {"担当者", 8, 0, 0},
    {"金額", 10, 1, 0}, {"状況", 8, 2, 0},       {nullptr, -1, 0, 0},
};

const char* const kSampleRows[][6] = {
    {"2026/01/05", "INV-1001", "株式会社青空商事", "佐藤", "128,000", "入金済"},
    {"2026/01/08", "INV-1002", "有限会社みどり工房", "鈴木", "54,780", "未入金"},
    {"2026/01/12", "INV-1003", "東西物産株式会社", "高橋", "1,250,000", "一部入金"},
    {"2026/01/15", "INV-1004", "さくら印刷", "田中", "33,000", "入金済"},
    {"2026/01/19", "INV-1005", "北浜運輸株式会社", "伊藤", "410,300", "未入金"},
    {"2026/01/22", "INV-1006", "山の上ベーカリー", "渡辺", "9,980", "入金済"},
    {"2026/01/26", "INV-1007", "株式会社ひかり電機", "山本", "782,500", "未入金"},
    {"2026/02/02", "INV-1008", "合同会社こもれび", "中村", "66,000", "入金済"},
    {"2026/02/06", "INV-1009", "港町水産", "小林", "215,400", "期限超過"},
    {"2026/02/10", "INV-1010", "株式会社はなみずき", "加藤", "97,200", "未入金"},
    {"2026/02/14", "INV-1011", "西陣織物店", "吉田", "1,980,000", "入金済"},
    {"2026/02/18", "INV-1012", "ゆうやけ書房", "山田", "12,100", "未入金"},
};
} // namespace

// The list is 620 pixels wide and the tree starts at x + 630, so a gap of 10 remains. Together
// they take 830 by 260 pixels from (x, y).
void AddListSampleFamily(LMacWindow& w, int x, int y) {
    w.AddList(kSampleList, LListFlags{}, x, y, 620, 260);
    // The columns must be set up before rows are added: a list without LVInit() answers -1 to
    // LVAddRow() and stays empty.
    w.LVInit(kSampleList, kSampleColumns);
    w.LVSetStyleGridLines(kSampleList);
    // The texts go as a variable argument list, which the closing nullptr ends.
    for (const auto& row : kSampleRows)
        w.LVAddRow(kSampleList, row[0], row[1], row[2], row[3], row[4], row[5], nullptr);
    // Rows count from zero, so this is the third one, INV-1003.
    w.LVSetCurSel(kSampleList, 2);

    w.AddTreeView(kSampleTree, LTreeFlags());
    w.MoveControlPixels(kSampleTree, x + 630, y, 200, 260);
    w.TVInit(kSampleTree);
    // The last argument is the parent and null makes a top-level item. The returned item is kept
    // so that the children can be hung under it.
    auto* sales = w.TVAddItem(kSampleTree, "売上", 0, 1, nullptr, nullptr);
    w.TVAddItem(kSampleTree, "見積書", 0, 2, nullptr, sales);
    auto* invoices = w.TVAddItem(kSampleTree, "請求書", 0, 3, nullptr, sales);
    w.TVAddItem(kSampleTree, "納品書", 0, 4, nullptr, sales);
    auto* purchases = w.TVAddItem(kSampleTree, "仕入", 0, 5, nullptr, nullptr);
    w.TVAddItem(kSampleTree, "発注書", 0, 6, nullptr, purchases);
    w.TVAddItem(kSampleTree, "支払", 0, 7, nullptr, purchases);
    w.TVSelectItem(kSampleTree, invoices);
}
