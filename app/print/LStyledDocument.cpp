/*
 * Prepares the data a styled sales document is drawn from: a working copy of the style fitted to
 * the paper, the header's positions gathered from three option records, and the two tables bound
 * to their column definitions. The style has to be opened before the header settings are read,
 * because company position, width and logo choice come from it.
 */
#include "app/print/LStyledDocument.h"

#include "app/print/LInvoiceTemplateList.h"

void LReportOpenDocumentStyle(const LProfile& profile, const char* templateName,
                              LPrint::PaperSize paper, LInvoiceStyleOptions& style) {
    // The stored record stays as it is: a style without colours takes the default
    // template's fields, which must not be written back.
    LInvoiceStyleOptions stored;
    LInvoiceTemplateList templates;
    // A null or empty name skips the store; a named template that fails to open also falls back to
    // the profile's record.
    if (!templateName || !templateName[0] || !templates.OpenByName(stored, templateName))
        LOptionRecordOpen(profile, stored);
    style.CopyRecord(stored);
    style.LoadColors();
    style.LoadImages();
    style.CorrectForPaperSize(paper);
}

// Positions stay in inches here; LStyledHeader converts them to pixels when drawing.
LStyledHeaderSettings::LStyledHeaderSettings(const LOptions& options,
                                             const LInvoiceOptions& invoiceOptions,
                                             const LInvoiceStyleOptions& style)
    : companyPositioning(options.GetOptionBool("CompanyInfoPositioningEnabled")),
      companyMarginLeft(options.GetOptionDouble("CompanyInfoMarginLeft")),
      companyMarginTop(options.GetOptionDouble("CompanyInfoMarginTop")),
      addressPositioning(options.GetOptionBool("AddressPositioningEnabled")),
      billToLeft(options.GetOptionDouble("CustomerAddressMarginLeft")),
      billToTop(options.GetOptionDouble("CustomerAddressMarginTop")),
      shipToLeft(options.GetOptionDouble("CustomerShippingMarginLeft")),
      shipToTop(options.GetOptionDouble("CustomerShippingMarginTop")),
      companyLeft(style.GetOptionDouble("CompanyInfoLeft")),
      companyTop(style.GetOptionDouble("CompanyInfoTop")),
      companyWidth(style.GetOptionDouble("CompanyInfoWidth")),
      companyIncludesLogo(style.GetOptionBool("CompanyInfoIncludesLogo")),
      logoHeight(invoiceOptions.GetOptionDouble("LogoHeight")) {}

// m_columns is declared after items, so its zeroing runs after items is constructed; FillItems
// writes the real definitions later.
LSalesDocumentTables::LSalesDocumentTables(LProfile& profile)
    : items(&profile, m_columns, kLItemTableFlags),
      totals(&profile, InvoiceSubTotalTableCols, kLTotalsTableFlags) {}
