/*
 * Keeps the image path in a record usable: a stored path whose file is gone can be replaced by the
 * moved one, and a path is handed out just when it is accepted. The logo calls pass "LogoJpeg" to
 * these shared functions.
 */
#include "app/data/LCompanyOptions.h"

#include "app/data/LOptionImages.h"
#include "llib/gen/LFile.h"

void LOptionRecordCheckImagePath(LRecord& record, const char* field) {
    char path[kLFixedBufferSize], moved[kLFixedBufferSize];
    record.GetString(field, "", path);
    // Returning here leaves the record without a change to save.
    if (!path[0] || LFile::TestFileExists(path) || !LOptionImagesMovedPath(path, moved))
        return;
    record.SetString(field, moved);
}

bool LOptionRecordGetImagePath(const LRecord& record, const char* field, char* out) {
    char path[kLFixedBufferSize];
    record.GetString(field, "", path);
    return LOptionImagesAcceptPath(path, out);
}

void LCompanyOptions::CheckLogoJpegPath() {
    LOptionRecordCheckImagePath(*this, "LogoJpeg");
}

bool LCompanyOptions::GetLogoJpegPath(char* out) const {
    return LOptionRecordGetImagePath(*this, "LogoJpeg", out);
}
