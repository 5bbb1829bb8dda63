/*
 * Builds the rows of the customer list from kept per-customer facts and carries out the single
 * changes the list offers. A query filters the facts by group and activity, copies the matching
 * rows and adds the balance text at that moment. Edits of one cell go through SetField, which
 * changes one field of an existing record, and the short lookups read the stored customer afresh.
 * A delete runs under the customer's claim.
 */
#include "app/data/LCustomerListRows.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LCustomer.h"
#include "app/data/LCustomerBalance.h"
#include "app/data/LDocumentClaim.h"
#include "app/data/LKeptRecordFacts.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "llib/gen/LMoneyFormat.h"

namespace {

LFileStoreListBase Customers(const LProfile& profile) {
    return LFileStoreListBase(profile.GetDataStore(), kLListCustomers, kLListKeyField);
}

// Reads the keys in the order of the walk, without sorting; the callback answers true to go on to
// the next record.
std::vector<std::string> Keys(const LProfile& profile, const char* listName) {
    std::vector<std::string> keys;
    LFileStoreListBase list(profile.GetDataStore(), listName, kLListKeyField);
    LForEachRecord<LRecord>(list, [&](LRecord& record) {
        keys.push_back(record.GetPrimaryKey());
        return true;
    });
    return keys;
}

// The default stands in for a field the record lacks, which is how a customer without "Group" gets
// the default group's name.
std::string Field(const LRecord& record, const char* name, const char* defaultValue = "") {
    LStringLongTemplate<char> text;
    record.GetString(name, defaultValue, text);
    return text.c_str();
}

std::string MoneyText(const LProfile& profile, long long amount) {
    char money[kLFixedBufferSize];
    LLocaleFormatCurrencyToText(profile.GetCurrencyProfile(), amount, money, "", false);
    return money;
}

// What the list needs of one customer, kept per customer file: the row but for its balance's
// text, which follows the business's currency.
struct CustomerFacts {
    // The balance column stays empty in the kept row; LCustomerListQueryRows fills it in its own
    // copy.
    LCustomerListRow row;
    long long balance = 0;
};

// The result is kept between queries, so it may depend on the customer record alone. Anything
// taken from the profile, such as the currency, would go stale here without the customer's file
// changing.
CustomerFacts FactsOf(const LCustomer& customer) {
    CustomerFacts facts;
    auto& texts = facts.row.texts;
    texts[kLCustomerListColName] = customer.GetPrimaryKey();
    facts.balance = customer.GetInt64("Balance", 0);
    texts[kLCustomerListColOldestDue] = Field(customer, "OldestDue");
    texts[kLCustomerListColLastInvoice] = Field(customer, "LastInvoice");
    texts[kLCustomerListColSalesPerson] = Field(customer, "SalesPerson");
    texts[kLCustomerListColGroup] = Field(customer, "Group", kLCustomerGroupDefault);
    texts[kLCustomerListColPhone] = Field(customer, "Phone");
    facts.row.active = customer.GetBool("Active", true);
    return facts;
}

bool SetField(LProfile& profile, const char* customer, const char* field, const char* value) {
    const LFileStoreListBase customers = Customers(profile);
    // A customer deleted meanwhile is not made again.
    if (!customer[0] || !customers.TestRecordExists(customer))
        return false;
    return customers.Update(customer, [field, value](LRecord& record) {
        // The customer can vanish between the test above and this callback. A record without a
        // first field counts as gone, and false is answered before a field is set, as setting one
        // would bring the customer back with that field alone.
        if (!record.GetFields().GetFirst())
            return false;
        record.SetString(field, value);
        return true;
    });
}

bool ReadCustomer(LProfile& profile, const char* customer, LCustomer& record) {
    const LFileStoreListBase customers = Customers(profile);
    return customer[0] && customers.Open(record, customer);
}

} // namespace

std::vector<LCustomerListRow> LCustomerListQueryRows(LProfile& profile, const std::string& group,
                                                     bool showInactive) {
    const bool everyGroup = LCustomerKeysEqual(group.c_str(), kLCustomerGroupAll);
    std::vector<LCustomerListRow> rows;
    // FactsOf supplies the facts of a customer, and "customer list" names this kind of facts among
    // those kept. The loop below therefore works on facts and does not open customers itself.
    const auto customers = LKeptRecordFacts<CustomerFacts, LCustomer>(Customers(profile),
                                                                      "customer list", "", FactsOf);
    for (const auto& customer : *customers) {
        const CustomerFacts& facts = customer->facts;
        // FactsOf has already put in the default group, so a customer that names no group matches
        // the filter "デフォルト" without a special case.
        if (!everyGroup &&
            !LCustomerKeysEqual(facts.row.texts[kLCustomerListColGroup].c_str(), group.c_str()))
            continue;
        if (!showInactive && !facts.row.active)
            continue;
        rows.push_back(facts.row);
        // The pushed row is a copy, so the kept facts stay free of currency text. The cell ends in
        // a blank after the amount, which code that reads the text back has to expect.
        rows.back().texts[kLCustomerListColBalance] = MoneyText(profile, facts.balance) + " ";
    }
    return rows;
}

std::vector<std::string> LCustomerListGroupFilters(LProfile& profile) {
    std::vector<std::string> entries = {kLCustomerGroupAll};
    for (std::string& key : Keys(profile, kLListCustomerGroups))
        entries.push_back(std::move(key));
    return entries;
}

std::vector<std::string> LCustomerListGroupChoices(LProfile& profile) {
    // The default group comes first without a look at the store, since it needs no record there.
    std::vector<std::string> choices = {kLCustomerGroupDefault};
    for (std::string& key : Keys(profile, kLListCustomerGroups))
        choices.push_back(std::move(key));
    return choices;
}

std::vector<std::string> LCustomerListSalesPersonChoices(LProfile& profile) {
    // The empty entry lets a customer be left without a salesperson; choosing it stores an empty
    // "SalesPerson".
    std::vector<std::string> choices = {std::string()};
    for (std::string& key : Keys(profile, kLListSalesPerson))
        choices.push_back(std::move(key));
    return choices;
}

bool LCustomerListSetSalesPerson(LProfile& profile, const char* customer, const char* name) {
    return SetField(profile, customer, "SalesPerson", name);
}

// The group is stored as given, with no check that it has a record; LCustomerListGroupChoices is
// where the valid names come from.
bool LCustomerListSetGroup(LProfile& profile, const char* customer, const char* group) {
    return SetField(profile, customer, "Group", group);
}

// A missing customer and a settled one both answer 0, so the result does not tell whether the
// record exists.
long long LCustomerListBalance(LProfile& profile, const char* customer) {
    LCustomer record;
    return ReadCustomer(profile, customer, record) ? record.GetInt64("Balance", 0) : 0;
}

std::string LCustomerListEmail(LProfile& profile, const char* customer) {
    LCustomer record;
    return ReadCustomer(profile, customer, record) ? Field(record, "Email") : std::string();
}

// This is the stored code, not a position in a list of choices; LCustomerMethodIndexOfCode turns
// one into the other.
int LCustomerListPreferredMethod(LProfile& profile, const char* customer) {
    LCustomer record;
    return ReadCustomer(profile, customer, record) ? record.GetInt("PreferredMethod", 0) : 0;
}

bool LCustomerListRenamedSince(LProfile& profile, const char* customer, const char* lastInvoice) {
    LRecord invoice;
    // Without a last invoice, or when it can no longer be opened, there is nothing to compare and
    // the customer counts as not renamed.
    if (!lastInvoice[0] || !profile.GetInvoices().Open(invoice, lastInvoice))
        return false;
    // A change of letter case alone is no rename here: an invoice for "abc" still matches the
    // customer "ABC".
    return !LCustomerKeysEqual(Field(invoice, "Customer").c_str(), customer);
}

bool LCustomerListDelete(LProfile& profile, const char* customer) {
    if (!customer[0])
        return false;
    // Under the claim a payment of the customer takes: a payment recorded meanwhile finds
    // the customer gone rather than writing it back.
    const LDocumentClaim claim(profile, kLListCustomers, customer);
    // The claim lives until the function returns, so it covers both the delete and the check after
    // it. The existence test only runs when Delete fails, and turns that failure into success if
    // the record is gone anyway.
    return claim.IsHeld() &&
           (Customers(profile).Delete(customer) || !Customers(profile).TestRecordExists(customer));
}

std::string LCustomerListUnpaidDeleteText(const char* customer) {
    // The name is joined on rather than formatted in, so a percent sign in it stays plain text.
    return std::string(customer) + "には未払金があります。この取引先を削除します。よろしいですか？";
}
