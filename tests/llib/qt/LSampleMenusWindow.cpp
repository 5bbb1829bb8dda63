// Programs for the X server tests of menus, tool bars and the clipboard.
// Without arguments: a window with a menu bar (its first menu opened) and an eight-item
// tool bar with Japanese labels, for a screenshot; it prints every command and ends
// after the first Ctrl+N. With "--clipboard <file>": prints the clipboard text, waits
// until the file exists, prints it again and ends.
#include "llib/gen/LKey.h"
#include "llib/graphics/LGuiImage.h"
#include "llib/qt/LClipboard.h"
#include "llib/qt/LCocoaMenu.h"
#include "llib/qt/LKeyHandler.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LMacWindowManager.h"
#include "llib/qt/LQtMainLoop.h"
#include "llib/qt/LToolBar.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenuBar>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

// Shared by the menu, the key table and the tool bar; whichever of them sends it, Command ends the
// program.
constexpr int kCmNew = 101;

// The menus lie flat in one array: -1 with a text opens a menu, -1 without one closes it, and 0
// without a text separates groups. Entries 0 to 8 form the first menu, and the next begins at
// entry 9.
const LMenuItem kMenu[] = {
    {-1, "ファイル(&F)", 0}, {kCmNew, "新規請求書(&N)...", 0},
    {102, "開く(&O)...", 0}, {0, nullptr, 0},
    {103, "印刷(&P)...", 0}, {104, "PDFで保存", 0},
    {0, nullptr, 0},         {105, "終了(&Q)", 0},
    {-1, nullptr, 0},        {-1, "編集(&E)", 0},
    {201, "コピー(&C)", 0},  {202, "貼り付け(&V)", 0},
    {203, "削除", 0},        {-1, nullptr, 0},
    {-1, "ヘルプ", 0},       {kCmHelp, "ヘルプを表示", 0},
    {-1, nullptr, 0},
};

// One table serves the menus, the tool bar and EvKeyDown, so a shortcut changed here changes in
// all three. Commands 104 and 301 to 303 have no key.
const LKeyToCommandMap kKeys[] = {
    {LKey(0x1004E, false), kCmNew}, {LKey(0x1004F, false), 102},     {LKey(0x10050, false), 103},
    {LKey(0x10051, false), 105},    {LKey(0x10043, false), 201},     {LKey(0x10056, false), 202},
    {LKey(0x33000000, false), 203}, {LKey(0x3002F, false), kCmHelp},
};

// The label fills both szName and szLabel; members not set here keep what the default constructor
// gives them.
LToolBar::ToolBarItem Row(uint8_t kind, int command, int icon, const char* label,
                          const char* tooltip) {
    LToolBar::ToolBarItem item;
    item.nType = kind;
    item.iCommand = command;
    item.iIconID = icon;
    item.szName = label;
    item.szLabel = label;
    item.szTooltip = tooltip;
    return item;
}

// The row of kind 6 has no command, icon or text. The rows of kinds 3 and 16 are the two that
// InitDialog gives a dropdown. Icon numbers 901 to 907 must match the files that WriteIcons makes.
const LToolBar::ToolBarItem kTools[] = {
    Row(3, kCmNew, 901, "新規", "新規請求書"), Row(0, 102, 902, "開く", "開く"),
    Row(0, 103, 903, "印刷", "印刷"),          Row(6, 0, 0, nullptr, nullptr),
    Row(0, 104, 904, "PDF", "PDFで保存"),      Row(16, 301, 905, "メール", "メールで送信"),
    Row(0, 302, 906, "取引先", "取引先"),      Row(0, 303, 907, "報告書", "報告書"),
};

// Plain coloured icons for the tool bar, written as resource images.
void WriteIcons(const QString& folder) {
    QDir().mkpath(folder + "/png");
    const QColor colours[] = {"#2e7d32", "#1565c0", "#6a1b9a", "#c62828",
                              "#ef6c00", "#00838f", "#4e342e", "#37474f"};
    // Paired by index with the colours above, so both arrays need the eight entries that the loop
    // counts.
    int ids[] = {901, 902, 903, 904, 905, 906, 907, 302};
    for (int i = 0; i < 8; ++i) {
        QImage image(32, 32, QImage::Format_ARGB32);
        // A new QImage has undefined pixels; without this fill the corners around the rounded
        // square would show garbage.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(colours[i]);
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(3, 3, 26, 26), 6, 6);
        // Painting has to be finished before the image is saved.
        painter.end();
        image.save(QString("%1/png/%2.png").arg(folder).arg(ids[i]));
    }
}

// One object is the window, its key handler and its tool bar, which is why InitDialog passes it in
// each of these roles.
class SampleWindow : public LMacWindow, public LKeyHandler, public LToolBar {
public:
    void InitDialog() override {
        auto* bar = new QMenuBar();
        pCocoaWindow->SetMenuBarWidget(bar);
        // Has to come before the loop, which adds its menus to LMainMenu::theMainMenu.
        LMainMenu::SetMainMenu(bar, this);
        size_t index = 0;
        // Each call returns the index at which the next one goes on, so the loop ends once the
        // whole array is consumed.
        while (index < std::size(kMenu))
            index = LMenuAdd(LMainMenu::theMainMenu, kMenu, index, std::size(kMenu), kKeys,
                             std::size(kKeys));
        SetToolBarName("Sample");
        SetToolBarWithHelp(*this, kTools, std::size(kTools), kKeys, std::size(kKeys));
        HandleToolBarItemDropdown(*this, kCmNew, 1001);
        HandleToolBarItemDropdown(*this, 301, 301);
        // Keys arrive at the content view, which hands them to EvKeyDown; main gives that view the
        // focus for the same reason.
        static_cast<LCocoaViewBase*>(hWindow)->SetKeyHandler(this);
    }
    bool EvKeyDown(LKey key) override {
        return MapKeyToCommand(*this, key, kKeys, std::size(kKeys));
    }
    void Command(int id, int detail) override {
        printf("command %d\n", id);
        // Output to a pipe or file is buffered in blocks, so without the flush a script would not
        // see the line in time.
        fflush(stdout);
        // Quitting is left to the next turn of the event loop, so the code that sent the command
        // finishes first. Other commands go on to the base class.
        if (id == kCmNew)
            QTimer::singleShot(0, [] { QCoreApplication::quit(); });
        else
            LMacWindow::Command(id, detail);
    }
    void CmHelp() override {}
};

// Reads the clipboard twice, so a script can change it in between and then create the file as the
// signal. If the file never comes, the wait ends after 60 seconds and the second text is printed
// all the same.
int RunClipboard(const char* flagFile) {
    LStringLongTemplate<char> text;
    LClipboard::PasteText(text);
    printf("text:%s\n", text.c_str());
    fflush(stdout);
    QElapsedTimer clock;
    clock.start();
    // Events must keep running while waiting, or a change of the clipboard's owner would not reach
    // Qt before the second paste.
    while (!QFileInfo::exists(QString::fromLocal8Bit(flagFile)) && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    LClipboard::PasteText(text);
    printf("text:%s\n", text.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    LQtMainLoop loop;
    if (argc == 3 && strcmp(argv[1], "--clipboard") == 0)
        return RunClipboard(argv[2]);

    // Declared before the window, so the folder is deleted only after the window is gone.
    QTemporaryDir icons;
    WriteIcons(icons.path());
    // Set before the window is built, so that the tool bar's icon numbers are looked up in this
    // folder.
    LGuiSetImageResourcesFolder(icons.path().toLocal8Bit().constData());
    SampleWindow window;
    window.CreateCocoaWindow(760, 260, kLWindowStyleTitled | kLWindowStyleClosable, false, nullptr);
    window.SetCaption("メニューとツールバー");
    window.InitCommon(kLDialogCenterOnScreen, true);
    window.hWindow->setFocus();
    // The delay gives the window time to appear before its first menu opens. The line with the
    // window id tells the script that the screenshot can be taken.
    QTimer::singleShot(300, [&window] {
        auto* bar = window.pCocoaWindow->findChild<QMenuBar*>();
        bar->setActiveAction(bar->actions()[0]);
        printf("ready 0x%llx\n", static_cast<unsigned long long>(window.GetCocoaWindow()->winId()));
        fflush(stdout);
    });
    int code = app.exec();
    // The window goes first, while its icon folder is still set.
    window.DestroyCommon();
    LGuiSetImageResourcesFolder(nullptr);
    return code;
}
