#pragma once
// The lines of a sales document as totals, stock and printing read them, alike from a
// stored document (LQVItemCollectionRecord) and from an editor's line-item grid. Lines are
// addressed from 0; the fields of line i carry the number i + 1. Text outputs take
// kLFixedBufferSize bytes.

#include "app/data/LMoneyArithmetic.h"
#include "llib/gen/LString.h"

// Tax names with a meaning of their own.
inline constexpr const char* kLTaxNameNone = "無し";          // no tax
inline constexpr const char* kLTaxNameNoDefault = "なし";     // a document without default tax
inline constexpr const char* kLTaxNameDefault = "デフォルト"; // the document's default tax
inline constexpr const char* kLTaxNameFormerDefault = "過去のデフォルト税率";

// The item code and description of the whole-document percentage discount line.
inline constexpr const char* kLDiscountItemCode = "割引";
// The discount line index of a document without one.
inline constexpr int kLNoDiscountItem = -2;

// An interface: no data, and never deleted through this type.
class LQVItemCollection {
public:
    virtual int GetItemCount() const = 0;
    virtual void GetItemCode(int i, char* out) const = 0;
    virtual double GetItemQty(int i) const = 0;
    // The quantity exactly as stored: what amounts are computed from.
    virtual LQVDecimal GetItemQtyExact(int i) const = 0;
    virtual void GetItemDescription(int i, LStringLongTemplate<char>& out) const = 0;
    // In minor units times 10 to the power of the extra decimals.
    virtual long long GetItemUnitValue(int i) const = 0;
    // The decimals as entered, or -1: plain minor units.
    virtual int GetItemUnitValueDigits(int i) const = 0;
    // The rate text, or a former tax list index (see LQVGetTaxRate).
    virtual int GetItemTaxRate(int i, char* out) const = 0;
    virtual bool GetTaxInclusive() const = 0;
    virtual void GetItemTaxName(int i, char* out) const = 0;
    virtual void GetItemCombinedTaxName(int i, char* out) const = 0;
    virtual void GetShippingTaxName(char* out) const = 0;
    virtual void GetShippingCombinedTaxName(char* out) const = 0;
    virtual int GetShippingTaxRate(double& rate, double& rate2, bool& compound) const = 0;
    virtual double GetItemDiscount(int i) const = 0;
    // The discount percent exactly as stored.
    virtual LQVDecimal GetItemDiscountExact(int i) const = 0;
    virtual void SetFixedPercentageDiscountItem(int i) = 0;
    // kLNoDiscountItem when there is none.
    virtual int GetFixedPercentageDiscountItem() const = 0;
    // Lets a grid show the amount of the discount line.
    virtual void UpdateItemUnitValueAndTotal(int i, long long amount) const {
        (void)i;
        (void)amount;
    }
    virtual void GetItemTaxPercentage(int i, char* out) const = 0;
    virtual long long GetItemTaxAmount(int i) const = 0;
    virtual void GetDefaultTaxName(char* out) const = 0;
    virtual void GetDefaultCombinedTaxName(char* out) const = 0;
    virtual int GetDefaultTaxRate(double& rate, double& rate2, bool& compound) const = 0;
    // How many of the currency's last minor digits the document's amounts are rounded away
    // in: a document recorded before the currency got more digits keeps being computed in
    // the digits it was recorded in, so that its total stays what it was. 0 for most.
    virtual int GetAmountRoundingDigits() const { return 0; }

protected:
    LQVItemCollection() = default;
    LQVItemCollection(const LQVItemCollection&) = default;
    LQVItemCollection& operator=(const LQVItemCollection&) = default;
    ~LQVItemCollection() = default;
};
