/*
 * Builds the path of an invoice's EDI text file from the company name, the key and a folder.
 */
#include "app/data/LEDIFilePath.h"

#include "app/data/LCompanyOptions.h"
#include "app/data/LProfile.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LPrintf.h"

namespace {
constexpr const char* kEDIExtension = ".txt";
}

bool QVMakeEDIFilePath(LProfile& business, const char* key, const char* folder, char* path) {
    LCompanyOptions company;
    LOptionRecordOpen(business, company);
    char companyName[kLFixedBufferSize], name[kLFixedBufferSize], cleaned[kLFixedBufferSize];
    company.GetOptionText("Name", companyName);
    tplsnprintf(name, sizeof name, "%s_edi_%s", companyName, key);
    // Emptied first, because a failed PreprocessName skips MakeFilePathWhole and would leave the
    // caller's old text in path.
    path[0] = 0;
    return LFile::PreprocessName(name, cleaned) &&
           LFile::MakeFilePathWhole(path, folder, cleaned, kEDIExtension);
}
