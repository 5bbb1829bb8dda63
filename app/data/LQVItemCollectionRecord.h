#pragma once
// A sales document record: the lines and header of an invoice, order, quote or credit note
// read from and written to its fields. The document classes (LDocuments.h) derive from it.
//
// Line fields (n = line + 1): "Item<n>Code", "Item<n>Description", "Item<n>Qty" (double),
// "Item<n>UnitValue" (int64), "Item<n>UnitValueDigits" (int, -1 when absent),
// "Item<n>Discount" (double percent), "Item<n>TaxName", "Item<n>CombinedTaxName",
// "Item<n>TaxRate" (rate text), "Item<n>VATPercentage", "Item<n>VATAmount".

#include "app/data/LQVItemCollection.h"
#include "llib/gen/LRecord.h"

class LInvoiceOptions;
class LProfile;

// Reads a tax rate text "<rate>/<rate2>/<compound flag>":
// - an empty text gives 0, 0, false and -1;
// - a text without "/" is a former tax list index, answered as it is, with the three
//   outputs left alone;
// - otherwise the numbers before the first and second "/" ("." as the decimal point) and
//   whether the third part is 1; -1.
int LQVGetTaxRate(const char* text, double& rate, double& rate2, bool& compound);
// The same reading with the rates exactly as written, for computing amounts.
int LQVGetTaxRate(const char* text, LQVDecimal& rate, LQVDecimal& rate2, bool& compound);
// "%s/%s/%d" of both rates ("%.6lf" with ".") and the flag, into kLFixedBufferSize bytes.
void LQVFormatTaxRate(char* out, double rate, double rate2, bool compound);

// The field of a document computed in fewer digits than the currency has
// (LQVItemCollection::GetAmountRoundingDigits), and the most it counts.
inline constexpr const char* kLAmountRoundingDigitsField = "AmountRoundingDigits";
inline constexpr int kLMaxAmountRoundingDigits = 9;

class LQVItemCollectionRecord : public LRecord, public LQVItemCollection {
public:
    int GetItemCount() const override;
    void GetItemCode(int i, char* out) const override;
    double GetItemQty(int i) const override;
    LQVDecimal GetItemQtyExact(int i) const override;
    void GetItemDescription(int i, LStringLongTemplate<char>& out) const override;
    long long GetItemUnitValue(int i) const override;
    int GetItemUnitValueDigits(int i) const override;
    // Empty (-1) for an empty field, the text (-1) for a rate text, else the former index
    // with out left alone.
    int GetItemTaxRate(int i, char* out) const override;
    bool GetTaxInclusive() const override;
    // "AmountRoundingDigits" (0 when absent), at most kLMaxAmountRoundingDigits.
    int GetAmountRoundingDigits() const override;
    void GetItemTaxName(int i, char* out) const override;
    void GetItemCombinedTaxName(int i, char* out) const override;
    void GetShippingTaxName(char* out) const override;
    void GetShippingCombinedTaxName(char* out) const override;
    int GetShippingTaxRate(double& rate, double& rate2, bool& compound) const override;
    double GetItemDiscount(int i) const override;
    LQVDecimal GetItemDiscountExact(int i) const override;
    void SetFixedPercentageDiscountItem(int i) override;
    int GetFixedPercentageDiscountItem() const override;
    void GetItemTaxPercentage(int i, char* out) const override;
    // Only the digits of the stored text count ("1,234" is 1234); a leading "-" keeps its
    // sign. An amount beyond the 64-bit range reads as 0.
    long long GetItemTaxAmount(int i) const override;
    void GetDefaultTaxName(char* out) const override;
    void GetDefaultCombinedTaxName(char* out) const override;
    // An absent field reads as "0.00/0.00/0".
    int GetDefaultTaxRate(double& rate, double& rate2, bool& compound) const override;

    // "IsDraft", default false.
    virtual bool IsDraft() const;
    virtual void SetDraft(bool draft);
    virtual void SetDefaultTaxName(const char* name);
    virtual void SetDefaultCombinedTaxName(const char* name);
    virtual void SetDefaultTaxRate(const double& rate, const double& rate2, const bool& compound);

    // The numeric reading of line i's rate text (LQVGetTaxRate).
    int GetItemTaxRate(int i, double& rate, double& rate2, bool& compound) const;
    int GetItemTaxRate(int i, LQVDecimal& rate, LQVDecimal& rate2, bool& compound) const;
    int GetShippingTaxRate(LQVDecimal& rate, LQVDecimal& rate2, bool& compound) const;
    void SetItemTaxRate(int i, double rate, double rate2, bool compound);
    // True when any line, the discount line included, has a discount other than 0.
    bool CheckItemDiscount() const;
    // The display text of line i's tax percentage: "8%", "5%, 9.975%" or their sum.
    void CalculateTaxPercentage(LProfile& profile, int i, char* out) const;
    // The same with the "Invoice" options already open (a printout reads them once).
    void CalculateTaxPercentage(const LProfile& profile, const LInvoiceOptions& invoiceOptions,
                                int i, char* out) const;
    // Line i's tax amount; false when it does not fit 64 bits.
    bool CalculateTaxAmount(LProfile& profile, int i, long long& amount) const;
    // "ShippingCosts" before tax: with prices that include tax ("IsTaxInclusive"), less
    // the shipping's own tax at its stored rates, as the totals print it beside its tax;
    // false when that does not fit 64 bits.
    bool GetShippingBeforeTax(long long& shipping) const;

protected:
    // "IsDraft" when the record has it, else whether the key begins with "DFT".
    bool IsDraftByKey() const;
    // "Total" less the shipping before tax (when withShipping) and the stored tax amounts 1
    // to "TaxAmountCount" (default 3): the lines' amount before tax, so that the subtotal,
    // shipping and taxes printed add up to the total; false when that does not fit 64 bits.
    bool GetSubTotalOf(bool withShipping, long long& subTotal) const;
};

// "Item<line + 1><stem>", such as "Item3Code" for line 2 and "Code".
class LQVItemField {
public:
    LQVItemField(int line, const char* stem);
    operator const char*() const { return m_szName; }

private:
    char m_szName[64];
};
