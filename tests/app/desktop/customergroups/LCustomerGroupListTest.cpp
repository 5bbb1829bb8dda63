// The customer group list driven as a user drives it: adding, renaming and deleting
// groups, choosing one in select mode, and the customer select dialog.
#include "tests/app/desktop/customergroups/CustomerGroupsTestSupport.h"

namespace tallion_test {
namespace {

constexpr const char* kEmptyNameText = "取引先グループ名の入力が必要です。入力してください。";

// An empty name asks again after "再入力", a taken one after "再試行", a name too long for
// a record file after "再入力"; the new group is saved trimmed and selected.
TEST_F(CustomerGroupsTest, AddAsksAgainUntilTheNameIsFree) {
    AnswerName("", "   ");
    Kit().Answer(kEmptyNameText, "再入力");
    AnswerName("", "Retail");
    Kit().Answer("同じグループ名の別のグループが存在します。", "再試行");
    AnswerName("Retail", std::string(250, 'g'));
    Kit().Answer(kLCustomerGroupNameTooLongText, "再入力");
    AnswerName(std::string(250, 'g'), " 卸売 ");
    Kit().When(kLCustomerGroupListCaptionText, [&](UserSteps& list) {
        EXPECT_FALSE(ToolEnabled(list, kLListCmEdit)) << "no row is current";
        list.Key(Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(Current(list), "卸売");
        EXPECT_TRUE(ToolEnabled(list, kLListCmEdit));
        list.Key(Qt::Key_Escape);
    });
    ViewList();
    EXPECT_EQ(StoredGroups(), (std::vector<std::string>{"Export", "Retail", "Spare", "卸売"}));
    EXPECT_EQ(Stored("CustomerGroups", "卸売").Get("Type"), "0");
    const std::vector<AskedQuestion>& asked = Kit().Questions();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].caption, "グループ名が入力されていません");
    EXPECT_EQ(asked[0].choices, (std::vector<std::string>{"再入力", "キャンセル"}));
    EXPECT_EQ(asked[1].caption, "存在するグループ");
}

// "デフォルト", a group in use and two unused ones (one of them used only in another letter
// case) deleted together: the two unused go, the others are each reported.
TEST_F(CustomerGroupsTest, DeleteReportsTheDefaultAndUsedGroups) {
    ASSERT_EQ(LCustomerGroupAdd(Profile(), "デフォルト"), LCustomerGroupSaveResult::kSaved);
    Kit().Answer("選択した取引先グループを削除します。", "キャンセル");
    Kit().Answer("選択した取引先グループを削除します。", "削除");
    Kit().Answer("取引先グループ「Retail」が割り当てられました。", "OK");
    Kit().Answer("デフォルトのグループを削除することはできません。", "OK");
    Kit().When(kLCustomerGroupListCaptionText, [&](UserSteps& list) {
        list.SelectRows(kGroupList, {RowOf(list, "デフォルト"), RowOf(list, "Retail"),
                                     RowOf(list, "Export"), RowOf(list, "Spare")});
        list.Key(Qt::Key_D, Qt::ControlModifier);
        EXPECT_EQ(Names(list).size(), 4u);
        list.Key(Qt::Key_Backspace, Qt::ControlModifier);
        EXPECT_EQ(Names(list), (std::vector<std::string>{"Retail", "デフォルト"}));
        list.Key(Qt::Key_Escape);
    });
    ViewList();
    EXPECT_EQ(StoredGroups(), (std::vector<std::string>{"Retail", "デフォルト"}));
    const AskedQuestion& used = Kit().Questions()[2];
    EXPECT_EQ(used.caption, "グループを削除");
    EXPECT_EQ(used.text,
              "取引先グループ「Retail」が割り当てられました。\nこのグループを削除する場合は"
              "、削除前に「Retail」に割り当てられた取引先がないことを確認してください。");
    EXPECT_EQ(GroupOf("大野"), "EXPORT");
}

// Renaming a group in use asks before its customers move: "キャンセル" leaves the group and
// the customers as they were, "変更する" renames the record and moves them. An empty name
// is refused as Add refuses it.
TEST_F(CustomerGroupsTest, RenameOfAGroupInUseAsksFirst) {
    AnswerName("Retail", "  ");
    Kit().Answer(kEmptyNameText, "キャンセル");
    AnswerName("Retail", "小売");
    Kit().Answer("このグループは他の取引先に使われています。", "キャンセル");
    AnswerName("Retail", "Export");
    Kit().Answer("同じ名前の別のグループが既に存在します。", "再試行");
    AnswerName("Export", "小売");
    Kit().Answer("このグループは他の取引先に使われています。", "変更する");
    Kit().When(kLCustomerGroupListCaptionText, [&](UserSteps& list) {
        list.SelectRows(kGroupList, {RowOf(list, "Retail")});
        for (int attempt = 0; attempt < 2; ++attempt) {
            list.Key(Qt::Key_Return, Qt::AltModifier);
            EXPECT_EQ(Names(list), (std::vector<std::string>{"Export", "Retail", "Spare"}));
            EXPECT_EQ(GroupOf("ABC商事"), "Retail");
        }
        list.Window().SendCommand(kLListCmDoubleClick);
        EXPECT_EQ(Names(list), (std::vector<std::string>{"Export", "Spare", "小売"}));
        EXPECT_EQ(Current(list), "小売");
        list.Key(Qt::Key_Escape);
    });
    ViewList();
    EXPECT_EQ(StoredGroups(), (std::vector<std::string>{"Export", "Spare", "小売"}));
    EXPECT_EQ(GroupOf("ABC商事"), "小売");
    EXPECT_EQ(GroupOf("伊藤商店"), "小売");
    EXPECT_EQ(GroupOf("大野"), "EXPORT");
    EXPECT_EQ(Stored("CustomerGroups", "小売").Get("Type"), "0");
    EXPECT_EQ(Kit().Questions()[3].caption, "変更する");
}

// A change of letter case only needs no existence check and still renames the record
// file; a group used only in another spelling asks nothing. Where a record already holds
// the new spelling exactly, it is another group.
TEST_F(CustomerGroupsTest, CaseOnlyRenameMovesTheRecordFile) {
    ASSERT_EQ(LCustomerGroupAdd(Profile(), "SPARE"), LCustomerGroupSaveResult::kSaved);
    AnswerName("Export", "export");
    AnswerName("Spare", "SPARE");
    Kit().Answer("同じ名前の別のグループが既に存在します。", "キャンセル");
    Kit().When(kLCustomerGroupListCaptionText, [&](UserSteps& list) {
        list.SelectRows(kGroupList, {RowOf(list, "Export")});
        list.Key(Qt::Key_Return, Qt::AltModifier);
        EXPECT_EQ(Current(list), "export");
        list.SelectRows(kGroupList, {RowOf(list, "Spare")});
        list.Key(Qt::Key_Return, Qt::AltModifier);
        list.Key(Qt::Key_Escape);
    });
    ViewList();
    EXPECT_EQ(StoredGroups(), (std::vector<std::string>{"Retail", "SPARE", "Spare", "export"}));
    EXPECT_EQ(GroupOf("大野"), "EXPORT");
    EXPECT_EQ(Kit().Questions().size(), 1u);
}

// In select mode Return chooses the current group and closes; closing without a choice
// hands back nothing. The context menu leads with the choose item and has no shortcuts.
TEST_F(CustomerGroupsTest, SelectModeChoosesAGroup) {
    Kit().Answer("グループを選択", "グループを選択");
    Kit().When(kLCustomerGroupListCaptionText, [&](UserSteps& list) {
        EXPECT_FALSE(ToolEnabled(list, kLListCmChoose));
        list.SelectRows(kGroupList, {RowOf(list, "Spare")});
        EXPECT_TRUE(ToolEnabled(list, kLListCmChoose));
        list.Window().SendCommand(kLListCmRightClick);
    });
    char group[kLFixedBufferSize] = "before";
    EXPECT_TRUE(
        Kit().Run([&] { return LOpenCustomerGroupList(Kit().HostView(), Profile(), group); }));
    EXPECT_STREQ(group, "Spare");
    EXPECT_EQ(Kit().Questions().front().choices,
              (std::vector<std::string>{"グループを選択", "新規グループを追加",
                                        "このグループを削除", "このグループを編集", "",
                                        "取引先グループを検索", "次の取引先グループを検索"}));

    Kit().When(kLCustomerGroupListCaptionText, [&](UserSteps& list) {
        list.SelectRows(kGroupList, {RowOf(list, "Retail")});
        list.Key(Qt::Key_Return);
    });
    EXPECT_TRUE(
        Kit().Run([&] { return LOpenCustomerGroupList(Kit().HostView(), Profile(), group); }));
    EXPECT_STREQ(group, "Retail");

    Kit().When(kLCustomerGroupListCaptionText, [&](UserSteps& list) { list.Key(Qt::Key_Escape); });
    EXPECT_FALSE(
        Kit().Run([&] { return LOpenCustomerGroupList(Kit().HostView(), Profile(), group); }));
    EXPECT_STREQ(group, "Retail");
}

// Find selects the first group that begins with the text; Find next without a further
// match says so in the group wording and starts again at the top.
TEST_F(CustomerGroupsTest, FindAndFindNext) {
    Kit().When("取引先グループを検索", [](UserSteps& prompt) {
        prompt.Type(kIdStockTextInput, "sp");
        prompt.Press(kCmOk);
    });
    Kit().Answer("「sp」と一致するグループはこれ以上見つかりませんでした。", "OK");
    Kit().When(kLCustomerGroupListCaptionText, [&](UserSteps& list) {
        list.Key(Qt::Key_F, Qt::ControlModifier);
        EXPECT_EQ(Current(list), "Spare");
        list.Key(Qt::Key_G, Qt::ControlModifier);
        list.Key(Qt::Key_Escape);
    });
    ViewList();
    ASSERT_EQ(Kit().Questions().size(), 1u);
    EXPECT_EQ(Kit().Questions()[0].text,
              "「sp」と一致するグループはこれ以上見つかりませんでした。 ");
    EXPECT_EQ(Kit().Questions()[0].caption, "検索終了");
}

// The proposed names fill the combo box in order (a quoted one may hold a comma); a name
// typed that is not among them is taken; an empty one is refused with the bubble.
TEST_F(CustomerGroupsTest, CustomerSelectTakesATypedName) {
    const LStringLongTemplate<char> names("ABC商事,\"山田, 花子\",伊藤商店");
    char name[kLFixedBufferSize] = "ABC商事";
    Kit().When(kDlgGendlgCUSTOMERSELECTCaption, [&](UserSteps& dialog) {
        EXPECT_EQ(dialog.Text(kIdCustomerSelectName), "ABC商事");
        EXPECT_EQ(dialog.Entries(kIdCustomerSelectName),
                  (std::vector<std::string>{"ABC商事", "山田, 花子", "伊藤商店"}));
        dialog.Type(kIdCustomerSelectName, "");
        dialog.Press(kCmOk);
        EXPECT_TRUE(dialog.IsOpen());
        EXPECT_EQ(dialog.BubbleId(), kIdCustomerSelectName);
        EXPECT_EQ(dialog.BubbleText(), kCustomerSelectEmptyBubble);
        dialog.Type(kIdCustomerSelectName, "新しい取引先");
        dialog.Press(kCmOk);
    });
    EXPECT_TRUE(
        Kit().Run([&] { return LCustomerSelectDialogOpen(Kit().HostView(), name, names); }));
    EXPECT_STREQ(name, "新しい取引先");

    Kit().When(kDlgGendlgCUSTOMERSELECTCaption, [&](UserSteps& dialog) {
        dialog.Choose(kIdCustomerSelectName, "山田, 花子");
        dialog.Press(kCmCancel);
    });
    EXPECT_FALSE(
        Kit().Run([&] { return LCustomerSelectDialogOpen(Kit().HostView(), name, names); }));
    EXPECT_STREQ(name, "新しい取引先");
}

} // namespace
} // namespace tallion_test
