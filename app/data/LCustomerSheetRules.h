#pragma once
// What the customer sheet checks and writes, apart from its window: the main tab's name,
// contacts and address with the rename of a customer, the other tab's sending method,
// terms, salesperson, notes and group, and the info tab's opening balance. A refusal
// names the field it concerns and the message to show there; nothing of that tab is
// written then.

#include <string>
#include <vector>

class LProfile;

inline constexpr const char* kLCustomerNameMissing = "取引先名を入力してください。";
inline constexpr const char* kLCustomerNameTooLong = "取引先名が長すぎます";
inline constexpr const char* kLCustomerRenameTaken = "この名前の取引先が既に存在します。";
inline constexpr const char* kLCustomerNewTaken = "同じ名前の取引先が既に存在します。";
inline constexpr const char* kLCustomerAddressForPost =
    "その他のタブの送信方法は郵送に設定されています。有効な住所を入力してください。";
inline constexpr const char* kLCustomerFaxForFax =
    "その他のタブの送信方法はFaxに設定されています。有効なFax番号を入力してください。";
inline constexpr const char* kLCustomerEmailForEmail =
    "その他のタブの送信方法は電子メールに設定されています。正しい電子メールアドレスを入力して"
    "ください。";
inline constexpr const char* kLCustomerEmailInvalid =
    "電子メールアドレスが、無効です。「taro.yamada@example.co.jp」のように、名前、「@」、"
    "ドメイン名の順に入力してください。複数のアドレスはカンマで区切ります。";
// A rename whose job failed: nothing changed, or the record took the new name and the rest is
// finished by the next operation on the business or when it is next opened.
inline constexpr const char* kLCustomerRenameFailed =
    "取引先名を変更できませんでした。もう一度お試しください。";
inline constexpr const char* kLCustomerRenameUnfinished =
    "取引先名を変更しましたが、書類の取引先名を全て変更できませんでした。残りは次回この事業所を"
    "開いたときに変更されます。";
// A save that the record store refused (the folder cannot be written, a lock timed out).
inline constexpr const char* kLCustomerSaveFailed = "取引先を保存できませんでした。";

// The sending methods whose choice on the other tab makes the main tab demand a field.
inline constexpr const char* kLCustomerMethodPost = "郵送";
inline constexpr const char* kLCustomerMethodFax = "Fax";
inline constexpr const char* kLCustomerMethodEmail = "電子メール";

// The group every customer belongs to unless told otherwise; it has no record.
inline constexpr const char* kLCustomerDefaultGroup = "デフォルト";

enum class LCustomerSheetField {
    kNone,
    kName,
    kAddress,
    kFax,
    kEmail,
};

struct LCustomerSheetCheck {
    LCustomerSheetField field = LCustomerSheetField::kNone;
    std::string message;

    bool Passed() const { return field == LCustomerSheetField::kNone; }
};

// The main tab as read: every text trimmed but the address, kept whole.
struct LCustomerMainEntry {
    std::string name;
    std::string contact;
    std::string contactFirst;
    std::string address;
    std::string vrn;
    std::string phone;
    std::string phone2;
    std::string fax;
    std::string email;
    std::string additionalInfo;
    bool useForShipping = true;
    bool active = true;
};

// Trims every text of the entry but the address.
void LCustomerTrimEntry(LCustomerMainEntry& entry);
// The name typed into the main tab, trimmed: refused when empty or when its record file
// would not fit a path.
LCustomerSheetCheck LCustomerReadName(const LProfile& profile, const char* typed,
                                      std::string& name);
// Whether saving the name renames the customer of key (empty: a new customer).
bool LCustomerIsRename(const char* key, const std::string& name);
// The address, fax and e-mail checks against the sending method chosen on the other tab;
// validAddress is the e-mail layer's address check.
LCustomerSheetCheck LCustomerCheckContacts(const LCustomerMainEntry& entry,
                                           const std::string& method,
                                           bool (*validAddress)(const char*));
// Writes the main tab onto the customer of key (260 bytes), or as a new customer; key then
// holds the name. A name that another record holds byte for byte is refused, even when it
// differs from the customer's own only in letter case. When the name differs, renamedFrom
// is the old key, under which the fields were saved: the caller renames the record and its
// references with LCustomerChangeRefProcess (renameRecord) and, should that fail, keeps the
// key the record has then (bRecordRenamed). Else renamedFrom is empty.
LCustomerSheetCheck LCustomerSaveMain(LProfile& profile, char* key, const LCustomerMainEntry& entry,
                                      std::string& renamedFrom);

// The sending-method pull-down: its entries in order, and the stored "PreferredMethod"
// of each.
inline constexpr const char* kLCustomerMethodNames[] = {"デフォルト", "電子メール", "Fax",
                                                        "入金",       "記録",       "印刷"};
int LCustomerMethodCodeOfIndex(int index);
// The entry of a stored code; 0 for an unknown one.
int LCustomerMethodIndexOfCode(int code);
// The payment-terms entry shown for a stored "PaymentTerms": -1 (none) for 0, 0 for 1,
// else 1.
int LCustomerTermsIndexOf(int terms);

// The other tab as read.
struct LCustomerOtherEntry {
    // Written only when the bill-to address is not used for shipping.
    bool writeShipTo = false;
    std::string shipTo;
    int methodIndex = 0;
    bool taxExempt = false;
    int termsIndex = 1;
    int termsDays = 30;
    std::string salesPerson;
    // The stored notes are kept (the tab was shown without them).
    bool keepNotes = false;
    std::string notes;
    std::string group;
};

// Salesperson keys in byte order, and group keys in store order after "デフォルト" when
// no group of that name exists: the other tab's combo boxes.
std::vector<std::string> LCustomerSalesPersonKeys(LProfile& profile);
std::vector<std::string> LCustomerGroupNames(LProfile& profile);
// Writes the other tab onto the customer of key, creating the salesperson and the group
// it names when they have no record ("デフォルト" never gets one). The ship-to address and
// the notes are written whole. False when the customer is gone or cannot be saved.
bool LCustomerSaveOther(LProfile& profile, const char* key, const LCustomerOtherEntry& entry);

// The info tab's opening balance (minor units) against the stored figures: true when
// "OpeningBalance" differs or "Balance" is not opening plus the balance from the
// documents (refunds counted), which is then in computed. False for a customer without
// record and when the sum does not fit 64 bits.
bool LCustomerOpeningBalanceAsks(LProfile& profile, const char* key, long long opening,
                                 long long& computed);
// Stores "OpeningBalance" and "Balance" = opening + computed, then the oldest due date.
bool LCustomerStoreOpeningBalance(LProfile& profile, const char* key, long long opening,
                                  long long computed);
