// The file panels asked through the question seam, the file-type filter, and once the real
// Qt file dialog driven with QtTest (offscreen platform).
#include "llib/qt/LFilePanel.h"
#include "llib/gen/LFile.h"
#include "llib/qt/LCocoaMenu.h"
#include "llib/qt/LFileTypes.h"
#include "llib/qt/LGuiQuestions.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LMacWindowManager.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Items(const LStringListTemplate<char>& list) {
    std::vector<std::string> items;
    for (size_t i = 0; i < list.GetCount(); ++i)
        items.emplace_back(list[i]);
    return items;
}

// Filters are NUL-separated, so they are built from a std::string with its length.
#define FILTER(text) std::string(text, sizeof(text))

struct ParseCase {
    std::string filter;
    const char* defaultExtension;
    // The group number passed in. Numbers count from 1; 0 leaves the choice to the default
    // extension, which is looked up without regard to case or a leading dot: ".xlsx" finds the
    // group of "*.XLSX".
    int defaultGroupIn;
    std::vector<std::string> groups;
    std::vector<std::string> types;
    // For a group, where its first type stands in types: csv and txt fill 0 and 1, so a second
    // group with XLSX has 2. An all-files group has -1, and a group without a "*." pattern has no
    // entry, which makes this list shorter than groups.
    std::vector<int> indices;
    int defaultGroup;
};

TEST(LParseFileTypesTest, FillsGroupsTypesIndicesAndDefault) {
    const ParseCase cases[] = {
        {FILTER("PDF\0*.pdf\0すべて\0*.*\0"), "pdf", 0, {"PDF", "すべて"}, {"pdf"}, {0, -1}, 1},
        {FILTER("CSV\0*.csv; *.txt\0Excel\0*.XLSX\0"),
         ".xlsx",
         0,
         {"CSV", "Excel"},
         {"csv", "txt", "XLSX"},
         {0, 2},
         2},
        // A default group given stays, even when another group holds the extension.
        {FILTER("CSV\0*.csv\0PDF\0*.pdf\0"), "pdf", 1, {"CSV", "PDF"}, {"csv", "pdf"}, {0, 1}, 1},
        // A group without "*." patterns has no index entry; "*.*" later in a group adds nothing.
        {FILTER("何でも\0*\0表\0*.tsv;*.*\0"), "csv", 0, {"何でも", "表"}, {"tsv"}, {0}, 0},
        {FILTER(""), "pdf", 5, {}, {}, {}, 5},
        {FILTER("PDF\0*.pdf\0CSV\0*.csv;*.txt\0All\0*.*\0"),
         ".csv",
         0,
         {"PDF", "CSV", "All"},
         {"pdf", "csv", "txt"},
         {0, 1, -1},
         2},
        // Only an all-files group: no types.
        {FILTER("すべて\0*.*\0"), "pdf", 0, {"すべて"}, {}, {-1}, 0},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.filter);
        LStringListTemplate<char> types;
        LStringListTemplate<char> groups;
        std::vector<int> indices;
        int defaultGroup = c.defaultGroupIn;
        // With no groups the parser leaves the width alone, so -1 must come back out; with groups
        // it is the width of the widest caption in the application's font.
        double width = -1;
        LParseFileTypes(types, &indices, groups, c.defaultExtension, &defaultGroup, &width,
                        c.filter.data());
        EXPECT_EQ(Items(groups), c.groups);
        EXPECT_EQ(Items(types), c.types);
        EXPECT_EQ(indices, c.indices);
        EXPECT_EQ(defaultGroup, c.defaultGroup);
        double widest = c.groups.empty() ? -1 : 0;
        for (const std::string& group : c.groups)
            widest = std::max(widest, QFontMetricsF(QApplication::font())
                                          .horizontalAdvance(QString::fromStdString(group)));
        EXPECT_DOUBLE_EQ(width, widest);
    }
    // Qt's name filters put the patterns in parentheses, separated by spaces; "*.*" becomes "*",
    // which also matches names without a dot.
    EXPECT_EQ(LFileTypeNameFilters(FILTER("PDF\0*.pdf\0表\0*.csv;*.tsv\0すべて\0*.*\0").data()),
              (QStringList{"PDF (*.pdf)", "表 (*.csv *.tsv)", "すべて (*)"}));
}

// Answers each question with the next scripted answer and keeps the questions.
class ScriptedPanels : public LGuiQuestionAsker {
public:
    struct Reply {
        int choice;
        std::string path;
    };
    // Becomes the application's asker for as long as it lives. The destructor sets none rather
    // than the one before, so two of them must not overlap in a test.
    explicit ScriptedPanels(std::vector<Reply> replies) : m_replies(std::move(replies)) {
        LGuiSetQuestionAsker(this);
    }
    ~ScriptedPanels() override { LGuiSetQuestionAsker(nullptr); }

    // Copies the question into strings of its own, since the tests look at it after the panel has
    // returned. Once the replies have run out the answer is a default LGuiAnswer, and the question
    // is still recorded.
    LGuiAnswer Ask(LMacWindow*, const LGuiQuestion& question) override {
        Asked asked{question.kind,         question.caption.c_str(), question.text.c_str(),
                    question.path.c_str(), Items(question.choices),  question.defaultChoice,
                    question.cancelChoice};
        questions.push_back(asked);
        LGuiAnswer answer;
        if (m_next < m_replies.size()) {
            answer.choice = m_replies[m_next].choice;
            answer.path = m_replies[m_next].path.c_str();
            ++m_next;
        }
        return answer;
    }

    struct Asked {
        LGuiQuestionKind kind;
        std::string caption;
        std::string text;
        std::string path;
        std::vector<std::string> choices;
        int defaultChoice;
        int cancelChoice;
        // Ask() gives seven initializers and leaves this one to its default, so it takes the
        // menu's hold count at the moment the question is asked.
        unsigned menuHolds = LMainMenu::uRefCount;
    };
    std::vector<Asked> questions;

private:
    std::vector<Reply> m_replies;
    size_t m_next = 0;
};

class FilePanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        strcpy(folder, Folder().c_str());
    }
    std::string Folder() const { return dir.path().toStdString(); }
    std::string In(const char* name) const { return Folder() + "/" + name; }

    QTemporaryDir dir;
    char folder[kLFixedBufferSize] = {};
    char path[kLFixedBufferSize] = {};
};

// sizeof in FILTER counts the literal's closing NUL as well: this one is 11 bytes, "PDF" and
// "*.pdf" with a NUL each and one NUL more, the empty entry that ends the list.
const std::string kPdfOnly = FILTER("PDF\0*.pdf\0");
const std::string kCsvOnly = FILTER("CSV\0*.csv\0");
const std::string kCsvOrText = FILTER("CSV\0*.csv;*.txt\0");

constexpr const char* kNoExtension = "選択したファイルに拡張子がありません";
constexpr const char* kOtherExtension = "選択したファイルの拡張子が異なります";

TEST_F(FilePanelTest, SaveProposesTheNameAndAsksAboutTheExtension) {
    struct Case {
        const char* name;
        const char* pathIn;
        const char* defaultExtension;
        const std::string* filter;
        // Answers in the order of the questions. For the panel -1 cancels; for the alert 0 chooses
        // again, 1 keeps the name, 2 cancels, and -1 is a dismissal, which counts as cancelling.
        // An alert's reply has an empty path.
        std::vector<ScriptedPanels::Reply> replies; // a relative path is in the folder
        // The last part of pathIn with its extension exchanged for the default one, so
        // "/old/Report" and "Report.txt" both give "Report.pdf"; an empty path gives the untitled
        // name. The folder comes from the folder buffer, not from pathIn.
        const char* proposed;
        // The alert comes when the filter lists a single extension and the chosen name has another
        // one or none. "a.PDF" passes for pdf, as case does not count, and "list.txt" passes under
        // kCsvOrText, which lists two.
        std::vector<std::string> alerts; // captions of the alerts asked, in order
        bool result;
        const char* chosen; // relative to the folder
    };
    const Case cases[] = {
        {"name with extension",
         "/old/Report",
         "pdf",
         &kPdfOnly,
         {{0, "Report.pdf"}},
         "Report.pdf",
         {},
         true,
         "Report.pdf"},
        {"dotted default",
         "Report.txt",
         ".pdf",
         &kPdfOnly,
         {{0, "Report.pdf"}},
         "Report.pdf",
         {},
         true,
         "Report.pdf"},
        {"untitled", "", "pdf", &kPdfOnly, {{0, "a.PDF"}}, "無題.pdf", {}, true, "a.PDF"},
        {"keep without extension",
         "",
         "csv",
         &kCsvOnly,
         {{0, "data"}, {1, ""}},
         "無題.csv",
         {kNoExtension},
         true,
         "data"},
        {"other extension, choose again",
         "list",
         "csv",
         &kCsvOnly,
         {{0, "list.txt"}, {0, ""}, {0, "list.csv"}},
         "list.csv",
         {kOtherExtension},
         true,
         "list.csv"},
        {"other extension kept",
         "list",
         "csv",
         &kCsvOnly,
         {{0, "list.txt"}, {1, ""}},
         "list.csv",
         {kOtherExtension},
         true,
         "list.txt"},
        {"two extensions listed: no question",
         "list",
         "csv",
         &kCsvOrText,
         {{0, "list.txt"}},
         "list.csv",
         {},
         true,
         "list.txt"},
        {"alert cancelled",
         "x",
         "csv",
         &kCsvOnly,
         {{0, "x"}, {2, ""}},
         "x.csv",
         {kNoExtension},
         false,
         nullptr},
        {"alert dismissed",
         "x",
         "csv",
         &kCsvOnly,
         {{0, "x.txt"}, {-1, ""}},
         "x.csv",
         {kOtherExtension},
         false,
         nullptr},
        {"panel cancelled", "x", "csv", &kCsvOnly, {{-1, ""}}, "x.csv", {}, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ScriptedPanels::Reply> replies = c.replies;
        for (ScriptedPanels::Reply& reply : replies)
            if (!reply.path.empty())
                reply.path = In(reply.path.c_str());
        ScriptedPanels panels(replies);
        strcpy(path, c.pathIn);
        strcpy(folder, Folder().c_str());
        const bool result = LFilePanel::BrowseSaveFilePath(nullptr, path, "保存", folder,
                                                           c.filter->data(), c.defaultExtension);
        EXPECT_EQ(result, c.result);
        ASSERT_FALSE(panels.questions.empty());
        EXPECT_EQ(panels.questions[0].kind, LGuiQuestionKind::kSaveFile);
        EXPECT_EQ(panels.questions[0].path, In(c.proposed));
        std::vector<std::string> alerts;
        for (const ScriptedPanels::Asked& asked : panels.questions)
            if (asked.kind == LGuiQuestionKind::kAlert) {
                alerts.push_back(asked.caption);
                EXPECT_EQ(asked.choices.size(), 3u);
                EXPECT_EQ(asked.choices[0], "再度選択する");
                EXPECT_EQ(asked.choices[2], "キャンセル");
                EXPECT_EQ(asked.cancelChoice, 2);
            }
        EXPECT_EQ(alerts, c.alerts);
        // A cancelled panel or alert leaves the caller's path as it was. chosen is null in those
        // cases, so it is not looked at.
        EXPECT_EQ(std::string(path), c.result ? In(c.chosen) : c.pathIn);
        EXPECT_EQ(std::string(folder), Folder());
    }
}

TEST_F(FilePanelTest, TheOtherExtensionAlertNamesBothExtensions) {
    ScriptedPanels panels({{0, In("list.txt")}, {1, ""}});
    ASSERT_TRUE(
        LFilePanel::BrowseSaveFilePath(nullptr, path, "保存", folder, kCsvOnly.data(), "csv"));
    ASSERT_EQ(panels.questions.size(), 2u);
    EXPECT_EQ(panels.questions[1].text,
              "拡張子が.txtのファイルが選択されましたが、デフォルトの拡張子は.csvです。"
              "再度選択しますか？");
    EXPECT_EQ(panels.questions[1].choices[1], ".txtを使う");
}

TEST_F(FilePanelTest, TheSelectedFilterGivesTheGroupNumber) {
    const std::string filter = FILTER("CSV\0*.csv\0PDF\0*.pdf\0すべて\0*.*\0");
    {
        ScriptedPanels panels({{1, In("a.pdf")}});
        int group = -7;
        ASSERT_TRUE(LFilePanel::BrowseSaveFilePathOverwrite(nullptr, path, "保存", folder,
                                                            filter.data(), "pdf", &group));
        // The save panel starts on the group that holds the default extension, not on the -7
        // passed in: pdf is in the second group, index 1. The reply is index 1 as well and is
        // reported as group 1 + 1 = 2.
        EXPECT_EQ(panels.questions[0].defaultChoice, 1);
        EXPECT_EQ(panels.questions[0].choices,
                  (std::vector<std::string>{"CSV (*.csv)", "PDF (*.pdf)", "すべて (*)"}));
        EXPECT_EQ(group, 2);
    }
    {
        // Without file types there is no choice, and the group is 0.
        ScriptedPanels panels({{0, In("a.pdf")}});
        int group = -7;
        ASSERT_TRUE(LFilePanel::BrowseSaveFilePathOverwrite(nullptr, path, "保存", folder, nullptr,
                                                            "pdf", &group));
        EXPECT_TRUE(panels.questions[0].choices.empty());
        EXPECT_EQ(group, 0);
    }
    {
        // The open panel starts on the group given and answers the one chosen.
        ScriptedPanels panels({{0, In("in.csv")}});
        // Here the group passed in wins over the extension: group 3 gives index 2, although pdf
        // would give index 1. The reply's index 0 then comes back as group 1.
        int group = 3;
        ASSERT_TRUE(LFilePanel::BrowseReadFilePath(nullptr, path, "開く", folder, filter.data(),
                                                   "pdf", "読み込む", &group));
        EXPECT_EQ(panels.questions[0].kind, LGuiQuestionKind::kOpenFile);
        EXPECT_EQ(panels.questions[0].defaultChoice, 2);
        EXPECT_EQ(panels.questions[0].text, "読み込む");
        EXPECT_EQ(panels.questions[0].path, Folder());
        EXPECT_EQ(group, 1);
        EXPECT_EQ(std::string(path), In("in.csv"));
    }
}

TEST_F(FilePanelTest, TheFolderFollowsTheChoiceAndMissingFoldersAreSkipped) {
    ScriptedPanels panels({{0, "/top.csv"}, {0, "relative.csv"}});
    // A starting folder that does not exist is not handed to the panel; the question's path is
    // empty instead.
    strcpy(folder, "/no/such/volume/folder");
    ASSERT_TRUE(LFilePanel::BrowseReadFilePath(nullptr, path, "開く", folder, nullptr, "csv",
                                               nullptr, nullptr));
    EXPECT_EQ(panels.questions[0].path, "");
    EXPECT_STREQ(path, "/top.csv");
    // For a file in the root the slash itself stays as the folder; cutting before it would leave
    // an empty string.
    EXPECT_STREQ(folder, "/");
    ASSERT_TRUE(LFilePanel::BrowseReadFilePath(nullptr, path, "開く", folder, nullptr, "csv",
                                               nullptr, nullptr));
    // A chosen path without a slash has no folder part, so the "/" left by the first call is
    // replaced by an empty string.
    EXPECT_STREQ(folder, "");
}

TEST_F(FilePanelTest, ChooseFolderStartsInTheFirstExistingFolder) {
    char documents[kLFixedBufferSize];
    GetUserSpecialFolder(documents, kLFolderDocuments, "Documents");
    ScriptedPanels panels({{0, In("a")}, {0, In("b")}, {-1, ""}});
    // Both this path and the fallback in the last argument are missing, so the panel starts in the
    // documents folder; the null prompt gives the standard button text.
    strcpy(path, "/no/such/folder");
    ASSERT_TRUE(LFilePanel::BrowseFolder(nullptr, path, "フォルダ", nullptr, "/no/such/either"));
    EXPECT_EQ(panels.questions[0].path, documents);
    EXPECT_EQ(panels.questions[0].text, "選択");
    EXPECT_STREQ(path, In("a").c_str());
    LBrowseFolderFlags flags;
    flags.bCanCreateFolders = false;
    // path now holds the folder "a" of the first reply, which the test has not created, so the
    // last argument is used as the start.
    ASSERT_TRUE(
        LFilePanel::BrowseFolder(nullptr, path, "フォルダ", flags, "ここに保存", Folder().c_str()));
    EXPECT_EQ(panels.questions[1].path, Folder());
    EXPECT_EQ(panels.questions[1].text, "ここに保存");
    EXPECT_STREQ(path, In("b").c_str());
    EXPECT_FALSE(LFilePanel::BrowseFolder(nullptr, path, "フォルダ", nullptr, nullptr));
    EXPECT_STREQ(path, In("b").c_str());
}

TEST_F(FilePanelTest, APathTooLongForTheBufferIsRefusedWithAnAlert) {
    // One slash and kLFixedBufferSize - 2 letters make kLFixedBufferSize - 1 characters, which
    // with the closing NUL fill the buffer exactly; one letter more leaves no room for the NUL.
    const std::string fits = "/" + std::string(kLFixedBufferSize - 2, 'a');
    const std::string tooLong = fits + "b";
    struct Case {
        std::string chosen;
        bool accepted;
    };
    for (const Case& c : {Case{fits, true}, Case{tooLong, false}}) {
        SCOPED_TRACE(c.chosen.size());
        for (int panel = 0; panel < 3; ++panel) {
            ScriptedPanels panels({{0, c.chosen}, {0, ""}});
            strcpy(path, "before");
            strcpy(folder, Folder().c_str());
            // Panel 0 opens, 1 saves and 2 chooses a folder. The save panel gets neither filter
            // nor default extension, so that a name without an extension raises no alert of its
            // own and the question count speaks of the length alone.
            bool result =
                panel == 0 ? LFilePanel::BrowseReadFilePath(nullptr, path, "開く", folder, nullptr,
                                                            nullptr, nullptr, nullptr)
                : panel == 1
                    ? LFilePanel::BrowseSaveFilePath(nullptr, path, "保存", folder, nullptr,
                                                     nullptr)
                    : LFilePanel::BrowseFolder(nullptr, path, "フォルダ", nullptr, nullptr);
            EXPECT_EQ(result, c.accepted);
            EXPECT_EQ(panels.questions.size(), c.accepted ? 1u : 2u);
            if (c.accepted) {
                EXPECT_EQ(std::string(path), c.chosen);
            } else {
                EXPECT_EQ(panels.questions[1].kind, LGuiQuestionKind::kAlert);
                EXPECT_STREQ(path, "before");
                EXPECT_EQ(std::string(folder), Folder());
            }
        }
    }
}

TEST_F(FilePanelTest, PanelsAndTheirAlertsHoldTheMainMenuDisabled) {
    // DestroyCommon() in the destructor takes the window down also when an ASSERT leaves the test
    // early.
    struct Parent : LMacWindow {
        ~Parent() override { DestroyCommon(); }
    } parent;
    parent.CreateCocoaWindow(400, 300, kLWindowStyleTitled | kLWindowStyleClosable, false, nullptr);
    parent.InitCommon(kLDialogCenterOnScreen, false);
    auto* bar = new QMenuBar();
    parent.pCocoaWindow->SetMenuBarWidget(bar);
    QAction* file = bar->addMenu("ファイル")->menuAction();
    LMainMenu::SetMainMenu(bar, &parent);
    {
        ScriptedPanels panels({{0, In("data")}, {1, ""}});
        bool menuEnabledWhileAsked = true;
        // Sits in front of the scripted panels to look at the menu while a question is open, then
        // passes the question on. The flag turns false at the first question that finds the menu
        // disabled and stays so.
        struct Watch : LGuiQuestionAsker {
            ScriptedPanels* panels;
            QAction* file;
            bool* enabled;
            LGuiAnswer Ask(LMacWindow* window, const LGuiQuestion& question) override {
                *enabled = *enabled && file->isEnabled();
                return panels->Ask(window, question);
            }
        } watch;
        watch.panels = &panels;
        watch.file = file;
        watch.enabled = &menuEnabledWhileAsked;
        // Has to follow the construction of panels, which registers itself. The destructor of
        // panels later clears the asker, so watch does not stay registered after the block.
        LGuiSetQuestionAsker(&watch);
        EXPECT_TRUE(
            LFilePanel::BrowseSaveFilePath(&parent, path, "保存", folder, kCsvOnly.data(), "csv"));
        ASSERT_EQ(panels.questions.size(), 2u);
        // The alert that follows the panel also sees a count of 1, not 2: the two do not pile up
        // holds on the menu.
        EXPECT_EQ(panels.questions[0].menuHolds, 1u);
        EXPECT_EQ(panels.questions[1].menuHolds, 1u);
        EXPECT_FALSE(menuEnabledWhileAsked);
        // A hidden parent is shown before the panel comes up over it.
        EXPECT_TRUE(parent.GetCocoaWindow()->isVisible());
    }
    EXPECT_EQ(LMainMenu::uRefCount, 0u);
    EXPECT_TRUE(file->isEnabled());
    // The main menu is static state of LMainMenu, so it is taken back before parent goes at the
    // end of the test.
    LMainMenu::SetMainMenu(nullptr, nullptr);
}

TEST_F(FilePanelTest, TheRealSaveDialogTakesATypedName) {
    QString proposed;
    // The save call below blocks in the dialog's own event loop, so the script is queued first and
    // runs from that loop once the dialog is up. An ASSERT in it leaves the lambda alone; the
    // dialog stays open until the safety timer closes it.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The line edit and the button box are found by the object names they have in Qt's own
        // file dialog, so a native dialog would not do here.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        proposed = name->text();
        name->selectAll(); // typing replaces the proposed name
        // QTest types only ASCII: the Japanese part comes as one key event with its text.
        QKeyEvent japanese(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, "請求書");
        QApplication::sendEvent(name, &japanese);
        QTest::keyClicks(name, ".csv");
        auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
        ASSERT_NE(buttons, nullptr);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Save), Qt::LeftButton);
    });
    // A dialog the script could not drive is closed rather than left to hang the run.
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    // Started before the blocking call, which gives the script 10 seconds.
    safety.start(10000);
    int group = 0;
    const std::string filter = FILTER("PDF\0*.pdf\0CSV\0*.csv\0");
    ASSERT_TRUE(LFilePanel::BrowseSaveFilePathOverwrite(nullptr, path, "保存", folder,
                                                        filter.data(), "csv", &group));
    EXPECT_EQ(proposed, "無題.csv");
    EXPECT_EQ(std::string(path), In("請求書.csv"));
    EXPECT_EQ(std::string(folder), Folder());
    // The script picks no filter in the dialog: group 2 is the one with csv, where the panel
    // started.
    EXPECT_EQ(group, 2);
}

} // namespace
