#include "llib/qt/LQtPrintPanel.h"

#include "llib/gen/LCharsets.h"
#include "llib/graphics/LPaintView.h"
#include "llib/qt/LCocoaMenu.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LMacWindowManager.h"

#include <QApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QWidget>

#include <algorithm>

namespace {

constexpr const char* kPanelTitle = "プリント";
// Jobs go to a queue as the program's own spool file: no printing to a file, nothing
// selected or current, and no collating, which the job does not carry.
constexpr QAbstractPrintDialog::PrintDialogOptions kPanelOptions =
    QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintShowPageSize;

QPrinterInfo QueueOf(const LPrintInfo& info) {
    if (info.printerName[0]) {
        QPrinterInfo queue = QPrinterInfo::printerInfo(QString::fromUtf8(info.printerName));
        if (!queue.isNull())
            return queue;
    }
    return QPrinterInfo::defaultPrinter();
}

// The framework window a widget lies in: the nearest one bound above it, else the one
// that manages its top-level window.
LMacWindow* WindowOf(QWidget* widget) {
    if (!widget)
        return nullptr;
    if (LMacWindow* window = LMacWindow::FromWidget(widget))
        return window;
    auto* top = dynamic_cast<LCocoaWindowImpl*>(widget->window());
    LMacWindowManager* manager = top ? top->GetManager() : nullptr;
    return manager ? manager->GetLlibWindow() : nullptr;
}

void Preset(QPrinter& printer, const LPrintInfo& info) {
    // A standard paper within a few points of the job's is offered as that paper.
    if (info.paperWidth > 0 && info.paperHeight > 0)
        printer.setPageSize(QPageSize(QSizeF(info.paperWidth, info.paperHeight), QPageSize::Point,
                                      QString(), QPageSize::FuzzyMatch));
    printer.setPageOrientation(info.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setCopyCount(std::max(1, info.copies));
}

// A job carries one range of pages and no page order; the dialog's free list of pages and
// its reverse order would reach the queue only as job options of Qt's own, so they are not
// offered.
void HideUncarriedChoices(QPrintDialog& dialog) {
    for (const char* name : {"pagesRadioButton", "pagesLineEdit", "reverse"})
        if (QWidget* widget = dialog.findChild<QWidget*>(name))
            widget->hide();
}

// Qt's dialog sets the printer's default paper when it is accepted unless the paper was
// chosen in the printer's properties: only then does its paper count.
void TakeChoice(const QPrinter& printer, bool paperChosen, LPrintInfo& info) {
    const QByteArray name = printer.printerName().toUtf8();
    LCharsetsCopyCut(info.printerName, sizeof info.printerName, name.constData(),
                     size_t(name.size()));
    if (paperChosen) {
        const QPageLayout layout = printer.pageLayout();
        const QSize paper = layout.pageSize().sizePoints();
        info.SetPaperSize(paper.width(), paper.height());
        info.landscape = layout.orientation() == QPageLayout::Landscape;
    }
    info.copies = printer.copyCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        info.firstPage = printer.fromPage();
        info.lastPage = printer.toPage();
    }
}

} // namespace

LQtPrintPanel::LQtPrintPanel() {
    LPrintSetPanel(this);
}

LQtPrintPanel::~LQtPrintPanel() {
    if (LPrintGetPanel() == this)
        LPrintSetPanel(nullptr);
}

bool LQtPrintPanel::Run(LPaintView* parent, LPrintInfo& info) {
    // The send functions give no view: the panel goes over the window the user works in.
    LMacWindow* window =
        WindowOf(parent ? dynamic_cast<QWidget*>(parent) : QApplication::activeWindow());
    if (window && (!window->IsWindowEnabled() || !window->IsWindowVisible()))
        window->ShowWindow(true);
    LGuiQuestion question;
    question.kind = LGuiQuestionKind::kPrintPanel;
    question.caption = kPanelTitle;
    question.printInfo = info;
    LMainMenuModalScope menus;
    LGuiAnswer answer = LGuiAsk(window, question);
    if (answer.choice != 0)
        return false;
    info = answer.printInfo;
    return true;
}

LGuiAnswer LQtAskPrintDialog(QWidget* parent, const LGuiQuestion& question) {
    const LPrintInfo& info = question.printInfo;
    QPrinter printer(QueueOf(info), QPrinter::ScreenResolution);
    Preset(printer, info);
    QPrintDialog dialog(&printer, parent ? parent : QApplication::activeWindow());
    dialog.setWindowTitle(QString::fromUtf8(question.caption.c_str()));
    dialog.setOptions(kPanelOptions);
    dialog.setMinMax(info.firstPage, info.lastPage);
    HideUncarriedChoices(dialog);
    bool paperChosen = false;
    if (auto* properties = dialog.findChild<QPushButton*>("properties"))
        QObject::connect(properties, &QPushButton::clicked, [&] { paperChosen = true; });
    LGuiAnswer answer;
    if (dialog.exec() != QDialog::Accepted)
        return answer;
    answer.choice = 0;
    answer.printInfo = info;
    TakeChoice(printer, paperChosen, answer.printInfo);
    return answer;
}
