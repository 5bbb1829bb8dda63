// The sheet's sample previews: a page's preview button saves the pages shown and opens
// the print preview on a sample held in memory; the business's lists and draft counters
// stay as they were, and declining the save question writes nothing at all.
#include "app/data/LOptions.h"
#include "app/data/LProfile.h"
#include "app/desktop/LBusinessPages.h"
#include "app/desktop/LInvoiceLayoutPage.h"
#include "app/desktop/LPreviewRecordKinds.h"
#include "app/desktop/LQVPrintPreviewWindow.h"
#include "llib/gen/LQVTempRecordStorage.h"
#include "tests/app/desktop/settings/SettingsTestSupport.h"

#include <QImage>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace tallion_test {
namespace {

// Used both to script the preview window and to count it among the windows shown.
constexpr const char* kPreviewCaption = "プレビュー";
constexpr const char* kSaveQuestion = "プレビューするには、設定を保存する必要があります";

// Compares the business folder before and after a preview, byte for byte, and looks into the
// profile's in-memory storages while the preview is open and after it has closed.
class SettingsPreviewTest : public SettingsTest {
protected:
    // Every file of the business folder with its bytes, by path inside the folder.
    std::map<std::string, std::string> Snapshot() const {
        // Two of these maps are equal only if the same files exist with the same bytes, so an
        // added, removed or changed file shows up. Folders are not recorded.
        std::map<std::string, std::string> files;
        const std::filesystem::path root(SharedFolder());
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file())
                continue;
            // Opened as binary so that the bytes are compared exactly as stored.
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            files[std::filesystem::relative(entry.path(), root).string()] = bytes.str();
        }
        return files;
    }
    // The snapshot without the option records the sheet saves before a preview.
    std::map<std::string, std::string> SnapshotBesideOptions() const {
        std::map<std::string, std::string> files = Snapshot();
        // Drops paths that begin with "Misc", where the option records are; one beginning with
        // "InvoicesDrafts" stays.
        std::erase_if(files, [](const auto& file) { return file.first.find("Misc") == 0; });
        return files;
    }
    // The sheet on the layout page; the steps get the sheet and the page.
    void OnLayoutPage(std::function<void(OptionsSheet&, UserSteps& page)> steps) {
        OpenSheet(kSettingsPageLayout, [&](OptionsSheet& sheet, UserSteps& sheetSteps) {
            // The page is found by its title, not by a fixed position in the sheet's list.
            for (size_t i = 0; i < sheet.pages.GetSize(); ++i)
                if (strcmp(sheet.pages[i]->szTitle, "レイアウト") == 0) {
                    UserSteps page = ShowPage(sheet, int(i));
                    steps(sheet, page);
                }
            // The sheet is always left by Cancel, so a value that reached the disk was saved by
            // the preview and not by closing the sheet.
            sheetSteps.Press(kCmCancel);
        });
    }
};

TEST_F(SettingsPreviewTest, EachPreviewShowsItsSampleFromMemoryAndWritesNoRecord) {
    // A draft and a customer holding the samples' keys are left as they are.
    MakeRecord("InvoicesDrafts", "DFT0", {{"Customer", "A"}});
    MakeRecord("Customers", "[取引先名]", {{"FullAddress", "東京都"}});
    // Taken after the two records above are made, so the comparison at the end also proves that
    // they were not touched.
    const std::map<std::string, std::string> before = SnapshotBesideOptions();
    // Each row pairs a command with the kind of preview it must open, the storage that must hold
    // the sample and the sample's key. The storage is a pointer to a member function of LProfile,
    // called on the profile in the loop. The packing slip shares the invoice's storage and key.
    const struct {
        int command;
        const char* kind;
        LQVTempRecordStorage& (LProfile::*storage)();
        const char* key;
    } cases[] = {
        {kCmSettingsPreview, kLPreviewKindInvoice, &LProfile::GetInvoiceTempStorage, "DFT-1"},
        {kCmSettingsPreviewCreditNote, kLPreviewKindCreditNote, &LProfile::GetCreditNoteTempStorage,
         "DFT0"},
        {kCmSettingsPreviewPackingSlip, kLPreviewKindPackingSlip, &LProfile::GetInvoiceTempStorage,
         "DFT-1"},
        {kCmSettingsPreviewOrder, kLPreviewKindOrder, &LProfile::GetOrderTempStorage, "DFT0"},
        {kCmSettingsPreviewQuote, kLPreviewKindQuote, &LProfile::GetQuoteTempStorage, "DFT0"},
        {kCmSettingsPreviewReceipt, kLPreviewKindPayment, &LProfile::GetPaymentTempStorage,
         "[下書き]"},
        {kCmSettingsPreviewStatement, kLPreviewKindStatement, &LProfile::GetCustomerTempStorage,
         "[取引先名]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        std::string shownKind;
        bool sampleHeld = false;
        Kit().When(kPreviewCaption, [&](UserSteps& preview) {
            // If the window is of another type, the kind stays empty and the comparison after the
            // sheet closes fails.
            if (auto* window = dynamic_cast<LQVPrintPreviewWindowBase*>(&preview.Window()))
                shownKind = window->GetKind();
            LQVTempRecordStorage& storage = (Profile().*c.storage)();
            // Looked up while the preview is still open, because the storage is expected to be
            // empty once it has closed. The sample must be the only record there and have the
            // expected key.
            sampleHeld = storage.GetCount() == 1 && storage.FindRecord(c.key);
            preview.Key(Qt::Key_Escape);
        });
        OnLayoutPage([&](OptionsSheet& sheet, UserSteps& page) {
            if (c.command == kCmSettingsPreview) {
                // The layout page's own button: the question answered, the sheet saves.
                Kit().Answer(kSaveQuestion, "続行する");
                page.Press(kIdLayoutPreview);
            } else {
                // The other kinds are sent to the sheet as commands, and no answer to the save
                // question is set up for them.
                sheet.Command(c.command, 0);
            }
            Kit().AfterStep();
        });
        EXPECT_EQ(shownKind, c.kind);
        EXPECT_TRUE(sampleHeld);
        EXPECT_EQ((Profile().*c.storage)().GetCount(), 0u);
        // Customers and invoices are checked in every round, whichever kind was shown, so a record
        // left there by another kind's preview is caught too.
        EXPECT_EQ(Profile().GetCustomerTempStorage().GetCount(), 0u);
        EXPECT_EQ(Profile().GetInvoiceTempStorage().GetCount(), 0u);
    }
    EXPECT_EQ(SnapshotBesideOptions(), before);
    // "(none)" means that the field was never written; a counter stored with any number would
    // fail.
    for (const char* record : {"Invoice", "Order", "Quote", "CreditNote"})
        EXPECT_EQ(Option(record, "DraftNumber"), "(none)") << record;
    // The layout page's values were saved for the preview.
    EXPECT_NE(Option("Options", "PromptSaveOnPreview"), "(none)");
}

TEST_F(SettingsPreviewTest, DecliningTheSaveQuestionShowsNothingAndWritesNothing) {
    // The full snapshot, option records included, since declining must not even save the page.
    const std::map<std::string, std::string> before = Snapshot();
    OnLayoutPage([&](OptionsSheet&, UserSteps& page) {
        // An edit that is waiting to be saved, so a save that went ahead by mistake would change a
        // file.
        page.Type(kIdLayoutMarginSides, "1.25");
        Kit().Answer(kSaveQuestion, "キャンセル");
        page.Press(kIdLayoutPreview);
        Kit().AfterStep();
    });
    const std::vector<std::string>& shown = Kit().ShownWindows();
    // No script is set for the preview here, so its absence is read from the list of windows
    // shown.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), kPreviewCaption), 0);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(SettingsPreviewTest, TheQuestionTickedAwayIsNotAskedAgain) {
    // Each run opens a sheet of its own, so the second has only the stored option to tell it not
    // to ask.
    for (int run = 0; run < 2; ++run) {
        int shown = 0;
        Kit().When(kPreviewCaption, [&](UserSteps& preview) {
            ++shown;
            preview.Key(Qt::Key_Escape);
        });
        OnLayoutPage([&](OptionsSheet&, UserSteps& page) {
            // Only the first preview asks; its box keeps the second from asking.
            if (run == 0)
                Kit().Answer(kSaveQuestion, "続行する", true);
            page.Press(kIdLayoutPreview);
            Kit().AfterStep();
        });
        EXPECT_EQ(shown, 1) << run;
        // Checked after the second run as well: saving the pages again must not turn the question
        // back on.
        EXPECT_EQ(Option("Options", "PromptSaveOnPreview"), "0") << run;
    }
}

TEST_F(SettingsPreviewTest, ALogoSetInThePreviewShowsOnTheLogoPage) {
    const std::string mark = Home().Path("Pictures/mark.png");
    std::filesystem::create_directories(Home().Path("Pictures"));
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(mark), "PNG"));
    // Runs while the preview is open. The path is set up before the command that asks for it, and
    // Escape then returns to the sheet.
    Kit().When(kPreviewCaption, [&](UserSteps& preview) {
        Kit().AnswerPath("会社ロゴを選択", mark);
        preview.Window().Command(kCmPreviewLogo, 0);
        Kit().AfterStep();
        preview.Key(Qt::Key_Escape);
    });
    std::string field;
    OpenSheet(kSettingsPageLogo, [&](OptionsSheet& sheet, UserSteps& steps) {
        UserSteps logo = ShowPage(sheet, kSettingsPageLogo);
        EXPECT_EQ(logo.Text(kIdLogoFile), "");
        // The preview is started with the logo page still showing. The same page is read before
        // and after, so the field must be refreshed in place.
        sheet.Command(kCmSettingsPreview, 0);
        Kit().AfterStep();
        field = logo.Text(kIdLogoFile);
        // The sheet is cancelled, yet the logo stays stored, because it was set from the preview.
        steps.Press(kCmCancel);
    });
    EXPECT_EQ(field, Option("Company", "LogoJpeg"));
    // The field names the copy in the images folder, not the chosen file under "Pictures". The
    // extension is left out of the search, so a copy whose name continues after "mark" matches
    // too.
    EXPECT_NE(field.find("/Images/mark"), std::string::npos) << field;
}

TEST_F(SettingsPreviewTest, AnInvalidValueOnAnotherPageStopsThePreviewThere) {
    OpenSheet(kSettingsPageLayout, [&](OptionsSheet& sheet, UserSteps& steps) {
        UserSteps business = ShowPage(sheet, kSettingsPageBusiness);
        // Two spaces must count as no name. The test can still turn to the layout page with this
        // value in place; it is the save before the preview that has to reject it.
        business.Type(kIdCompanyName, "  ");
        int layoutIndex = 0;
        for (size_t i = 0; i < sheet.pages.GetSize(); ++i)
            if (strcmp(sheet.pages[i]->szTitle, "レイアウト") == 0)
                layoutIndex = int(i);
        UserSteps layout = ShowPage(sheet, layoutIndex);
        // The question is answered with yes, so only the invalid name can be what stops the
        // preview.
        Kit().Answer(kSaveQuestion, "続行する");
        layout.Press(kIdLayoutPreview);
        Kit().AfterStep();
        // The sheet must have turned from the layout page to the business page, where the value
        // has to be corrected.
        EXPECT_EQ(Title(steps), "ビジネス");
        steps.Press(kCmCancel);
    });
    const std::vector<std::string>& shown = Kit().ShownWindows();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), kPreviewCaption), 0);
    // No sample was left in memory by the preview that did not open.
    EXPECT_EQ(Profile().GetInvoiceTempStorage().GetCount(), 0u);
}

} // namespace
} // namespace tallion_test
