// The save templates on a real business: files named from a prefix and the key inside a
// folder, the save panel and the alerts of the desktop stood in for by scripted answers.

#include "app/net/LOutputTemplates.h"
#include "app/print/LEnvelopeComposer.h"
#include "app/print/LInvoiceComposer.h"
#include "app/print/LReportPDF.h"
#include "app/print/LStatementComposer.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LUserSettings.h"
#include "tests/app/net/OutputTestSupport.h"
#include "tests/app/print/InvoiceTestSupport.h"
#include "tests/llib/net/MailTestPeers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace output_test;

namespace {

namespace fs = std::filesystem;

constexpr const char* kPrefix = "タリオン商事 請求書";
constexpr const char* kSaveCaption = "PDFに保存";
constexpr const char* kPDFFailed = "PDFファイルを作成できませんでした：";

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool IsPDF(const std::string& path) {
    return ReadBytes(path).rfind("%PDF-", 0) == 0;
}

class OutputSaveTest : public print_test::InvoiceBusinessTest {
protected:
    void SetUp() override {
        InvoiceBusinessTest::SetUp();
        LClockSetFixedTime(1719793815);
        WriteInvoice("Invoices", "INV-1", 2);
        m_folder = Home().Path("pdfs/chosen");
        fs::create_directories(m_folder);
    }
    void EmptyFolder() {
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    std::string ReferencePDF(const char* key) {
        std::string path = Home().Path("reference.pdf");
        LInvoicePrinterData data(Profile(), key);
        EXPECT_TRUE(LReportWritePDF(path.c_str(), data));
        std::string bytes = ReadBytes(path);
        unlink(path.c_str());
        return bytes;
    }
    static std::string SavePDFFolderSetting() {
        char folder[kLFixedBufferSize];
        return LUserSettingGetString("Settings", "SavePDFFolder", "", folder) ? folder : "(none)";
    }

    std::string m_folder;
};

// Both in-folder variants make the name of the prefix and the key, cleaned, and keep the
// file inside the folder; a name that cleans to nothing is refused with an alert.
TEST_F(OutputSaveTest, InFolderNamesStayInsideTheFolder) {
    std::string kanji;
    for (int i = 0; i < 100; ++i)
        kanji += "請";
    struct Case {
        std::string prefix;
        const char* key;
        std::string file; // empty: refused; "*": cut from the long prefix
    };
    const Case cases[] = {
        {kPrefix, "INV-1", "タリオン商事 請求書 INV-1.pdf"},
        {kPrefix, "2024/INV-1", "タリオン商事 請求書 2024INV-1.pdf"},
        {"../../escape", "INV-1", "escape INV-1.pdf"},
        {"a:b\\c\r\n", "INV-1", "abc INV-1.pdf"},
        {kanji, "INV-1", "*"},
        {"", "", ""},
        {"/", "/", ""},
    };
    ScriptedSendSteps steps;
    for (const Case& c : cases) {
        for (bool askFirst : {false, true}) {
            SCOPED_TRACE(c.prefix + " | " + c.key + (askFirst ? " asking" : ""));
            EmptyFolder();
            steps.alerts.clear();
            bool saved;
            if (askFirst) {
                LPackingSlipPrinterData data(Profile(), c.key);
                saved = LAppSaveToPDFInFolderPromptOverwrite(TestParentView(), data,
                                                             c.prefix.c_str(), m_folder.c_str());
            } else {
                LInvoicePrinterData data(Profile(), c.key);
                saved = LAppSaveToPDFInFolder(TestParentView(), data, c.prefix.c_str(),
                                              m_folder.c_str());
            }
            std::vector<std::string> files = FolderEntries(m_folder);
            EXPECT_EQ(FolderEntries(Home().Path("pdfs")), std::vector<std::string>{"chosen"});
            if (c.file.empty()) {
                EXPECT_FALSE(saved);
                EXPECT_TRUE(files.empty());
                ASSERT_EQ(steps.alerts.size(), 1u);
                EXPECT_EQ(steps.alerts[0].caption, kSaveCaption);
                EXPECT_EQ(steps.alerts[0].first, "OK");
                continue;
            }
            EXPECT_TRUE(saved);
            EXPECT_TRUE(steps.alerts.empty());
            ASSERT_EQ(files.size(), 1u);
            if (c.file == "*") {
                // Whole characters of the prefix, then ".pdf".
                size_t name = files[0].size() - 4;
                EXPECT_LE(files[0].size(), 255u);
                EXPECT_EQ(files[0].substr(name), ".pdf");
                EXPECT_EQ(kanji.compare(0, name, files[0], 0, name), 0);
            } else {
                EXPECT_EQ(files[0], c.file);
            }
            EXPECT_TRUE(IsPDF(m_folder + "/" + files[0]));
        }
    }
    // The invoice's file is the composer's PDF; an envelope is named after its customer.
    EmptyFolder();
    LInvoicePrinterData invoice(Profile(), "INV-1");
    ASSERT_TRUE(LAppSaveToPDFInFolder(nullptr, invoice, kPrefix, m_folder.c_str()));
    EXPECT_TRUE(ReadBytes(m_folder + "/タリオン商事 請求書 INV-1.pdf") == ReferencePDF("INV-1"));
    LEnvelopePrinterData envelope(Profile(), print_test::kCustomerName);
    ASSERT_TRUE(LAppSaveToPDFInFolder(nullptr, envelope, "封筒", m_folder.c_str()));
    EXPECT_TRUE(IsPDF(m_folder + "/封筒 山田商店.pdf"));
}

// A folder the file cannot be made in answers false with an alert naming the problem, and
// without a window with no alert at all.
TEST_F(OutputSaveTest, InFolderWriteFailuresAreReported) {
    std::string notAFolder = Home().Path("pdfs/file");
    net_test::WriteFile(notAFolder, "x");
    std::vector<std::string> folders = {notAFolder, Home().Path("pdfs/missing")};
    if (geteuid() != 0) {
        // Privileged users write anyway.
        std::string readOnly = Home().Path("pdfs/read-only");
        fs::create_directories(readOnly);
        chmod(readOnly.c_str(), 0500);
        folders.push_back(readOnly);
    }
    ScriptedSendSteps steps;
    for (const std::string& folder : folders) {
        SCOPED_TRACE(folder);
        steps.alerts.clear();
        LInvoicePrinterData data(Profile(), "INV-1");
        EXPECT_FALSE(LAppSaveToPDFInFolder(TestParentView(), data, kPrefix, folder.c_str()));
        ASSERT_EQ(steps.alerts.size(), 1u);
        EXPECT_EQ(steps.alerts[0].text.rfind(kPDFFailed, 0), 0u) << steps.alerts[0].text;
        EXPECT_EQ(steps.alerts[0].caption, kSaveCaption);
        EXPECT_EQ(steps.alerts[0].first, "OK");
        EXPECT_EQ(steps.alerts[0].second, "");
        EXPECT_FALSE(LAppSaveToPDFInFolder(nullptr, data, kPrefix, folder.c_str()));
        EXPECT_EQ(steps.alerts.size(), 1u) << "no window, no alert";
    }
}

// The packing slip asks before it replaces a file; a declined question, or no window to
// ask in, keeps the file.
TEST_F(OutputSaveTest, OverwriteQuestionDecidesAboutAnExistingFile) {
    const std::string path = m_folder + "/納品 INV-1.pdf";
    const std::string question = "「" + path + "」ファイルは既に存在しています。上書きしますか？";
    struct Case {
        QWidget* parent;
        int answer;
        bool replaced;
        size_t questions;
    };
    const Case cases[] = {
        {TestParentView(), 2, false, 1},
        {nullptr, 1, false, 0},
        {TestParentView(), 1, true, 1},
    };
    ScriptedSendSteps steps;
    LPackingSlipPrinterData data(Profile(), "INV-1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        net_test::WriteFile(path, "the user's own file");
        steps.alerts.clear();
        steps.alertAnswers = {c.answer};
        EXPECT_EQ(LAppSaveToPDFInFolderPromptOverwrite(c.parent, data, "納品", m_folder.c_str()),
                  c.replaced);
        EXPECT_EQ(IsPDF(path), c.replaced);
        ASSERT_EQ(steps.alerts.size(), c.questions);
        if (c.questions) {
            EXPECT_EQ(steps.alerts[0].text, question);
            EXPECT_EQ(steps.alerts[0].caption, "ファイルが既に存在します");
            EXPECT_EQ(steps.alerts[0].first, "上書きする");
            EXPECT_EQ(steps.alerts[0].second, "キャンセル");
        }
    }
    // No file: no question.
    unlink(path.c_str());
    steps.alerts.clear();
    EXPECT_TRUE(
        LAppSaveToPDFInFolderPromptOverwrite(TestParentView(), data, "納品", m_folder.c_str()));
    EXPECT_TRUE(steps.alerts.empty());
    EXPECT_TRUE(IsPDF(path));
}

// The default-folder panel proposes the cleaned name in the caller's folder and gives the
// chosen folder back; it never touches the user's PDF folder setting.
TEST_F(OutputSaveTest, DefaultFolderPanelGivesTheFolderBack) {
    ScriptedSendSteps steps;
    LInvoicePrinterData data(Profile(), "INV-1");
    char folder[kLFixedBufferSize] = "/start/here";
    // Cancelled: nothing.
    steps.panelOK = false;
    EXPECT_FALSE(LAppSaveToPDFDefaultFolder(TestParentView(), data, "タリオン/商事", folder));
    EXPECT_EQ(steps.panelProposals, std::vector<std::string>{"タリオン商事 INV-1"});
    EXPECT_EQ(steps.panelFolders, std::vector<std::string>{"/start/here"});
    EXPECT_STREQ(folder, "/start/here");
    // Chosen.
    steps.panelOK = true;
    steps.panelChoice = m_folder + "/選んだ名前.pdf";
    EXPECT_TRUE(LAppSaveToPDFDefaultFolder(TestParentView(), data, "タリオン/商事", folder));
    EXPECT_STREQ(folder, m_folder.c_str());
    EXPECT_TRUE(ReadBytes(steps.panelChoice) == ReferencePDF("INV-1"));
    EXPECT_EQ(SavePDFFolderSetting(), "(none)");
    // No window: no panel.
    EXPECT_FALSE(LAppSaveToPDFDefaultFolder(nullptr, data, "タリオン商事", folder));
    EXPECT_EQ(steps.panelProposals.size(), 2u);
    EXPECT_TRUE(steps.alerts.empty());
}

// The user's PDF folder: the Documents folder at first, then wherever the last confirmed
// panel went; a cancelled panel keeps it. The statement's second form proposes the
// caller's path and gives the chosen one back.
TEST_F(OutputSaveTest, UserPDFFolderFollowsTheConfirmedPanel) {
    ScriptedSendSteps steps;
    LStatementPrinterData statement(Profile(), print_test::kCustomerName);
    char documents[kLFixedBufferSize];
    LFile::GetUserDocumentsFolder(documents);

    steps.panelChoice = m_folder + "/明細書.pdf";
    EXPECT_TRUE(LAppSaveToPDF(TestParentView(), statement));
    EXPECT_TRUE(IsPDF(steps.panelChoice));
    EXPECT_EQ(SavePDFFolderSetting(), m_folder);

    steps.panelOK = false;
    EXPECT_FALSE(LAppSaveToPDF(TestParentView(), statement));
    EXPECT_EQ(SavePDFFolderSetting(), m_folder);

    steps.panelOK = true;
    steps.panelChoice = Home().Path("pdfs/別の明細書.pdf");
    char path[kLFixedBufferSize] = "山田商店 明細書";
    EXPECT_TRUE(LAppSaveToPDF(TestParentView(), statement, path));
    EXPECT_STREQ(path, steps.panelChoice.c_str());
    EXPECT_TRUE(IsPDF(path));
    EXPECT_EQ(SavePDFFolderSetting(), Home().Path("pdfs"));

    EXPECT_EQ(steps.panelFolders, (std::vector<std::string>{documents, m_folder, m_folder}));
    EXPECT_EQ(steps.panelProposals, (std::vector<std::string>{"", "", "山田商店 明細書"}));
    EXPECT_TRUE(steps.alerts.empty());
}

// A file another program holds, or one that cannot be made, answers false with the alert
// and leaves what is there.
TEST_F(OutputSaveTest, PanelChoiceThatCannotBeWrittenIsReported) {
    ScriptedSendSteps steps;
    LStatementPrinterData statement(Profile(), print_test::kCustomerName);
    const std::string held = m_folder + "/使用中.pdf";
    net_test::WriteFile(held, "held by another program");
    int other = open(held.c_str(), O_RDONLY);
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    steps.panelChoice = held;
    EXPECT_FALSE(LAppSaveToPDF(TestParentView(), statement));
    close(other);
    EXPECT_EQ(ReadBytes(held), "held by another program");
    ASSERT_EQ(steps.alerts.size(), 1u);
    EXPECT_EQ(steps.alerts[0].text, "この文書は別のプログラムで使われているためアクセスできません");
    EXPECT_EQ(steps.alerts[0].caption, kSaveCaption);
    EXPECT_EQ(steps.alerts[0].first, "OK");

    steps.panelChoice = Home().Path("pdfs/missing/明細書.pdf");
    EXPECT_FALSE(LAppSaveToPDF(TestParentView(), statement));
    ASSERT_EQ(steps.alerts.size(), 2u);
    EXPECT_EQ(steps.alerts[1].text.rfind(kPDFFailed, 0), 0u) << steps.alerts[1].text;
    EXPECT_FALSE(print_test::FileExists(steps.panelChoice));
}

} // namespace
