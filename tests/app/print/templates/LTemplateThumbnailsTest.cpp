// The template thumbnails rendered on their thread over a real business folder and the
// shared style templates, the preview sample data and the invoice style update.

#include "app/data/LDocuments.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LOptions.h"
#include "app/data/LQVRecordPreviewInfoSet.h"
#include "app/print/LInvoiceTemplateList.h"
#include "app/print/LTemplateMergeNewParameters.h"
#include "app/print/LoadTemplatesPreviewThread.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LFile.h"
#include "tests/app/print/InvoiceTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using print_test::Fields;

// Every file below the folder with its bytes. (Any printout makes the shared images
// folder on first use, so empty folders are left out.)
std::map<std::string, std::string> Snapshot(const std::string& folder) {
    // An ordered map makes two snapshots comparable with ==, whatever order the file system lists
    // the entries in.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        // The key is the full path, so only snapshots of the same folder can be equal. A file
        // added, removed or changed in any byte makes them differ.
        files[entry.path().string()] = bytes.str();
    }
    return files;
}

std::string FieldOf(const LRecord& record, const char* name) {
    char value[kLFixedBufferSize];
    record.GetString(name, "<none>", value);
    return value;
}

// The style store is made once per process: each test starts with no template there.
class TemplatesTest : public print_test::InvoiceBusinessTest {
protected:
    void SetUp() override {
        InvoiceBusinessTest::SetUp();
        // The date 2024-07-01 expected of the sample invoice follows from this time, so the two
        // must change together.
        LClockSetFixedTime(1719793815);
        m_templates = std::string(LStyleOptionsGetDataStoreFolder().GetStoreFolder()) + "/" +
                      kLTemplatesListName;
        // Removed and then made again, so that the list's folder exists but holds nothing.
        tallion_test::RemoveTree(m_templates);
        LFile::CreateFolderTree(m_templates.c_str());
    }
    void TearDown() override {
        // The thread holds a pointer to the profile, so it has to end before the template folder
        // is removed and the base fixture is torn down.
        m_thread.StopThreadNow();
        tallion_test::RemoveTree(m_templates);
        InvoiceBusinessTest::TearDown();
    }

    // The key and the Name field are separate: the thumbnails are expected under Name, so a
    // template may be saved under "t4" and appear as 青.
    void SaveTemplate(const char* key, const Fields& fields) {
        LInvoiceTemplateList templates;
        LRecord record;
        templates.CreateNewRecord(record, key);
        print_test::SetFields(record, fields);
        ASSERT_TRUE(record.Flush());
    }
    void OpenTemplate(const char* key, LRecord& record) {
        ASSERT_TRUE(LInvoiceTemplateList().Open(record, key));
    }

    // Starts the thread and blocks until its result is there. The profile and the signal are
    // handed over before StartRun because the new run uses them. After the signal it also waits
    // for the thread to finish, so nothing is still running when the caller looks at the files.
    // Each wait gives up after 60 seconds.
    std::shared_ptr<const TemplateThumbnails> Run() {
        m_thread.pProfile = &Profile();
        m_thread.pGeneratedSignal = &m_generated;
        m_thread.StartRun(kLThreadPriorityWindow);
        EXPECT_TRUE(m_generated.WaitSignal(60000));
        m_thread.GetFinishedSignal().WaitSignal(60000);
        return m_thread.GetThumbnails();
    }

    std::string m_templates;
    LSignalObject m_generated;
    // Declared after the signal it points to, so it is destroyed first.
    LoadTemplatesPreviewThread m_thread;
};

TEST_F(TemplatesTest, SampleDataByDefaultRateAndDiscountColumn) {
    struct Case {
        const char* name;
        Fields tax;
        const char* hideDiscount;
        const char* taxName;
        const char* discount;
        const char* vat;
    };
    // The expected tax shows the discount at work: 80 less 10 per cent is 72. In the last case 10
    // per cent of the unit value 1000 is 100.
    const Case cases[] = {
        {"no default rate", {{"DefaultRate", "0"}}, "1", "[税金] ", "<none>", "80"},
        {"no default rate, discounts shown",
         {{"DefaultRate", "0"}},
         "0",
         "[税金] ",
         "10.000000",
         "72"},
        {"rate 1 of 10 per cent",
         {{"DefaultRate", "1"}, {"TaxSystem", "1"}, {"TaxName1", "消費税"}, {"TaxRate1", "10.00"}},
         "1",
         "消費税",
         "<none>",
         "100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both option records are written before LOptionRecordOpen below, which loads them into
        // the object that the sample data is made from.
        SetOptions("Tax", c.tax);
        SetOptions("Options", {{"DontShowDiscountColumn", c.hideDiscount}});
        LOptions options;
        LOptionRecordOpen(Profile(), options);
        // A new invoice for each case, so that a Discount set by the second case cannot remain in
        // the third, which expects none.
        LInvoice invoice;
        LQVRecordPreviewInfoSet(Profile(), options, invoice);
        EXPECT_EQ(FieldOf(invoice, "Date"), "2024-07-01");
        EXPECT_EQ(FieldOf(invoice, "Customer"), "[取引先名]");
        EXPECT_EQ(FieldOf(invoice, "ShippingTaxName"), "なし");
        EXPECT_EQ(FieldOf(invoice, "ItemCount"), "7");
        // The first and the last of the seven lines stand for the rest; the check for Item8Code
        // after the loop shows that there is no eighth.
        for (const char* line : {"1", "7"}) {
            std::string item = std::string("Item") + line;
            EXPECT_EQ(FieldOf(invoice, (item + "Description").c_str()), "テスト品目");
            EXPECT_EQ(FieldOf(invoice, (item + "UnitValue").c_str()), "1000");
            EXPECT_EQ(FieldOf(invoice, (item + "TaxName").c_str()), c.taxName);
            EXPECT_EQ(FieldOf(invoice, (item + "Discount").c_str()), c.discount);
            EXPECT_EQ(FieldOf(invoice, (item + "VATAmount").c_str()), c.vat);
        }
        EXPECT_EQ(FieldOf(invoice, "Item8Code"), "<none>");
    }
}

TEST_F(TemplatesTest, StyleUpdateByTemplateName) {
    SaveTemplate("青", {{"Name", "青"}, {"Color1Red", "0"}, {"Font", "Arial"}});
    // A style named after a template becomes that template.
    SetOptions("InvoiceStyle", {{"Name", "青"}, {"Color1Red", "200"}, {"Extra", "x"}});
    LTemplateMergeNewParameters(Profile());
    LRecord style;
    LOptionRecordOpen(Profile(), style, "InvoiceStyle");
    EXPECT_EQ(FieldOf(style, "Color1Red"), "0");
    EXPECT_EQ(FieldOf(style, "Font"), "Arial");
    // Extra was in the style but not in the template, so its absence proves that the record is
    // replaced and not merged.
    EXPECT_EQ(FieldOf(style, "Extra"), "<none>");
    // A template that no longer exists leaves the style as it is.
    SetOptions("InvoiceStyle", {{"Name", "消えた"}, {"Color1Red", "200"}});
    // Covers all files under the home folder, so the update may neither change the style nor leave
    // a new file anywhere in it.
    std::map<std::string, std::string> before = Snapshot(Home().Root());
    LTemplateMergeNewParameters(Profile());
    EXPECT_EQ(Snapshot(Home().Root()), before);
}

// Of the two possible bases, 青 has the same A, 1, as the customised style, while 赤 has 9. The
// style must therefore gain C from 青 and must not gain D from 赤.
TEST_F(TemplatesTest, CustomisedStyleGainsTheFieldsOfItsBaseTemplateOnly) {
    SaveTemplate("青", {{"Name", "青"}, {"A", "1"}, {"B", "2"}, {"C", "3"}});
    SaveTemplate("赤", {{"Name", "赤"}, {"A", "9"}, {"D", "4"}});
    SaveTemplate("カスタム化", {{"Name", "カスタム化"}, {"A", "1"}, {"B", "5"}});
    SetOptions("InvoiceStyle", {{"Name", "カスタム化"}, {"A", "1"}, {"B", ""}});
    LTemplateMergeNewParameters(Profile());
    LRecord style, customised;
    LOptionRecordOpen(Profile(), style, "InvoiceStyle");
    OpenTemplate("カスタム化", customised);
    EXPECT_EQ(FieldOf(style, "C"), "3");
    EXPECT_EQ(FieldOf(style, "B"), "") << "a field present, even empty, keeps its value";
    EXPECT_EQ(FieldOf(style, "D"), "<none>");
    // The stored template カスタム化 gains the field as well as the business's own style record, and
    // its B stays 5 although 青 has 2.
    EXPECT_EQ(FieldOf(customised, "C"), "3");
    EXPECT_EQ(FieldOf(customised, "B"), "5");
}

TEST_F(TemplatesTest, ARunFillsASlotPerTemplateAndLeavesTheBusinessAlone) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, Fields>> templates;
        std::vector<std::string> slots;
        uint64_t slotCount;
    };
    // There are two more slots than stored templates: 0 + 2 = 2 and 4 + 2 = 6. In the second case
    // t1 and t2 bear names of the built-in kind and t3 has no name, so only 青 joins the two
    // built-in thumbnails and three slots stay empty.
    const Case cases[] = {
        {"no templates", {}, {"デフォルト", "カスタム"}, 2},
        {"own slots skipped",
         {{"t1", {{"Name", "デフォルト"}}},
          {"t2", {{"Name", "カスタム2"}}},
          {"t3", {{"Color1Red", "0"}}},
          {"t4", {{"Name", "青"}}}},
         {"デフォルト", "カスタム", "青"},
         6},
    };
    const std::string business = Home().Path(".local/share/Tallion/Shared");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Templates stay in the store from one case to the next, so the case without templates has
        // to come first.
        for (const auto& [key, fields] : c.templates)
            SaveTemplate(key, fields);
        // Taken after the templates are saved, so that only the run itself can cause a difference.
        std::map<std::string, std::string> before = Snapshot(business);
        std::shared_ptr<const TemplateThumbnails> set = Run();
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->nThumbnailSlots, c.slotCount);
        // Fatal, because the loop below indexes the thumbnails by the expected count.
        ASSERT_EQ(set->nThumbnails, c.slots.size());
        for (size_t i = 0; i < c.slots.size(); ++i) {
            EXPECT_EQ(set->arThumbnails[i].szName, c.slots[i]);
            int width = 0, height = 0;
            ASSERT_NE(set->arThumbnails[i].pImage, nullptr);
            EXPECT_TRUE(set->arThumbnails[i].pImage->GetSize(width, height));
            EXPECT_EQ(width, 99);
            EXPECT_EQ(height, 140);
        }
        for (uint64_t i = c.slots.size(); i < set->nThumbnailSlots; ++i)
            EXPECT_EQ(set->arThumbnails[i].pImage, nullptr);
        EXPECT_EQ(Snapshot(business), before) << "the draft counter and every record stay";
    }
}

TEST_F(TemplatesTest, ANewRunResetsTheSignalAndTheGalleryKeepsTheSetItHolds) {
    SaveTemplate("青", {{"Name", "青"}});
    std::shared_ptr<const TemplateThumbnails> first = Run();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(m_generated.IsSignaled());
    m_thread.StartRun(kLThreadPriorityWindow);
    EXPECT_FALSE(m_generated.IsSignaled()) << "a gallery must wait for the new run";
    // The gallery reads the set it was given while the new run goes on.
    size_t named = 0;
    // Reads the old set again and again for as long as the new run takes. The count shows that the
    // loop ran and that the names were still there.
    while (!m_generated.IsSignaled())
        for (uint64_t i = 0; i < first->nThumbnails; ++i)
            named += first->arThumbnails[i].szName[0] != 0;
    EXPECT_GT(named, 0u);
    m_thread.GetFinishedSignal().WaitSignal(60000);
    std::shared_ptr<const TemplateThumbnails> second = m_thread.GetThumbnails();
    // The first set is still held here, so its address cannot have been reused: a different
    // pointer means a new set.
    EXPECT_NE(second, first);
    // The two built-in thumbnails and 青.
    EXPECT_EQ(second->nThumbnails, 3u);
    EXPECT_EQ(first->nThumbnails, 3u);
}

} // namespace
