// The desktop's print panel: asked through the question seam with the answers scripted,
// printing on the test's own CUPS server, and Qt's real print dialog driven with QtTest
// (offscreen platform).
#include "llib/qt/LQtPrintPanel.h"

#include "llib/graphics/LPrintSurface.h"
#include "llib/qt/LCocoaMenu.h"
#include "llib/qt/LMacWindowManager.h"
#include "llib/qt/LPaintControl.h"
#include "tests/llib/graphics/CupsTestServer.h"
#include "tests/llib/qt/LControlTestWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <cups/cups.h>

#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using print_test::CupsTestServer;
using print_test::kTestQueue;

constexpr int kPaintId = 300;

// Answers the print panel as the test's choice says (false: cancelled) and keeps what
// it was asked, with the main menu's hold count at that moment.
class ScriptedPrintPanel : public LGuiQuestionAsker {
public:
    // The asker is one setting for the whole program. While this object lives, the panel's
    // question comes here instead of opening a dialog.
    explicit ScriptedPrintPanel(std::function<bool(LPrintInfo&)> choose)
        : m_choose(std::move(choose)) {
        LGuiSetQuestionAsker(this);
    }
    // The setting is cleared, not put back to an earlier asker, so two of these objects must not
    // overlap in time. Tests that need the real dialog must not have one alive.
    ~ScriptedPrintPanel() override { LGuiSetQuestionAsker(nullptr); }

    // The question is recorded before the choice runs, so the record shows what the panel asked,
    // not what the test made of it.
    LGuiAnswer Ask(LMacWindow* parent, const LGuiQuestion& question) override {
        asked.push_back({question.kind, parent, question.printInfo, LMainMenu::uRefCount});
        LGuiAnswer answer;
        // The test edits a copy of the information asked about. The edits travel in the answer
        // even on a cancel, which lets a test check that the panel ignores them.
        answer.printInfo = question.printInfo;
        // Choice 0 means accepted. For a cancel the choice keeps the initial value of LGuiAnswer.
        if (m_choose(answer.printInfo))
            answer.choice = 0;
        return answer;
    }

    struct Asked {
        LGuiQuestionKind kind;
        // Kept only to be compared with a window's address; the record does not own the window.
        LMacWindow* parent;
        LPrintInfo info;
        unsigned menuHolds;
    };
    std::vector<Asked> asked;

private:
    std::function<bool(LPrintInfo&)> m_choose;
};

// One page with a black square at the origin.
class OnePage : public LPrintFunction {
public:
    // The drawing has to lie between the start and the end of the page. Just one page is made, so
    // any further page in the output comes from the number of copies.
    void Print(LPrintSurface& surface) override {
        surface.StartPage();
        LPaintSurface::FillRect(surface.context, LGuiSolidBrush(LGuiColor(0, 0, 0), 255), 0, 0, 40,
                                40);
        surface.EndPage();
    }
};

// The copies the server recorded for the queue's latest job; 0 without a job.
int RecordedCopies() {
    cups_job_t* jobs = nullptr;
    // Jobs of all users and in all states are asked for, because the job may already be finished
    // when the test looks.
    int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, kTestQueue, 0, CUPS_WHICHJOBS_ALL);
    int latest = 0;
    for (int i = 0; i < count; ++i)
        latest = std::max(latest, jobs[i].id);
    // The array is released before the early return, so both ways out free it; from here on only
    // the job's number is needed.
    cupsFreeJobs(count, jobs);
    if (latest == 0)
        return 0;
    char uri[HTTP_MAX_URI];
    // The number is put into the path, so job 7 becomes /jobs/7. This URI names the job in the
    // request; the connection itself is the default one passed to cupsDoRequest().
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/jobs/%d", latest);
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    // cupsDoRequest() frees the request, so only the response is left to delete. The response may
    // be null, which the lookup below checks and ippDelete() accepts.
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    ipp_attribute_t* copies =
        response ? ippFindAttribute(response, "copies", IPP_TAG_INTEGER) : nullptr;
    // The attribute belongs to the response, so its value is copied out before the response is
    // deleted. Without the attribute the answer is 0, the same as without a job.
    int value = copies ? ippGetInteger(copies, 0) : 0;
    ippDelete(response);
    return value;
}

// What pdfinfo says of a PDF file: the value after "<label>:".
std::string PdfInfo(const std::string& path, const QString& label) {
    QProcess tool;
    tool.start("pdfinfo", {QString::fromStdString(path)});
    tool.waitForFinished();
    for (const QString& line : QString::fromUtf8(tool.readAllStandardOutput()).split('\n'))
        if (line.startsWith(label + ":"))
            return line.mid(label.size() + 1).trimmed().toStdString();
    return std::string();
}

// The size is in points, 72 to the inch: 595 by 842 is A4 upright.
LPrintInfo A4Info() {
    LPrintInfo info;
    info.SetPaperSize(595, 842);
    return info;
}

// Fields are compared one by one, so a failure names the field that differs. A field added to
// LPrintInfo goes unchecked until it is added here too.
void ExpectSameInfo(const LPrintInfo& actual, const LPrintInfo& expected) {
    EXPECT_STREQ(actual.printerName, expected.printerName);
    EXPECT_EQ(actual.paperWidth, expected.paperWidth);
    EXPECT_EQ(actual.paperHeight, expected.paperHeight);
    EXPECT_STREQ(actual.paperName, expected.paperName);
    EXPECT_EQ(actual.landscape, expected.landscape);
    EXPECT_EQ(actual.copies, expected.copies);
    EXPECT_EQ(actual.firstPage, expected.firstPage);
    EXPECT_EQ(actual.lastPage, expected.lastPage);
}

// Every test prints on the test's own server with the desktop's panel installed and
// fresh print information.
class PrintPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp() keeps the test body from running, so no test prints without
        // its server.
        ASSERT_TRUE(server.IsRunning()) << server.Problem() << server.LogTail();
        // The shared information outlives a test, and a successful print leaves the chosen printer
        // in it; without this reset the next test would start from that printer.
        LPrintInfoSetShared(LPrintInfo());
    }

    // Members are built in this order and destroyed in reverse, so the server is there before the
    // panel and is still there when the panel goes.
    CupsTestServer server;
    LQtPrintPanel panel;
};

TEST_F(PrintPanelTest, TheChoiceMadeInThePanelIsPrinted) {
    // Having the panel as a fixture member is enough to install it; the print call below finds it
    // without being handed it.
    ASSERT_EQ(LPrintGetPanel(), &panel);
    ScriptedPrintPanel script([](LPrintInfo& info) {
        std::strcpy(info.printerName, kTestQueue);
        info.copies = 2;
        info.landscape = true;
        return true;
    });
    OnePage page;
    LPrintSettings settings;
    ASSERT_TRUE(LPrinter::PrintToPrinterWithSettingsV(nullptr, settings, page)) << server.LogTail();
    // Waiting comes first, because the output file and the job's attributes are examined below.
    ASSERT_EQ(server.WaitForJobs(), 1) << server.LogTail();

    // The panel started from the job's A4 portrait and its whole range, with the menu held.
    ASSERT_EQ(script.asked.size(), 1u);
    EXPECT_EQ(script.asked[0].kind, LGuiQuestionKind::kPrintPanel);
    EXPECT_EQ(script.asked[0].info.paperWidth, 595);
    EXPECT_EQ(script.asked[0].info.paperHeight, 842);
    EXPECT_FALSE(script.asked[0].info.landscape);
    EXPECT_EQ(script.asked[0].info.lastPage, kLPrintLastPage);

    // Two copies of the page on A4 turned, as the server took them.
    const std::string printed = server.OutputPath();
    // The page function makes one page, so two pages in the output are the two copies.
    EXPECT_EQ(PdfInfo(printed, "Pages"), "2");
    // Only the first 13 characters, exactly "842 x 595 pts", are compared, because pdfinfo may add
    // a paper name after them. Width and height are swapped from 595 x 842 by the landscape
    // choice.
    EXPECT_EQ(PdfInfo(printed, "Page size").substr(0, 13), "842 x 595 pts");
    EXPECT_EQ(RecordedCopies(), 2);
    // The settings were passed in with their defaults, so these values show that the panel's
    // choice was written back to the caller.
    EXPECT_EQ(settings.copies, 2);
    EXPECT_EQ(settings.orientation, kLPaperLandscape);
    EXPECT_EQ(settings.paperSizeID, kLPaperSizeA4);
    EXPECT_STREQ(LPrintInfoGetShared().printerName, kTestQueue);
}

TEST_F(PrintPanelTest, CancelAnswersFalseLeavesTheSettingsAndPrintsNothing) {
    // The script changes the information and then cancels. Neither change may reach the caller,
    // which is what the comparison with the earlier copy checks.
    ScriptedPrintPanel script([](LPrintInfo& info) {
        info.copies = 7;
        std::strcpy(info.printerName, "Elsewhere");
        return false;
    });
    LPrintInfo info = A4Info();
    info.copies = 3;
    const LPrintInfo before = info;
    EXPECT_FALSE(panel.Run(nullptr, info));
    ExpectSameInfo(info, before);

    OnePage page;
    LPrintSettings settings;
    EXPECT_FALSE(LPrinter::PrintToPrinterWithSettingsV(nullptr, settings, page));
    // One question comes from running the panel directly and one from the print call, so the print
    // was stopped by the answer and not by an earlier failure.
    EXPECT_EQ(script.asked.size(), 2u);
    EXPECT_EQ(server.WaitForJobs(), 0) << server.LogTail();
    // access() answers 0 for a file that exists, so anything else means that no output was
    // written.
    EXPECT_NE(access(server.OutputPath().c_str(), F_OK), 0);
}

// Two windows are open so that the two ways of finding the parent give different results: the
// window of the given view, or the active window when there is no view.
TEST_F(PrintPanelTest, PanelGoesOverItsWindowWithTheMainMenuDisabled) {
    LControlTestWindow document;
    document.Open();
    auto* view = document.Add(
        new LCocoaPaintControlImpl(QRect(10, 10, 100, 60), kPaintId, &document, document.hWindow),
        kPaintId);
    auto* bar = new QMenuBar();
    document.pCocoaWindow->SetMenuBarWidget(bar);
    QAction* file = bar->addMenu("ファイル")->menuAction();
    LMainMenu::SetMainMenu(bar, &document);
    LControlTestWindow active;
    active.Open();
    ASSERT_EQ(QApplication::activeWindow(), active.GetCocoaWindow());

    // Collected over both runs, so one moment with the menu enabled is enough to fail the check
    // after the block.
    bool menuEnabledWhileAsked = false;
    {
        ScriptedPrintPanel script([&](LPrintInfo&) {
            menuEnabledWhileAsked = menuEnabledWhileAsked || file->isEnabled();
            return true;
        });
        LPrintInfo info = A4Info();
        EXPECT_TRUE(panel.Run(view, info));
        // The send functions give no view.
        EXPECT_TRUE(panel.Run(nullptr, info));
        ASSERT_EQ(script.asked.size(), 2u);
        EXPECT_EQ(script.asked[0].parent, &document);
        EXPECT_EQ(script.asked[1].parent, &active);
        // The hold is counted while the question is open. Together with the 0 expected after the
        // block, it shows that each hold is released again.
        EXPECT_EQ(script.asked[0].menuHolds, 1u);
    }
    EXPECT_FALSE(menuEnabledWhileAsked);
    EXPECT_EQ(LMainMenu::uRefCount, 0u);
    EXPECT_TRUE(file->isEnabled());
    // The main menu is shared by the whole program and must not go on referring to this test's
    // window once the window is destroyed.
    LMainMenu::SetMainMenu(nullptr, nullptr);
}

// Qt's own dialog: started from the job, then accepted with a choice or cancelled.
TEST_F(PrintPanelTest, TheRealDialogStartsFromTheJobAndWritesTheChoiceBack) {
    // A case gives the job's values, what the dialog should show, what the user does, and the
    // values expected afterwards. An empty printer name is expected to show the test queue.
    struct Case {
        const char* name;
        const char* printer;
        double width, height;
        bool landscape;
        int copies;
        int first, last;
        QPageSize::PageSizeId shownPaper;
        // What the user does before pressing Print; null cancels after raising the copies.
        std::function<void(QPrintDialog*)> choose;
        int chosenCopies, chosenFirst, chosenLast;
        // The paper chosen, when it differs from the paper started from.
        double chosenWidth = 0, chosenHeight = 0;
        bool chosenLandscape = false;
    };
    // A fatal assertion inside a lambda leaves only the lambda. A widget that is not found is
    // reported, and the rest of the case still runs and closes the dialog.
    auto spin = [](QPrintDialog* dialog, const char* name, int value) {
        auto* box = dialog->findChild<QSpinBox*>(name);
        ASSERT_NE(box, nullptr) << name;
        box->setValue(value);
    };
    auto check = [](QPrintDialog* dialog, const char* name) {
        auto* button = dialog->findChild<QRadioButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        button->setChecked(true);
    };
    const Case cases[] = {
        {"more copies, pages 2 to 4", "", 595, 842, false, 1, 1, kLPrintLastPage, QPageSize::A4,
         [&](QPrintDialog* dialog) {
             spin(dialog, "copies", 3);
             // The range option has to be marked as well: Qt's dialog uses the two page numbers
             // only when that option is the selected one.
             check(dialog, "printRange");
             spin(dialog, "from", 2);
             spin(dialog, "to", 4);
         },
         3, 2, 4},
        // Paper and orientation come back as they went in, although Qt's dialog puts the
        // printer's default paper in on its own.
        {"as started", kTestQueue, 612, 792, true, 2, 2, 5, QPageSize::Letter, [](QPrintDialog*) {},
         2, 2, 5},
        {"paper chosen in the properties", "", 595, 842, false, 1, 1, 9, QPageSize::A4,
         [&](QPrintDialog* dialog) {
             // Clicking the button opens a second modal dialog and does not return until it
             // closes. The work on that dialog is therefore queued first and runs inside its event
             // loop.
             QTimer::singleShot(0, [&] {
                 QWidget* properties = QApplication::activeModalWidget();
                 // If the properties did not open, the active modal widget is still the print
                 // dialog, and the lookups below would search the wrong one.
                 ASSERT_NE(properties, dialog);
                 auto* paper = properties->findChild<QComboBox*>("pageSizeCombo");
                 ASSERT_NE(paper, nullptr);
                 paper->setCurrentIndex(paper->findText("US Letter"));
                 auto* landscape = properties->findChild<QRadioButton*>("landscape");
                 ASSERT_NE(landscape, nullptr);
                 landscape->click();
                 auto* buttons = properties->findChild<QDialogButtonBox*>();
                 ASSERT_NE(buttons, nullptr);
                 QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
             });
             auto* open = dialog->findChild<QPushButton*>("properties");
             ASSERT_NE(open, nullptr);
             QTest::mouseClick(open, Qt::LeftButton);
         },
         1, 1, 9, 612, 792, true},
        {"cancelled", kTestQueue, 612, 792, true, 2, 2, 5, QPageSize::Letter, nullptr, 2, 2, 5},
        {"cancelled after a change", "", 595, 842, false, 1, 1, 9, QPageSize::A4, nullptr, 1, 1, 9},
    };
    LControlTestWindow active;
    active.Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Closing a modal dialog leaves no window active on this platform.
        QApplication::setActiveWindow(active.GetCocoaWindow());
        LPrintInfo info;
        std::strcpy(info.printerName, c.printer);
        info.SetPaperSize(c.width, c.height);
        info.landscape = c.landscape;
        info.copies = c.copies;
        info.firstPage = c.first;
        info.lastPage = c.last;
        const LPrintInfo before = info;

        // The starting values are ones the checks reject, such as not seen and options offered, so
        // a callback that stops early cannot pass for a good result. It is filled while the panel
        // runs and read after it returns.
        struct Shown {
            bool seen = false;
            QWidget* parent = nullptr;
            QString printer;
            QPageSize::PageSizeId paper = QPageSize::Custom;
            QPageLayout::Orientation orientation = QPageLayout::Portrait;
            int copies = 0;
            int minPage = 0;
            int maxPage = 0;
            bool uncarriedOffered = true;
            std::string cancelText;
        } shown;
        // Queued before the panel is run, because Run() blocks until the dialog closes. The
        // callback executes in the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shown.seen = true;
            shown.parent = dialog->parentWidget();
            QPrinter* printer = dialog->printer();
            shown.printer = printer->printerName();
            shown.paper = printer->pageLayout().pageSize().id();
            shown.orientation = printer->pageLayout().orientation();
            shown.copies = printer->copyCount();
            shown.minPage = dialog->minPage();
            shown.maxPage = dialog->maxPage();
            shown.uncarriedOffered = false;
            for (const char* name : {"pagesRadioButton", "reverse", "collate"}) {
                auto* choice = dialog->findChild<QAbstractButton*>(name);
                // A control that is not found counts as offered. If Qt names one of these widgets
                // differently, the test fails instead of silently checking nothing.
                shown.uncarriedOffered = shown.uncarriedOffered || !choice || choice->isVisible();
            }
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            shown.cancelText = buttons->button(QDialogButtonBox::Cancel)->text().toStdString();
            // Without a choice the copies are set to 5 before cancelling, so a panel that wrote
            // back a cancelled change would show 5 instead of the job's 1 or 2.
            if (c.choose)
                c.choose(dialog);
            else
                spin(dialog, "copies", 5);
            QTest::mouseClick(
                buttons->button(c.choose ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                Qt::LeftButton);
        });
        // A dialog the script could not drive is closed rather than left to hang the run.
        QTimer safety;
        QObject::connect(&safety, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "left open: " << modal->metaObject()->className() << " "
                              << modal->windowTitle().toStdString();
                modal->close();
            }
        });
        // The timer repeats every five seconds and closes one dialog each time, so a properties
        // dialog left open over the print dialog takes two rounds. It ends with this pass of the
        // loop.
        safety.start(5000);

        // Run() must answer true in just the cases that press Print.
        EXPECT_EQ(panel.Run(nullptr, info), bool(c.choose));
        ASSERT_TRUE(shown.seen);
        EXPECT_EQ(shown.parent, active.GetCocoaWindow());
        EXPECT_EQ(shown.printer, kTestQueue);
        EXPECT_EQ(shown.paper, c.shownPaper);
        EXPECT_EQ(shown.orientation, c.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        EXPECT_EQ(shown.copies, c.copies);
        // The job's own first and last page become the limits of the range the user can enter.
        EXPECT_EQ(shown.minPage, c.first);
        EXPECT_EQ(shown.maxPage, c.last);
        EXPECT_FALSE(shown.uncarriedOffered);
        // Qt's own words in the panel are in the program's language.
        EXPECT_EQ(shown.cancelText, "キャンセル");
        // The expectation starts from the job as it went in, and only what the case changes is
        // replaced. An accepted dialog also fills in the printer, even where the job named none; a
        // cancelled one leaves the name as it was.
        LPrintInfo expected = before;
        if (c.choose)
            std::strcpy(expected.printerName, kTestQueue);
        expected.copies = c.chosenCopies;
        expected.firstPage = c.chosenFirst;
        expected.lastPage = c.chosenLast;
        if (c.chosenWidth > 0) {
            expected.SetPaperSize(c.chosenWidth, c.chosenHeight);
            expected.landscape = c.chosenLandscape;
        }
        ExpectSameInfo(info, expected);
    }
}

} // namespace
