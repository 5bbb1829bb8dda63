#pragma once
// The "Company" record: the company's identity, logo, payment methods, automated
// statements and currency businesses.

#include "app/data/LOptionRecord.h"

class LCompanyOptions : public LOptionRecordView<LCompanyOptions> {
public:
    static constexpr const char* kRecordKey = kLCompanyOptionsRecord;

    // A logo that is missing where "LogoJpeg" says is looked for under its file name in
    // the images folder (a business brought from another computer or user).
    void CheckLogoJpegPath();
    // The logo's path when it lies in the images folder; false otherwise.
    bool GetLogoJpegPath(char* out) const;
};

// Shared by the records that name images: the field's path moves to the images folder
// when the file it names is missing.
void LOptionRecordCheckImagePath(LRecord& record, const char* field);
// The field's path when it lies in the images folder; false, with out empty, otherwise.
bool LOptionRecordGetImagePath(const LRecord& record, const char* field, char* out);
