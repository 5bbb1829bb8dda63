// A window with the list and tree views for the X server test: an invoice list with
// Japanese column titles, check boxes, coloured rows and an editable column; an empty
// list with its text and watermark; a three-level tree. The script drags the first row
// below the last one, then clicks a cell of the editable column and types; the window
// reports the drop row and the edit so the screenshot shows it, and closes when the
// edit ends.
#include "llib/qt/LCocoaListView.h"
#include "llib/qt/LCocoaListViewDelegate.h"
#include "llib/qt/LCocoaTreeView.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LQtMainLoop.h"

#include <QApplication>
#include <QPainter>
#include <QTimer>

#include <cstdio>

void SetRowBackground(LCocoaListViewManager* manager, int row, uint8_t r, uint8_t g, uint8_t b);
void SetRowText(LCocoaListViewManager* manager, int row, uint8_t r, uint8_t g, uint8_t b);

namespace {

// Both values go to printf even when the format uses neither, which C allows for surplus
// arguments; a format that does use them needs a long conversion such as %ld. The flush lets a
// script reading through a pipe see the line at once.
void Say(const char* format, long a = 0, long b = 0) {
    printf(format, a, b);
    printf("\n");
    fflush(stdout);
}

// The table is passed without a count, so the entry with the null title and -1 ends it. The six
// columns before it line up with the six strings of a row in InitDialog.
const LVColDynamicGlobal kInvoiceColumns[] = {
    {"日付", 10, 0, 0},  {"請求書", 7, 0, 0}, {"取引先", 14, 0, 1}, {"営業担当者", 8, 0, 1},
    {"金額 ", 10, 1, 0}, {"状況", 8, 2, 0},   {nullptr, -1, 4, 0},
};
const LVColDynamicGlobal kEmptyColumns[] = {
    {"品名", 12, 0, 1}, {"数量", 6, 1, 0}, {nullptr, -1, 4, 0}};

// Needs the QApplication to exist, as pixmaps do. The 120-pixel circle starts at 10, so its
// 6-pixel pen reaches from 7 to 133 and stays inside the 140-pixel picture.
QPixmap Watermark() {
    QPixmap picture(140, 140);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(70, 110, 180), 6));
    painter.drawEllipse(10, 10, 120, 120);
    QFont font = painter.font();
    font.setPixelSize(36);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, "請求");
    return picture;
}

class ListsWindow : public LMacWindow,
                    public LListViewExtColumnHandler,
                    public LListViewDragHandler {
public:
    void InitDialog() override {
        LListFlags flags;
        flags.flags[0] = 1;
        m_pInvoices = LCocoaListViewImpl::Create(*this, 10, flags, QRect(10, 10, 900, 250));
        m_pManager = LCocoaListViewManager::Create(m_pInvoices, kInvoiceColumns, nullptr, this);
        m_pManager->setHasCheckboxColumn(true);
        const char* rows[][6] = {
            {"2026/01/05", "1001", "株式会社サンプル", "佐藤", "120,000", "支払済"},
            {"2026/01/12", "1002", "山田商店", "鈴木", "35,200", "未払い"},
            {"2026/01/20", "1003", "有限会社みどり", "佐藤", "8,800", "期限超過"},
            {"2026/02/01", "1004", "東京印刷", "高橋", "264,000", "未払い"},
            {"2026/02/03", "1005", "大阪商事", "田中", "1,100", "下書き"},
        };
        for (auto& row : rows)
            m_pManager->addRow(row, 6);
        m_pManager->changeCheckState(0, true);
        m_pManager->changeCheckState(3, true);
        // Rows are addressed by their position before the sort below: row 2 is the overdue invoice
        // 1003, row 4 the draft 1005.
        SetRowBackground(m_pManager, 2, 255, 228, 225);
        SetRowText(m_pManager, 2, 190, 0, 0);
        SetRowBackground(m_pManager, 4, 235, 245, 255);
        // The pair with -1 ends the list. Column 2 is the customer, the same column EvWindowReady
        // measures for the script's click.
        const LVExtCol ext[] = {{2, 3}, {-1, 0}};
        m_pManager->setExtendedColumnsHandler(this);
        m_pManager->setExtColumns(ext);
        m_pManager->sortRowsUsingColumn(0, true);
        m_pManager->setLvDragHandler(this);

        auto* empty = LCocoaListViewImpl::Create(*this, 20, LListFlags{}, QRect(10, 280, 480, 300));
        LCocoaListViewManager::Create(empty, kEmptyColumns, nullptr, this);
        empty->setDefaultText("明細はまだありません");
        empty->setBackgroundImage(Watermark());

        // A parent has to be added before its children, since addItem takes the parent's pointer.
        // 書類, 請求書 and レイアウト form the three levels, and the selection goes to the deepest.
        auto* tree = LCocoaTreeViewImpl::Create(*this, 30, 0, QRect(510, 280, 400, 300));
        LCocoaTreeViewManager* pages = LCocoaTreeViewManager::Create(tree, this);
        auto* general = pages->addItem("一般", nullptr, nullptr, -1, 0);
        auto* documents = pages->addItem("書類", nullptr, nullptr, -1, 0);
        pages->addItem("会社情報", general, nullptr, -1, 0);
        auto* invoices = pages->addItem("請求書", documents, nullptr, -1, 0);
        pages->addItem("見積書", documents, nullptr, -1, 0);
        pages->addItem("番号の付け方", invoices, nullptr, -1, 0);
        auto* layout = pages->addItem("レイアウト", invoices, nullptr, -1, 0);
        pages->addItem("メール", nullptr, nullptr, -1, 0);
        pages->selectItem(layout);
    }
    void EvWindowReady() override {
        // The reload comes first because the rectangles below are measured from the rows as they
        // are then laid out.
        m_pManager->ReloadAndRestoreSelectionsNow(true);
        QModelIndex cell = m_pManager->model()->IndexOfNode(m_pManager->treeNodeOfRow(1),
                                                            m_pManager->modelColumnOfData(2));
        // visualRect answers in viewport coordinates; mapTo turns the point into window
        // coordinates, which is what the script is given.
        QPoint centre = m_pInvoices->viewport()->mapTo(m_pInvoices->window(),
                                                       m_pInvoices->visualRect(cell).center());
        QModelIndex first = m_pManager->model()->IndexOfNode(m_pManager->treeNodeOfRow(0), 1);
        QPoint row0 = m_pInvoices->viewport()->mapTo(m_pInvoices->window(),
                                                     m_pInvoices->visualRect(first).center());
        // Ten pixels above the lower edge of the viewport and at the x of the first row, so the
        // drag goes straight down past the five rows.
        QPoint below = m_pInvoices->viewport()->mapTo(
            m_pInvoices->window(), QPoint(m_pInvoices->visualRect(first).center().x(),
                                          m_pInvoices->viewport()->height() - 10));
        Say("ready 0x%lx", static_cast<long>(GetCocoaWindow()->winId()));
        Say("row0 %ld %ld", row0.x(), row0.y());
        Say("below %ld %ld", below.x(), below.y());
        Say("cell %ld %ld", centre.x(), centre.y());
    }
    void EvLVEditTextChanging(int, int, int, const char* text) override {
        // size() counts bytes, so two Latin letters are needed, while one Japanese character,
        // three bytes in UTF-8, is enough.
        if (std::string(text).size() >= 2)
            Say("editing");
    }
    bool EvLVEditLostFocus(int, int, int, const char*, QWidget*) override {
        Say("edited");
        // Closing waits for the next turn of the loop, because the list is still inside this call
        // and its widgets must not go away under it.
        QTimer::singleShot(0, qApp, [this] { Close(kCmOk); });
        return true;
    }
    void EvLVDragStart(int) override { Say("drag start"); }
    void EvLVDragFinish(int, int row) override { Say("drop %ld", row); }
    void DestroyDialog() override {
        // Both handlers point at this window, so they are detached before it goes; quitting on a
        // later turn lets the destruction finish first.
        m_pManager->setExtendedColumnsHandler(nullptr);
        m_pManager->setLvDragHandler(nullptr);
        QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    }
    void Command(int id, int detail) override {
        if (id == kCmOk || id == kCmCancel)
            return;
        LMacWindow::Command(id, detail);
    }

private:
    LCocoaListViewImpl* m_pInvoices = nullptr;
    LCocoaListViewManager* m_pManager = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    // Locals are destroyed in reverse order, so the window goes before the loop and the loop
    // before the application. The ready event and its printed points come once exec turns the
    // loop.
    QApplication app(argc, argv);
    LQtMainLoop loop;
    ListsWindow window;
    window.CreateCocoaWindow(920, 600, kLWindowStyleTitled | kLWindowStyleClosable, false, nullptr);
    window.SetCaption("一覧とツリー");
    window.InitCommon(kLDialogCenterOnScreen, true);
    window.GetCocoaWindow()->raise();
    window.GetCocoaWindow()->activateWindow();
    return app.exec();
}
