/*
 * Gives the tests of the invoice style pages a known template store and the helpers to drive the
 * pages. SetUp empties the templates folder and writes two templates; Style and Template read
 * stored records back, so a test can check what was saved and not just what a widget shows. OnPage
 * opens the sheet, turns a settings page constant into a place in the sheet's own list through
 * PageIndex, and hands the shown page to the test. The thumbnail thread is a static of MainDialog
 * and outlives a fixture, so DrawThumbnails lends it this test's profile and TearDown takes it
 * back.
 */
#pragma once
// The invoice style pages' fixture: a template store of its own ("デフォルト", "モダン"
// and, when asked, thumbnails drawn by the main window's thread), the sheet opened on a
// page, and the style and templates read back from disk.

#include "app/data/LOptionFields.h"
#include "app/desktop/LInvoiceTemplatePage.h"
#include "app/desktop/MainDialog.h"
#include "app/print/LInvoiceStyleCustomisation.h"
#include "app/print/LInvoiceTemplateList.h"
#include "app/print/LoadTemplatesPreviewThread.h"
#include "llib/gen/LFile.h"
#include "llib/qt/LImageSelectionList.h"
#include "tests/app/desktop/settings/SettingsTestSupport.h"

#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <cstring>

namespace tallion_test {

// The key of the ordinary template the tests pick; its name differs from its key.
inline constexpr const char* kModernKey = "T0001";
// LInvoiceStyleApplyTemplate is given this name, while the record is created and read back under
// kModernKey.
inline constexpr const char* kModernName = "モダン";
inline constexpr int kThumbnailThreadPriority = 8;

class InvoiceStyleTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // Emptied before it is made again, so that the two templates written below are the only
        // ones; the thumbnail count in DrawThumbnails depends on it.
        RemoveTree(TemplatesFolder());
        LFile::CreateFolderTree(TemplatesFolder().c_str());
        MakeTemplate(kLDefaultStyleTemplateName, {{"Name", kLDefaultStyleTemplateName},
                                                  {"Colors", "2"},
                                                  {"Color1Red", "0"},
                                                  {"Color1Green", "0"},
                                                  {"Color1Blue", "0"},
                                                  {"Color2Red", "0"},
                                                  {"Color2Green", "0"},
                                                  {"Color2Blue", "0"},
                                                  {"TextBlockRightHeader", "1"}});
        // The values differ from the default template's, so a style shows which template it came
        // from: three colours, (10, 20, 30), (200, 0, 0) and (0, 0, 255), against two that are
        // both black.
        MakeTemplate(kModernKey, {{"Name", kModernName},
                                  {"Colors", "3"},
                                  {"Color1Red", "10"},
                                  {"Color1Green", "20"},
                                  {"Color1Blue", "30"},
                                  {"Color2Red", "200"},
                                  {"Color2Green", "0"},
                                  {"Color2Blue", "0"},
                                  {"Color3Red", "0"},
                                  {"Color3Green", "0"},
                                  {"Color3Blue", "255"},
                                  {"BorderStyle", "3"},
                                  {"UseGlobalHeaderStyle", "0"},
                                  {"InvoiceTitleHeaderStyle", "9"},
                                  {"TextBlockTopLeft", "2"},
                                  {"TextBlockMiddleLeft", "3"},
                                  {"TextBlockMiddleRight", "2"}});
    }
    void TearDown() override {
        // The thread is stopped first, since a run still going could use the thumbnails or the
        // profile while they are taken away. Its profile pointer refers to this fixture's profile
        // and is cleared so that it does not dangle into the next test.
        MainDialog::templatesPreviewLoadThread.StopThreadNow();
        MainDialog::templatesPreviewLoadThread.ReleaseThumbnails();
        MainDialog::templatesPreviewLoadThread.pProfile = nullptr;
        SettingsTest::TearDown();
    }

    static std::string TemplatesFolder() {
        return std::string(LStyleOptionsGetDataStoreFolder().GetStoreFolder()) + "/" +
               kLTemplatesListName;
    }
    static void MakeTemplate(const char* key,
                             std::initializer_list<std::pair<const char*, const char*>> fields) {
        LRecord record;
        // The record has to be created under its key before the fields are set on it.
        LInvoiceTemplateList().CreateNewRecord(record, key);
        for (const auto& [name, value] : fields)
            record.SetString(name, value);
    }
    // Sets just the fields given in the profile's invoice style record. The others are not reset,
    // so a test that needs one at a known value has to name it.
    void SetStyle(std::initializer_list<std::pair<const char*, const char*>> fields) {
        LRecord style;
        LOptionRecordOpen(Profile(), style, kLInvoiceStyleOptionsRecord);
        for (const auto& [name, value] : fields)
            style.SetString(name, value);
    }
    std::string Style(const char* field) const { return Option("InvoiceStyle", field); }
    // Reads the record afresh from the store. "(none)" stands for a field that is absent, which
    // keeps it apart from one stored as an empty string.
    static std::string Template(const char* key, const char* field) {
        const StoredRecord stored = StoredRecord::Read(
            LStyleOptionsGetDataStoreFolder().GetStoreFolder(), kLTemplatesListName, key);
        return stored.Has(field) ? stored.Get(field) : "(none)";
    }
    // The main window's thread draws the gallery's thumbnails, as it does at start.
    void DrawThumbnails() {
        // Done before the run starts, so that the run finds the customised template: with the two
        // from SetUp it makes the three thumbnails expected below.
        LInvoiceStyleEnsureCustomisedTemplate();
        LoadTemplatesPreviewThread& thread = MainDialog::templatesPreviewLoadThread;
        // The profile and the signal are both set before StartRun, because the thread works
        // through these pointers once it is going.
        thread.pProfile = &Profile();
        thread.pGeneratedSignal = &MainDialog::soTemplatesPreviewGenerated;
        thread.StartRun(kThumbnailThreadPriority);
        // A wait that runs out fails here and leaves the method; TearDown then stops the thread.
        ASSERT_TRUE(MainDialog::soTemplatesPreviewGenerated.WaitSignal(60000));
        thread.StopThreadNow();
        auto thumbnails = thread.GetThumbnails();
        ASSERT_TRUE(thumbnails);
        ASSERT_EQ(thumbnails->nThumbnails, 3u);
    }
    // The sheet on that page; the steps get the page and the sheet.
    bool OnPage(int index, std::function<void(UserSteps& page, OptionsSheet&, UserSteps&)> steps) {
        return OpenSheet(index, [&](OptionsSheet& sheet, UserSteps& sheetSteps) {
            // The index is a settings page constant, but ShowPage wants the position in this
            // sheet's list.
            UserSteps page = ShowPage(sheet, PageIndex(sheet, index));
            steps(page, sheet, sheetSteps);
        });
    }
    // Where a settings page index sits in the sheet's page list.
    static int PageIndex(OptionsSheet& sheet, int settingsPage) {
        // In the order of the constants from kSettingsPageInvoiceOther to
        // kSettingsPageInvoiceTemplate, as the offset from the first one is the subscript:
        // kSettingsPageInvoiceOther gives 0 and so "環境設定". Reordering either side picks the wrong
        // page.
        static const char* const titles[] = {"環境設定", "カスタム化", "名称", "テンプレート"};
        const char* title = settingsPage >= kSettingsPageInvoiceOther &&
                                    settingsPage <= kSettingsPageInvoiceTemplate
                                ? titles[settingsPage - kSettingsPageInvoiceOther]
                                : nullptr;
        // A constant outside that range leaves the title null and finds "請求書", so the helper is
        // meant for the invoice pages.
        for (size_t i = 0; i < sheet.pages.GetSize(); ++i)
            if (title ? strcmp(sheet.pages[i]->szTitle, title) == 0
                      : strcmp(sheet.pages[i]->szTitle, "請求書") == 0)
                return int(i);
        // The failure is recorded without stopping the test, which goes on with the first page.
        ADD_FAILURE() << "no page " << settingsPage;
        return 0;
    }
    UserSteps ShowSettingsPage(OptionsSheet& sheet, int settingsPage) {
        return ShowPage(sheet, PageIndex(sheet, settingsPage));
    }
    // A click on the gallery's entry, as the user makes it.
    void ClickEntry(UserSteps& page, int index) {
        auto* list = dynamic_cast<LImageSelectionList*>(
            ImageSelectionListOf(page.Window().GetControl(kIdTemplateGallery)));
        ASSERT_TRUE(list);
        ASSERT_LT(index, list->GetItemCount());
        // The entry is scrolled into view and the events are run before the scroll offset is read,
        // so the click is worked out from the settled position.
        page.Window().ISLEnsureVisible(kIdTemplateGallery, index);
        Kit().RunUntilIdle();
        const auto& picture = list->GetItem(index)->picture;
        // The picture's rectangle is in the coordinates of the whole list, and the click in those
        // of the visible part. A picture from 500 to 600 with the list scrolled by 400 is clicked
        // at 550 - 400 = 150.
        const QPoint centre((picture.left + picture.right) / 2,
                            (picture.top + picture.bottom) / 2 - list->GetScrollOffsetY());
        QTest::mouseClick(list->GetSubView(), Qt::LeftButton, Qt::NoModifier, centre);
        Kit().AfterStep();
    }
    void ClickTab(UserSteps& page, int tabs, int index) {
        auto* widget = dynamic_cast<QTabWidget*>(page.Control(tabs));
        ASSERT_TRUE(widget);
        QTabBar* bar = widget->tabBar();
        // Clicks the middle of the tab on the bar itself, so the page changes by the route a
        // user's click takes and not by setting the index.
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
        Kit().AfterStep();
    }
    static std::vector<std::string> Entries(UserSteps& page) {
        // A cast to a reference, so a page of another type throws std::bad_cast where a pointer
        // would come back null.
        return dynamic_cast<LInvoiceTemplatePage&>(page.Window()).EntryTemplates();
    }
};

} // namespace tallion_test
