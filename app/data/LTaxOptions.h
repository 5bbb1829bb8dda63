#pragma once
// The "Tax" record: the numbered tax rates of a business (1 to "TaxSystem") and how
// taxes apply. Rate i is held in "TaxName<i>", "TaxRate<i>" (the rate, a second rate and
// the compound flag as one text), "TaxCombined<i>" and "ZeroRate<i>".

#include "app/data/LMoneyArithmetic.h"
#include "app/data/LOptionRecord.h"

#include <cstddef>

// A numbered field's name: "TaxRate" and 7 give "TaxRate7".
class LNumberedField {
public:
    LNumberedField(const char* stem, int i);
    operator const char*() const { return m_szName; }

private:
    char m_szName[64];
};

// One row of a tax-rate table. Rates are percentages.
struct LTaxRate {
    constexpr LTaxRate(const char* name, double rate, double secondRate = 0, bool compound = false,
                       const char* combinedName = "")
        : szName{}, dRate(rate), dSecondRate(secondRate), bCompound(compound), szCombinedName{} {
        CopyCut(szName, name);
        CopyCut(szCombinedName, combinedName);
    }

    char szName[kLFixedBufferSize];
    double dRate;
    double dSecondRate;
    bool bCompound;
    char szCombinedName[kLFixedBufferSize];

private:
    static constexpr unsigned char kUTF8ContinuationMask = 0xC0;
    static constexpr unsigned char kUTF8ContinuationBits = 0x80;

    // At most 259 bytes, backing off to a whole UTF-8 character.
    static constexpr void CopyCut(char* out, const char* text) {
        size_t length = 0;
        while (length < kLFixedBufferSize - 1 && text[length])
            ++length;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & kUTF8ContinuationMask) ==
                                 kUTF8ContinuationBits)
            --length;
        for (size_t i = 0; i < length; ++i)
            out[i] = text[i];
        out[length] = 0;
    }
};

class LTaxOptions : public LOptionRecordView<LTaxOptions> {
public:
    static constexpr const char* kRecordKey = kLTaxOptionsRecord;

    // Rate 1 is "消費税" unless named; another rate without a name takes the name of the
    // default rate. out holds kLFixedBufferSize bytes.
    void GetTaxName(int i, char* out) const;
    // The first rate of that name (bytes compared); 0 when there is none.
    int GetTaxNumberFromName(const char* name) const;
    void GetTaxRate(int i, double& rate, double& secondRate, bool& compound) const;
    // The same with the rates exactly as written, for computing amounts.
    void GetTaxRate(int i, LQVDecimal& rate, LQVDecimal& secondRate, bool& compound) const;
    void SetTaxRate(int i, double rate, double secondRate, bool compound);
    bool IsZeroVat(const char* name) const;
    // Leaves the zero-rate mark of the rate.
    void DeleteTaxRate(int i);
    void DeleteAllTaxRates();
};

// Writes rows 1 to n as rates 1 to n and makes n the number of rates. Fields of rates
// above n stay in the record; no reader looks beyond the number of rates.
void LTaxOptionsSetRates(LTaxOptions& taxOptions, const LTaxRate* rows, int n);

// Each set "TaxCombined<i>" of rates 1 to "TaxSystem" (an optional "*" for compound, then
// two rate names joined by "+") makes rate i the first rates of the two named rates with
// that compound flag; an unknown name gives 0. The caller saves the record.
void LTaxOptionsUpdateCombinedRates(LTaxOptions& taxOptions);

// Splits a combined definition ("A+B", or "*A+B" when compound) into its two names, at most
// 259 bytes each (out buffers of kLFixedBufferSize); an empty text gives two empty names.
// Answers whether it is compound.
bool LTaxParseCombinedTaxString(const char* definition, char* first, char* second);
// One combined definition after taxes were deleted: each name of deletedNames (each
// followed by "|") is blanked; both blank gives an empty text. Null out does nothing, a
// null or empty definition gives an empty text, null deletedNames copies the definition.
void LTaxUpdateCombinedTaxString(const char* deletedNames, const char* definition, char* out);
