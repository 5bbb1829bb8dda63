#include "app/print/LPlainReportHeader.h"

#include "app/data/LCompanyOptions.h"

void GetCompanyDetails(const LProfile& profile, char* name, char* number,
                       LStringLongTemplate<char>& address, LStringLongTemplate<char>& contact,
                       char* logoPath) {
    // The record, empty when none is stored.
    LCompanyOptions company;
    LOptionRecordOpen(profile, company);
    // The texts.
    company.GetString("Name", "", name);
    company.GetString("Number", "", number);
    company.GetString("Address", "", address);
    company.GetString("Contact", "", contact);
    // The logo, looked for in the images folder when it is missing where the record
    // says; only a picture of that folder is used.
    LReportRepairImagePath(company, &LCompanyOptions::CheckLogoJpegPath);
    company.GetLogoJpegPath(logoPath);
}

void LReportReadLayoutRecords(const LProfile& profile, LOptions& options,
                              LInvoiceStyleOptions& style) {
    LOptionRecordOpen(profile, options);
    // A style without colours takes the default template's fields: into a copy, so that
    // the stored style is never rewritten by a printout.
    LInvoiceStyleOptions stored;
    LOptionRecordOpen(profile, stored);
    style.CopyRecord(stored);
    style.LoadColors();
}
