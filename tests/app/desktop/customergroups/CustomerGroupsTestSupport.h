/*
 * Fixture for tests that script the list before it opens: a test queues its answers and steps with
 * Kit().When, then ViewList runs the list and the queued steps act on it. Inside those steps the
 * static readers turn the window into plain names and states, while StoredGroups and GroupOf read
 * the records on disk, so a test can compare what is shown with what is saved.
 */
#pragma once
// The customer group list's tests: a business with the groups "Export", "Retail" and
// "Spare", customers in "Retail" and in "EXPORT" (a spelling with no record), and readers
// of the list's rows.
#include "app/data/LCustomerGroups.h"
#include "app/desktop/LCustomerGroupList.h"
#include "app/desktop/LCustomerGroupListTables.h"
#include "app/desktop/LCustomerGroupListWindow.h"
#include "app/desktop/LCustomerSelectDlg.h"
#include "app/layouts/DlgGendlgCUSTOMERSELECT.h"
#include "llib/qt/LStockDialogs.h"
#include "tests/app/desktop/kit/DesktopTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallion_test {

constexpr int kGroupList = kLCustomerGroupListView;
inline constexpr const char* kGroupNamePrompt = "新規グループ名を入力";

class CustomerGroupsTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        // A failed ASSERT leaves SetUp at once, so no customers are made and the test body is
        // skipped.
        for (const char* name : {"Export", "Retail", "Spare"})
            ASSERT_EQ(LCustomerGroupAdd(Profile(), name), LCustomerGroupSaveResult::kSaved);
        MakeRecord("Customers", "ABC商事", {{"Group", "Retail"}});
        MakeRecord("Customers", "伊藤商店", {{"Group", "Retail"}});
        MakeRecord("Customers", "大野", {{"Group", "EXPORT"}});
        // Has no Group field at all, the case GroupOf reports as "(none)".
        MakeRecord("Customers", "上田工業", {{"Name", "上田工業"}});
    }
    static std::vector<std::string> Names(UserSteps& list) {
        std::vector<std::string> names;
        for (int row = 0; row < list.Rows(kGroupList); ++row)
            names.push_back(list.Cell(kGroupList, row, 0));
        return names;
    }
    // The match is exact in letter case, so "Spare" and "SPARE" are different rows; -1 means the
    // name is not listed.
    static int RowOf(UserSteps& list, const std::string& name) {
        const std::vector<std::string> names = Names(list);
        for (size_t row = 0; row < names.size(); ++row)
            if (names[row] == name)
                return int(row);
        return -1;
    }
    // With several rows selected this is the first one; with none it is the empty string.
    static std::string Current(UserSteps& list) {
        const int row = list.Window().LVGetFirstSel(kGroupList);
        return row < 0 ? "" : list.Cell(kGroupList, row, 0);
    }
    static bool ToolEnabled(UserSteps& list, int command) {
        return dynamic_cast<LCustomerGroupListWindow&>(list.Window()).IsToolBarItemEnabled(command);
    }
    // The next name prompt: checks the text offered and types the answer.
    void AnswerName(const std::string& offered, const std::string& typed) {
        // Captured by value because the handler runs after AnswerName has returned.
        Kit().When(kGroupNamePrompt, [offered, typed](UserSteps& prompt) {
            EXPECT_EQ(prompt.Text(kIdStockTextInput), offered);
            prompt.Type(kIdStockTextInput, typed);
            prompt.Press(kCmOk);
        });
    }
    std::vector<std::string> StoredGroups() {
        return StoredRecord::Keys(SharedFolder(), "CustomerGroups");
    }
    std::string GroupOf(const char* customer) const {
        const StoredRecord record = Stored("Customers", customer);
        return record.Has("Group") ? record.Get("Group") : "(none)";
    }
    void ViewList() {
        Kit().Run([&] { LViewCustomerGroupList(Kit().HostView(), Profile()); });
    }
    // Does nothing when ScreenshotPath gives an empty path.
    static void Grab(UserSteps& steps, const char* name) {
        const std::string path = ScreenshotPath(name);
        if (!path.empty())
            steps.Grab(path);
    }
};

} // namespace tallion_test
