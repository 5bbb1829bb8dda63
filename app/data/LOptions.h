#pragma once
// The "Options" record: number, currency, date and length formats, country, paper and
// page layout, display switches, web access, inventory link, list filters and the mark
// of a seeded business.

#include "app/data/LOptionRecord.h"

// The paper codes the record keeps (the paper codes of the print layer); any other
// stored value counts as A4.
enum LOptionsPaperCode : int {
    kLOptionsPaperA4 = 0,
    kLOptionsPaperLetter = 1,
    kLOptionsPaperLegal = 2,
    kLOptionsPaperA5 = 24,
    kLOptionsPaperA6 = 25,
};

class LOptions : public LOptionRecordView<LOptions> {
public:
    static constexpr const char* kRecordKey = kLOptionsRecord;

    // An LOptionsPaperCode.
    int GetPaperSize() const;
    void SetPaperSize(int size);
    // An LDateOrder: the stored order, or the system's when none is stored.
    int GetPrintedDateOrder() const;
    // The stored separator; when there is none, a space for the month-name formats and
    // "/" for the others.
    char GetPrintedDateSeparator() const;
};
