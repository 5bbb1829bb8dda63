// The customer and item pages over HTTP against the real service: the lists by account
// kind, the dialogs' checks in their order (nothing stored when one fails), what a save
// stores, a rename that moves documents and payments, and view-only accounts storing
// nothing.
#include "app/data/LBusinessStore.h"
#include "tests/app/web/WebBusinessFixture.h"

#include <gtest/gtest.h>

namespace {

using web_kit::Encode;
using web_kit::Response;
using web_kit::SeedRecord;
using web_kit::Snapshot;
using web_kit::StoredField;

// StoredField gives this for a missing record as well as for a missing field; the tests use it for
// a key that was renamed away and for dropped stock levels.
constexpr const char* kNone = "<none>";
// Markup, followed by the characters that would break an attribute or a link: both quotes, "&",
// "=" and "%".
constexpr const char* kHostile = "<img src=x onerror=alert(1)>'\"&B=%";

// SetUp seeds the records, while the accounts come from the kit's own set-up; each test starts the
// service and logs on those it needs. Refusals are checked by comparing snapshots of the shared
// folder, saves by reading the store through Field and Exists.
class WebCustomerItemPagesTest : public web_kit::WebKitTest {
protected:
    void SetUp() override {
        WebKitTest::SetUp();
        web_kit::SeedHeadOffice();
        // The plus, spaces and quotes in the phone number are there for the call link. INV1 and
        // PAY1 below name this customer, so that a rename has something to move.
        SeedRecord("", kLListCustomers, "山田商店",
                   {{"Balance", "1500"},
                    {"OldestDue", "2026-03-01"},
                    {"Group", "卸"},
                    {"Phone", "+81 3 'x'"}});
        SeedRecord("", kLListCustomers, kHostile, {{"Balance", "-20"}});
        // The name that the "name taken" case and the refused rename run into.
        SeedRecord("", kLListCustomers, "鈴木", {{"Balance", "0"}});
        SeedRecord("", kLListCustomerGroups, "卸", {});
        SeedRecord("", kLListSalesPerson, "佐藤;田中", {});
        // The total of 1500 and the payment of 0 below feed the balance that the rename test works
        // out.
        SeedRecord("", kLListInvoices, "INV1",
                   {{"Customer", "山田商店"}, {"Date", "2026-02-01"}, {"Total", "1500"}});
        SeedRecord("", kLListPayments, "PAY1", {{"Customer", "山田商店"}, {"Amount", "0"}});
        SeedRecord("", kLListItems, "A-1",
                   {{"Description", "部品"}, {"Value", "1250"}, {"ValueDigits", "1"}});
        // All three stock levels are set, so that turning management off later has something to
        // drop.
        SeedRecord("", kLListItems, "B-2",
                   {{"Description", kHostile},
                    {"Value", "900"},
                    {"ManageInventory", "1"},
                    {"Quantity", "5"},
                    {"IdealQuantity", "10"},
                    {"WarnQuantity", "2"}});
    }
    // The fields must be form-encoded already; just the button's label is encoded here. The label
    // decides which button's handler runs.
    static std::string Save(const std::string& fields) {
        return fields + "&submit=" + Encode("変更を保存");
    }
    // The form of the record's page as it opened (its id and version), with the fields.
    static std::string Edit(web_kit::WebClient& client, const char* page, const std::string& key,
                            const std::string& fields) {
        // The page is fetched again for each call, so the version posted is the one the record has
        // now and several edits of one record can follow each other.
        return Save(web_kit::HiddenFields(client.Get(std::string(page) + "?id=" + Encode(key))) +
                    "&" + fields);
    }
    static std::string Field(const char* list, const std::string& key, const char* field) {
        return StoredField("", list, key, field);
    }
    static bool Exists(const char* list, const std::string& key) {
        // A new profile for each call. It is declared first because the list works on its data
        // store and must not outlive it.
        LProfile business;
        return LFileStoreListBase(business.GetDataStore(), list, kLListKeyField)
            .TestRecordExists(key.c_str());
    }
};

TEST_F(WebCustomerItemPagesTest, ListsShowTheRowsEscapedAndTheLinksByAccount) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin(Port()), viewer(Port());
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one")) << admin.LastError();
    ASSERT_TRUE(viewer.LogOn("viewer@example.jp", "secret-one")) << viewer.LastError();
    // Taken after both log-ons, because a log-on writes a session file under the shared folder.
    const auto before = Snapshot(SharedFolder());
    // Written out by hand, so that the check does not lean on the kit's Encode. A space has to be
    // %20, not "+".
    const std::string encoded = "%3Cimg%20src%3Dx%20onerror%3Dalert%281%29%3E%27%22%26B%3D%25";
    Response page = admin.Get("customerlist");
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.body.find("<img src=x"), std::string::npos);
    EXPECT_NE(page.body.find("customerprop?id=" + encoded), std::string::npos) << page.body;
    EXPECT_NE(page.body.find("customstatement?id=%E5%B1%B1%E7%94%B0%E5%95%86%E5%BA%97"),
              std::string::npos);
    EXPECT_NE(page.body.find("customerdelete?id="), std::string::npos);
    EXPECT_NE(page.body.find("新規取引先を追加"), std::string::npos);
    EXPECT_NE(page.body.find("create_invoice.gif"), std::string::npos);
    // The checks on the administrator's page keep these from passing by mistake: a changed link or
    // label would fail up there first.
    page = viewer.Get("customerlist");
    EXPECT_EQ(page.body.find("customerdelete?id="), std::string::npos);
    EXPECT_EQ(page.body.find("新規取引先を追加"), std::string::npos);

    page = admin.Get("itemlist");
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.body.find("<img src=x"), std::string::npos);
    EXPECT_NE(page.body.find("itemprop?id=A-1"), std::string::npos);
    EXPECT_NE(page.body.find("itemdelete?id=B-2"), std::string::npos);
    // The price with its own decimal sorts by its value.
    EXPECT_NE(page.body.find("data-order=\"125.0\""), std::string::npos) << page.body;
    page = viewer.Get("itemlist");
    EXPECT_EQ(page.body.find("itemdelete?id="), std::string::npos);
    EXPECT_EQ(page.body.find("新規品目を追加"), std::string::npos);
    // The dialogs draw for every account; reading writes nothing.
    for (const char* path :
         {"customerprop?id=%E9%88%B4%E6%9C%A8", "customerprop", "itemprop?id=B-2", "itemprop"})
        for (web_kit::WebClient* client : {&admin, &viewer}) {
            // Without an id the path draws the dialog for a new record; with B-2 the hostile
            // description passes through the form's fields.
            page = client->Get(path);
            EXPECT_EQ(page.status, 200) << path;
            EXPECT_EQ(page.body.find("<img src=x"), std::string::npos) << path;
        }
    // Small screens: fewer columns, and the phone as a link whose number is encoded.
    const std::string phone = "User-Agent: Mozilla/5.0 (iPhone; CPU iPhone OS 17_0)\r\n";
    // The user agent alone selects the small layout. The string ends in CRLF because it is passed
    // on as a raw header line.
    page = admin.Get("customerlist", phone);
    EXPECT_EQ(page.body.find("営業担当者"), std::string::npos);
    EXPECT_NE(page.body.find("支払い期日"), std::string::npos);
    page = admin.Get("itemlist", phone);
    EXPECT_NE(page.body.find("価格"), std::string::npos);
    EXPECT_EQ(page.body.find("前回使用日"), std::string::npos);
    page = admin.Get("customerprop?id=%E5%B1%B1%E7%94%B0%E5%95%86%E5%BA%97", phone);
    // The href stands in single quotes, so a quote left as it is would end it: "+" becomes %2B, a
    // space %20 and a quote %27.
    EXPECT_NE(page.body.find("<a id='TEL2005' href='tel:%2B81%203%20%27x%27'>"), std::string::npos)
        << page.body;
    EXPECT_NE(page.body.find("Call.gif"), std::string::npos);
    // The registration number is labelled as the desktop's customer sheet labels it.
    EXPECT_NE(page.body.find(">登録番号："), std::string::npos);
    EXPECT_EQ(page.body.find("VAT"), std::string::npos);
    // The salesperson holding the separator is not offered as two.
    EXPECT_EQ(admin.Get("customerprop?id=%E9%88%B4%E6%9C%A8").body.find("佐藤;田中"),
              std::string::npos);
    // Covers the pages read above by both accounts, the phone layout included.
    const auto after = Snapshot(SharedFolder());
    EXPECT_EQ(after, before);
}

// One post and the refusal it must get. fields is already form-encoded, control is the id of the
// field the message belongs to, and message may be just the start of the text. The members are
// bare pointers, so a string built at run time has to sit in a variable that outlives the table.
struct DialogCase {
    const char* name;
    const char* fields;
    const char* control;
    const char* message;
};

// Each refusal in the order the dialog checks, the business unchanged; a view-only post stores
// nothing.
TEST_F(WebCustomerItemPagesTest, CustomerDialogRefusesInItsOrder) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin(Port()), viewer(Port());
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));
    ASSERT_TRUE(viewer.LogOn("viewer@example.jp", "secret-one"));
    const std::string longName(300, 'n');
    // Kept in a variable because the table stores its c_str(). The bad e-mail address is there so
    // that the length of the name has to be checked first.
    const std::string tooLong = "2001=" + longName + "&2008=bad";
    // The first three rows carry a later fault as well, so they prove the order too: the e-mail
    // row also posts days of -1, yet must be refused for "taro@". The last row is valid but for
    // its name, which 鈴木 already has.
    const DialogCase cases[] = {
        {"empty name", "2001=%20&2008=bad", "2001", "取引先名を入力してください。"},
        {"name too long", tooLong.c_str(), "2001", "取引先名が長すぎます"},
        {"e-mail", "2001=new&2008=taro%40&4004=-1&4003=1%24", "2008",
         "電子メールアドレスが無効です。例：taro@example.jp のように入力してください。"},
        {"days with a minus", "2001=new&4003=1%24&4004=-1", "4004",
         "負の数字は入力できません。正数を入力してください。"},
        {"full-width days", "2001=new&4003=1%24&4004=%EF%BC%94%EF%BC%95", "4004",
         "負の数字は入力できません。"},
        {"days with a point", "2001=new&4003=1%24&4004=4.5", "4004", "負の数字は入力できません。"},
        {"name taken", "2001=%E9%88%B4%E6%9C%A8&4003=1%24&4004=30", "2001",
         "同じ名前の取引先が既に存在します。"},
    };
    const auto before = Snapshot(SharedFolder());
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty id makes this a new customer rather than an edit.
        const Response answer = admin.Post("customerprop", Save(std::string(c.fields) + "&id="));
        // The searched text has no closing quote, so a case may give the start of a message:
        // "負の数字は入力できません。" also matches the longer text of the "days with a minus" row.
        EXPECT_NE(answer.body.find(std::string("LPopupControlMessage('") + c.control + "', '" +
                                   c.message),
                  std::string::npos)
            << answer.body;
    }
    // A rename onto another customer is refused too.
    Response answer = admin.Post("customerprop", Edit(admin, "customerprop", "山田商店",
                                                      "2001=" + Encode("鈴木") + "&4003=0%24"));
    // The wording tells the two checks apart: "この名前の" for a rename, "同じ名前の" for a new customer.
    EXPECT_NE(answer.body.find("この名前の取引先が既に存在します。"), std::string::npos)
        << answer.body;
    // Ids that may name no record are refused, never cut.
    for (const std::string& id : {std::string(300, 'k'), std::string("%E9%88%B4%00x")}) {
        // The ids are encoded already, so they are joined in without Encode. Cut at its zero byte,
        // the second one would read "鈴" and could name a different record.
        answer = admin.Post("customerprop", Save("id=" + id + "&2001=x&4003=0%24"));
        EXPECT_NE(answer.body.find("お探しの情報は見つかりませんでした。"), std::string::npos);
        answer = admin.Post("itemprop", Save("id=" + id + "&101=x&102=d&103=1"));
        EXPECT_NE(answer.body.find("お探しの情報は見つかりませんでした。"), std::string::npos);
    }
    answer = viewer.Post("customerprop", Save("id=&2001=view&4003=0%24"));
    EXPECT_NE(answer.body.find("閲覧のみのユーザーは変更できません。"), std::string::npos);
    // One comparison covers the table, the refused rename, the bad ids and the viewer's post.
    EXPECT_EQ(Snapshot(SharedFolder()), before);

    // Accepted: terms on account with 45 days and with none; cash leaves the days alone.
    answer =
        admin.Post("customerprop",
                   Save("id=&2001=" + Encode(" 新規 ") + "&2004=" + Encode("東京都\n千代田区") +
                        "&2005=03-1234&2008=" + Encode("taro@example.jp") +
                        "&2014=on&4001=1%24&4003=1%24&4004=45&4005=" + Encode("営業 A") +
                        "&4007=" + Encode("新グループ")));
    // A save answers with a script that sends the browser to the list, where a refusal answers
    // with LPopupControlMessage.
    EXPECT_EQ(answer.body, "window.location = 'customerlist';\n");
    // The record is found under the name without the spaces posted around it, and the line feed in
    // the address is stored as CRLF.
    EXPECT_EQ(Field(kLListCustomers, "新規", "FullAddress"), "東京都\r\n千代田区");
    // The stored number is one more than the one before "$": 1$ gives 2 here and 0$ gives 1
    // further down. PreferredMethod follows 4001 in the same way.
    EXPECT_EQ(Field(kLListCustomers, "新規", "PaymentTerms"), "2");
    EXPECT_EQ(Field(kLListCustomers, "新規", "PaymentTermsDays"), "45");
    EXPECT_EQ(Field(kLListCustomers, "新規", "PreferredMethod"), "2");
    EXPECT_EQ(Field(kLListCustomers, "新規", "Active"), "1");
    // A salesperson or group that its list does not hold yet is added by the save.
    EXPECT_TRUE(Exists(kLListSalesPerson, "営業 A"));
    EXPECT_TRUE(Exists(kLListCustomerGroups, "新グループ"));
    answer = admin.Post("customerprop", Edit(admin, "customerprop", "新規",
                                             "2001=" + Encode("新規") + "&4003=1%24&4004=&5001=0"));
    // Empty days count as 0 and replace the 45 stored before.
    EXPECT_EQ(Field(kLListCustomers, "新規", "PaymentTermsDays"), "0");
    answer =
        admin.Post("customerprop", Edit(admin, "customerprop", "新規",
                                        "2001=" + Encode("新規") + "&4003=0%24&4004=99&5001=0"));
    EXPECT_EQ(Field(kLListCustomers, "新規", "PaymentTerms"), "1");
    // The 0 stands from the edit before; the posted 99 must not replace it.
    EXPECT_EQ(Field(kLListCustomers, "新規", "PaymentTermsDays"), "0");
}

// A rename moves the record with its balance, and the documents and payments that name the
// customer; a changed opening balance rewrites the balance from the documents.
TEST_F(WebCustomerItemPagesTest, CustomerRenameMovesDocumentsPaymentsAndBalance) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin(Port());
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));
    // The new name holds the characters that would split a form body or a link. The opening
    // balance comes with a yen sign and a comma and has to be read as 1500.
    Response answer = admin.Post(
        "customerprop", Edit(admin, "customerprop", "山田商店",
                             "2001=" + Encode("A&B=%") + "&4003=1%24&4004=30&4007=" + Encode("卸") +
                                 "&5001=" + Encode("¥1,500")));
    EXPECT_EQ(answer.body, "window.location = 'customerlist';\n");
    // The old key must be gone, not left beside the renamed record.
    EXPECT_EQ(Field(kLListCustomers, "山田商店", "Balance"), kNone);
    EXPECT_EQ(Field(kLListInvoices, "INV1", "Customer"), "A&B=%");
    EXPECT_EQ(Field(kLListPayments, "PAY1", "Customer"), "A&B=%");
    EXPECT_EQ(Field(kLListCustomers, "A&B=%", "OpeningBalance"), "1500");
    // The opening 1500 plus INV1's 1500, less the payment of 0. A balance that was merely carried
    // over would still be 1500.
    EXPECT_EQ(Field(kLListCustomers, "A&B=%", "Balance"), "3000");
    EXPECT_EQ(Field(kLListCustomers, "A&B=%", "Group"), "卸");
    // The list links to it encoded.
    EXPECT_NE(admin.Get("customerlist").body.find("customerprop?id=A%26B%3D%25"),
              std::string::npos);
}

TEST_F(WebCustomerItemPagesTest, ItemDialogRefusesInItsOrderAndStoresStock) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin(Port()), viewer(Port());
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));
    ASSERT_TRUE(viewer.LogOn("viewer@example.jp", "secret-one"));
    // One byte more than the longest code accepted; the last post of this test shows that 100
    // bytes pass.
    const std::string longCode = "101=" + std::string(101, 'c') + "&102=x&103=1";
    // The first row breaks three rules and must be refused for the code. 1e309 is beyond the range
    // of a double, 10000000000001 is one above the limit, and "1%2C2.3.4" decodes to "1,2.3.4".
    // Where no ideal quantity is posted, even a reorder level of 1 is too high.
    const DialogCase cases[] = {
        {"no code", "101=%20&102=&103=x", "101",
         "品目コードを入力してください。通常、数文字です。"},
        {"long code", longCode.c_str(), "101", "もう少し短い品目コードを入力してください。"},
        {"no description", "101=N&102=%20&103=x", "102", "品名を入力してください。"},
        {"1e309", "101=N&102=d&103=1e309", "103", "金額を正しく入力してください。"},
        {"NaN", "101=N&102=d&103=NaN", "103", "金額を正しく入力してください。"},
        {"--5", "101=N&102=d&103=--5", "103", "金額を正しく入力してください。"},
        {"over the limit", "101=N&102=d&103=10000000000001", "103",
         "品目価格は-10000000000000以上または10000000000000以下でなければなりません。"},
        {"stock -1", "101=N&102=d&103=1&301=on&302=-1", "302",
         "数量には正の数を入力してください。"},
        {"ideal 1,2,3", "101=N&102=d&103=1&301=on&303=1%2C2.3.4", "303",
         "数量には正数を入力してください。"},
        {"reorder above ideal", "101=N&102=d&103=1&301=on&303=3&304=5", "304",
         "最適数量以下でなければなりません。"},
        {"reorder without ideal", "101=N&102=d&103=1&301=on&304=1", "304",
         "最適数量以下でなければなりません。"},
        {"code taken", "101=A-1&102=d&103=1", "101", "同じ品目コードの品目が既に存在します。"},
    };
    // The tax list's one choice, as the browser posts it.
    const std::string tax = "&201=" + Encode("0$無し");
    const auto before = Snapshot(SharedFolder());
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Response answer = admin.Post("itemprop", Save(c.fields + tax + "&id="));
        EXPECT_NE(answer.body.find(std::string("LPopupControlMessage('") + c.control + "', '" +
                                   c.message),
                  std::string::npos)
            << answer.body;
    }
    Response answer = viewer.Post("itemprop", Save("id=&101=V&102=d&103=1"));
    EXPECT_NE(answer.body.find("閲覧のみのユーザーは変更できません。"), std::string::npos);
    EXPECT_EQ(Snapshot(SharedFolder()), before);

    // A new item with full-width digits and stock; then management off drops the levels.
    answer = admin.Post("itemprop", Save("id=&101=N-9&102=" + Encode("新品\n二行") + "&103=" +
                                         Encode("１２３.45") + tax + "&301=on&302=7&303=10&304=0"));
    EXPECT_EQ(answer.body, "window.location = 'itemlist';\n");
    EXPECT_EQ(Field(kLListItems, "N-9", "Description"), "新品\r\n二行");
    // The full-width １２３ is read like ordinary digits, the point is dropped and its two decimals
    // are noted in ValueDigits. The customer's payment days refuse such digits.
    EXPECT_EQ(Field(kLListItems, "N-9", "Value"), "12345");
    EXPECT_EQ(Field(kLListItems, "N-9", "ValueDigits"), "2");
    // Compared as a number, so that the check does not depend on how the quantity is written in
    // the store.
    EXPECT_EQ(std::stod(Field(kLListItems, "N-9", "Quantity")), 7.0);
    EXPECT_EQ(Field(kLListItems, "N-9", "ManageInventory"), "1");
    // 301 is left out, as a browser does with an unchecked box, so this one save renames B-2 and
    // turns stock management off.
    answer = admin.Post("itemprop", Edit(admin, "itemprop", "B-2", "101=B-3&102=d&103=9" + tax));
    EXPECT_EQ(Field(kLListItems, "B-2", "Value"), kNone);
    EXPECT_EQ(Field(kLListItems, "B-3", "ManageInventory"), "0");
    // The levels are removed rather than set to 0: B-2 had a quantity of 5 and a warning level of
    // 2.
    EXPECT_EQ(Field(kLListItems, "B-3", "Quantity"), kNone);
    EXPECT_EQ(Field(kLListItems, "B-3", "WarnQuantity"), kNone);
    // A code of 100 bytes is taken.
    answer =
        admin.Post("itemprop", Save("id=&101=" + std::string(100, 'c') + "&102=d&103=1" + tax));
    EXPECT_EQ(answer.body, "window.location = 'itemlist';\n") << answer.body;
}

} // namespace
