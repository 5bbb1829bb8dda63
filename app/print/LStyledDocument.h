#pragma once
// The pieces that every composer of a styled sales document (invoice, order, quote,
// credit note; fewer of them for the packing slip, delivery statement and receipt) puts
// together in the same order:
//
// LStyledOpening: the option records, the first page and the style of the printout,
//    fitted to the paper (LStyledStartFirstPage), and the page frame;
//    LStyledTakePaddings: the style's paddings;
// LStyledHeader: the header band, the 4 x 3 grid of header blocks (the document's own
//    details block and anything drawn after a cell are the composer's), the company and
//    address blocks at fixed positions;
// LSalesDocumentTables: the item table and the totals table, their columns and the
//    totals' height;
// The blocks below the tables (LNotesFooterText.h and the document's own);
// LStyledDocumentEnd: the footer band and the last page's furniture and images.
//
// Positions of blocks placed at an x in inches take off the printer's unprintable left
// offset (LReportPositionedX), so they land on the paper where they lie on a PDF page.

#include "app/data/LCompanyOptions.h"
#include "app/data/LInvoiceOptions.h"
#include "app/data/LOptions.h"
#include "app/data/LProfile.h"
#include "app/data/LQVItemCollectionRecord.h"
#include "app/print/LAddressBlocks.h"
#include "app/print/LColumnSizing.h"
#include "app/print/LCompanyDetailsBlock.h"
#include "app/print/LCompanyLogo.h"
#include "app/print/LDocumentTitle.h"
#include "app/print/LInvoiceStyleOptions.h"
#include "app/print/LItemTableColumns.h"
#include "app/print/LPageBorders.h"
#include "app/print/LPageBreaks.h"
#include "app/print/LReportLayoutData.h"
#include "app/print/LReportPrinterData.h"
#include "app/print/LReportTable.h"
#include "app/print/LReportTablePrinter.h"
#include "app/print/LTextBlockGrid.h"
#include "app/print/LTotalsTable.h"
#include "llib/gen/LSettingsFile.h"
#include "llib/gen/LString.h"
#include "llib/graphics/LPaperSize.h"

#include <algorithm>
#include <type_traits>

// A width of the positioned company block above the cell width becomes this many cells.
inline constexpr double kLPositionedCompanyWideFactor = 1.5;
// The item table is compact from this many columns on.
inline constexpr int kLCompactItemColumns = 7;

// Opens the style of a printout into style: the template of that name from the style
// store when there is one, else the business's "InvoiceStyle"; loads its colours and
// images and fits them to the paper. The style is a copy: nothing a printout does to it
// is ever saved.
void LReportOpenDocumentStyle(const LProfile& profile, const char* templateName,
                              LPrint::PaperSize paper, LInvoiceStyleOptions& style);

// The first page of a printout in a style: the page started with a black stroke of
// width 1, the style opened (LReportOpenDocumentStyle) and its first-page images drawn,
// under everything that follows.
template <class S>
void LStyledStartFirstPage(S& s, const LProfile& profile, const char* templateName,
                           LPrint::PaperSize paper, LInvoiceStyleOptions& style) {
    LReportStartPage(s);
    LReportSetDefaultStroke(s);
    LReportOpenDocumentStyle(profile, templateName, paper, style);
    style.DrawImages(kLStyleImageLayerFirstPage, s);
}

// The opening every styled printout shares: its option records ("Options", the document
// type's own, "Invoice" and "Company"), its first page with the style fitted to the paper
// of those options (LStyledStartFirstPage), and its page frame: small when smallFrame,
// with the main border's margin when borderMargin. "Options" is the record the caller
// opened to build the surface (LReportPrinterData::options) when it gives one, or the
// reading its paper came from, so the paper is read once. An invoice's own options are "Invoice":
// DocumentOptions LInvoiceOptions leaves document unopened.
template <class DocumentOptions>
class LStyledOpening {
public:
    template <class S>
    LStyledOpening(S& s, const LReportPrinterData& data, const char* templateName, bool smallFrame,
                   bool borderMargin)
        : m_keptOptions(data.options ? nullptr : data.TakePaperReading()),
          options(data.options    ? *data.options
                  : m_keptOptions ? *m_keptOptions
                                  : m_ownOptions),
          frame(Start(s, data, templateName), s, smallFrame, borderMargin ? &style : nullptr) {}
    LStyledOpening(const LStyledOpening&) = delete;
    LStyledOpening& operator=(const LStyledOpening&) = delete;

private:
    // Made first and gone last: the document reads each option record and the user's
    // settings once.
    LOptionRecordReadScope m_readScope;
    LSettingsReadScope m_settingsScope;
    LOptions m_ownOptions;
    // The reading the caller's paper came from (LReportPrinterData::TakePaperReading).
    std::shared_ptr<const LOptions> m_keptOptions;

public:
    const LOptions& options;
    DocumentOptions document;
    LInvoiceOptions invoice;
    LCompanyOptions company;
    LInvoiceStyleOptions style;
    LReportLayoutData frame;

private:
    template <class S>
    const LOptions& Start(S& s, const LReportPrinterData& data, const char* templateName) {
        const LProfile& profile = data.profile;
        if (!data.options && !m_keptOptions)
            LOptionRecordOpen(profile, m_ownOptions);
        if constexpr (!std::is_same_v<DocumentOptions, LInvoiceOptions>)
            LOptionRecordOpen(profile, document);
        LOptionRecordOpen(profile, invoice);
        LOptionRecordOpen(profile, company);
        LStyledStartFirstPage(s, profile, templateName, data.GetPaperSize(options), style);
        return options;
    }
};

// The style's paddings taken off the frame: the footer's raises the bottom of every page;
// answers the first page's top, lowered by the header's.
template <class S>
int LStyledTakePaddings(const S& s, const LInvoiceStyleOptions& style, LReportLayoutData& frame) {
    frame.bottom -= LReportPixels(s, style.GetOptionDouble("FooterPadding"));
    return frame.top + LReportPixels(s, style.GetOptionDouble("HeaderPadding"));
}

// What the header's blocks take from the options: fixed positions ("Options"), the
// company block of the style, the logo's height ("Invoice").
struct LStyledHeaderSettings {
    LStyledHeaderSettings(const LOptions& options, const LInvoiceOptions& invoiceOptions,
                          const LInvoiceStyleOptions& style);

    bool companyPositioning;
    double companyMarginLeft;
    double companyMarginTop;
    bool addressPositioning;
    double billToLeft;
    double billToTop;
    double shipToLeft;
    double shipToTop;
    double companyLeft;
    double companyTop;
    double companyWidth;
    bool companyIncludesLogo;
    double logoHeight;
};

// The texts of an address block and the height it is drawn at least.
struct LStyledAddress {
    char title[kLFixedBufferSize] = {};
    char name[kLFixedBufferSize] = {};
    LStringLongTemplate<char> address;
    LStringLongTemplate<char> extra;
    int minimumHeight = 0;
    // A block left out is drawn nowhere.
    bool shown = true;

    template <class S>
    int Measure(S& s, const LInvoiceStyleOptions& style, int width) const {
        int x = 0, y = 0;
        return PrintAddress(s, title, name, address.c_str(), extra.c_str(), style, x, y, width, 0,
                            true);
    }
    template <class S>
    void Draw(S& s, const LInvoiceStyleOptions& style, int& x, int& y, int width) const {
        PrintAddress(s, title, name, address.c_str(), extra.c_str(), style, x, y, width,
                     minimumHeight, false);
    }
};

template <class S>
class LStyledHeader {
public:
    LStyledHeader(S& s, const LReportLayoutData& frame, const LInvoiceStyleOptions& style,
                  LCompanyOptions& company, const LStyledHeaderSettings& settings,
                  const char* title, bool smallPaper)
        : m_s(s), m_frame(frame), m_style(style), m_company(company), m_settings(settings),
          m_title(title), m_smallPaper(smallPaper),
          m_cellWidth(LTextBlockGridCellWidth(frame.width)) {
        LInvoiceStyleGetTextBlocks(style, m_grid);
        // The style fixes the company block when its position is worth a pixel.
        m_companyFixed = LReportPixels(s, settings.companyLeft) != 0 ||
                         LReportPixels(s, settings.companyTop) != 0;
    }

    int CellWidth() const { return m_cellWidth; }
    // Whether one of the bottom row's outer cells holds the kind.
    bool BottomRowHolds(int kind) const {
        const LTextBlockRow& bottom = m_grid[kLTextBlockGridRows - 1];
        return bottom[0] == kind || bottom[kLTextBlockGridColumns - 1] == kind;
    }

    // The header band at (x, y); answers where the grid starts: below the band, or at y
    // when the band runs through a title of the header row.
    int DrawBand(int x, int y) {
        const LTextBlockRow& header = m_grid[0];
        bool titleInHeader =
            std::find(std::begin(header), std::end(header), eTextBlockTitle) != std::end(header);
        if (m_style.GetOptionBool("HeaderBorderStyleInline") && titleInHeader) {
            int titleX = x, titleY = y;
            int titleHeight =
                LReportPrintTitle(m_s, m_style, m_title, titleX, titleY, m_cellWidth, true);
            lastTitleHeight = titleHeight;
            int bandY = y + titleHeight / 2 -
                        LReportPixels(m_s, ReportMeasureHeaderBorderInlineOffset(&m_style));
            ReportDrawHeaderFooterBorder(m_s, x, bandY, m_frame.width, true, m_style);
            return y;
        }
        ReportDrawHeaderFooterBorder(m_s, x, y, m_frame.width, true, m_style);
        return y + LReportPixels(m_s, ReportMeasureHeaderFooterBorderHeight(&m_style, true));
    }

    // The grid from gridTop, row by row; answers where what follows it starts.
    // details(x, y, width) draws the document's details block; after(row, column, x, y)
    // runs after each cell with the position its block left.
    template <class Details, class AfterCell>
    int DrawGrid(int gridTop, Details details, AfterCell after) {
        return LTextBlockGridWalk(m_s, m_frame, m_style, m_grid, gridTop,
                                  [&](int kind, int row, int column, int& x, int& y, int width) {
                                      DrawCell(kind, x, y, width, details);
                                      after(row, column, x, y);
                                  });
    }

    // The grid as DrawGrid draws it, except for the cells own(kind, x, y, width) draws
    // itself: it answers true for those.
    template <class OwnCell, class AfterCell>
    int DrawGridOwn(int gridTop, OwnCell own, AfterCell after) {
        auto none = [](int&, int&, int) {};
        return LTextBlockGridWalk(m_s, m_frame, m_style, m_grid, gridTop,
                                  [&](int kind, int row, int column, int& x, int& y, int width) {
                                      if (!own(kind, x, y, width))
                                          DrawCell(kind, x, y, width, none);
                                      after(row, column, x, y);
                                  });
    }

    // The company block at the style's position, or at the options' margins; nothing
    // when neither places it.
    void DrawFixedCompany() {
        int x = 0, y = 0;
        if (m_companyFixed) {
            x = LReportPositionedX(m_s, m_settings.companyLeft);
            y = LReportPixels(m_s, m_settings.companyTop);
        } else if (m_settings.companyPositioning) {
            x = LReportPositionedX(m_s, m_settings.companyMarginLeft);
            y = LReportPixels(m_s, m_settings.companyMarginTop);
        } else {
            return;
        }
        int width = LReportPixels(m_s, m_settings.companyWidth);
        if (width == 0)
            width = m_cellWidth;
        else if (width > m_cellWidth)
            width = int(kLPositionedCompanyWideFactor * m_cellWidth);
        PrintCompanyDetails(m_s, m_company, m_style, x, y, width, m_smallPaper,
                            m_settings.companyIncludesLogo, m_settings.logoHeight);
    }

    // The address blocks at the options' positions (moved down by topOffset) when the
    // options place them; answers where what follows starts, below them and the grid.
    int DrawFixedAddresses(int gridTop, int topOffset = 0) {
        if (!m_settings.addressPositioning)
            return gridTop;
        int gap = LTextBlockGridRowGap(m_s);
        int bottom = gridTop - gap;
        int x = LReportPositionedX(m_s, m_settings.billToLeft);
        int y = LReportPixels(m_s, m_settings.billToTop) + topOffset;
        billTo.Draw(m_s, m_style, x, y, m_cellWidth);
        bottom = std::max(bottom, y);
        if (shipTo.shown) {
            x = LReportPositionedX(m_s, m_settings.shipToLeft);
            y = LReportPixels(m_s, m_settings.shipToTop) + topOffset;
            shipTo.Draw(m_s, m_style, x, y, m_cellWidth);
            bottom = std::max(bottom, y);
        }
        return bottom + gap;
    }

    LStyledAddress billTo;
    LStyledAddress shipTo;
    // The height of the title block drawn last, or measured for a band through it.
    int lastTitleHeight = 0;

private:
    template <class Details>
    void DrawCell(int kind, int& x, int& y, int width, Details& details) {
        switch (kind) {
        case eTextBlockTitle:
            lastTitleHeight = LReportPrintTitle(m_s, m_style, m_title, x, y, width, false);
            break;
        case eTextBlockCompany:
            if (!m_companyFixed && !m_settings.companyPositioning)
                PrintCompanyDetails(m_s, m_company, m_style, x, y, width, m_smallPaper,
                                    m_settings.companyIncludesLogo, m_settings.logoHeight);
            break;
        case eTextBlockDetails:
            details(x, y, width);
            break;
        case eTextBlockLogo:
            if (!m_settings.companyPositioning)
                PrintCompanyLogo(m_s, m_company, x, y, width, m_settings.logoHeight, true);
            break;
        case eTextBlockBillTo:
            if (!m_settings.addressPositioning)
                billTo.Draw(m_s, m_style, x, y, width);
            break;
        case eTextBlockShipTo:
            if (!m_settings.addressPositioning && shipTo.shown)
                shipTo.Draw(m_s, m_style, x, y, width);
            break;
        default:
            break;
        }
    }

    S& m_s;
    const LReportLayoutData& m_frame;
    const LInvoiceStyleOptions& m_style;
    LCompanyOptions& m_company;
    const LStyledHeaderSettings& m_settings;
    const char* m_title;
    bool m_smallPaper;
    int m_cellWidth;
    int m_grid[kLTextBlockGridRows][kLTextBlockGridColumns];
    bool m_companyFixed = false;
};

// The item table and the totals table of a sales document. In order: BuildItems, fill
// totals (with the document's totals builder), Place; then PrintItems and PrintTotals.
class LSalesDocumentTables {
public:
    explicit LSalesDocumentTables(LProfile& profile);
    LSalesDocumentTables(const LSalesDocumentTables&) = delete;
    LSalesDocumentTables& operator=(const LSalesDocumentTables&) = delete;

    // The columns ("ShowItemCode", a discount column when a line has one, the unit price,
    // the tax columns "Options" switch on) in the user's order, the rows of the
    // document's lines, the page label, the column widths; compact from seven columns.
    template <class S>
    void BuildItems(S& s, const LQVItemCollectionRecord& document, const LOptions& options,
                    const LInvoiceOptions& invoiceOptions, const LInvoiceStyleOptions& style,
                    const char* pageFooterLabel) {
        bool taxColumns = options.GetOptionBool("DisplayTaxRateColumn");
        int count = LInvoicePrinterGetItemColumnOrder(
            m_ids, {.itemCode = invoiceOptions.GetOptionBool("ShowItemCode"),
                    .discount = document.CheckItemDiscount(),
                    .unitPrice = true,
                    .taxRate = taxColumns && options.GetOptionBool("DisplayRowTaxPercentage"),
                    .taxAmount = options.GetOptionBool("DisplayRowTaxAmount"),
                    .taxName = taxColumns && options.GetOptionBool("DisplayRowTaxName")});
        FillItems(s, document, count, style, pageFooterLabel);
    }

    // The same without discount and tax columns, whatever the document and the options
    // say: quantity, the item code ("ShowItemCode"), description, unit price and line
    // total in the user's order.
    template <class S>
    void BuildItemsWithoutDiscountOrTax(S& s, const LQVItemCollectionRecord& document,
                                        const LInvoiceOptions& invoiceOptions,
                                        const LInvoiceStyleOptions& style,
                                        const char* pageFooterLabel) {
        int count = LInvoicePrinterGetItemColumnOrder(
            m_ids, {.itemCode = invoiceOptions.GetOptionBool("ShowItemCode"), .unitPrice = true});
        FillItems(s, document, count, style, pageFooterLabel);
    }

    // The item columns across the frame, inset by the style's TablePadding; the totals
    // under the last item columns; the totals' height.
    // measuredTotals: the totals hang from the item table's right edge, each column as
    // wide as its widest text; otherwise they take the last two item columns' places.
    template <class S>
    void Place(S& s, const LReportLayoutData& frame, const LInvoiceStyleOptions& style,
               bool measuredTotals = true) {
        int margin = frame.left + LReportPixels(s, style.GetOptionDouble("TablePadding"));
        LReportTablePrinterGetColumns(s, items, margin, margin, m_itemColumns, nullptr, false);
        if (measuredTotals)
            LInvoicePrinterMeasureAndAlignTotals(s, &style, totals, m_totalsColumns, m_itemColumns,
                                                 m_ids);
        else
            LInvoicePrinterAlignTotals(m_totalsColumns, m_itemColumns, m_ids);
        totalsHeight = LReportMeasureTableHeight(s, totals, m_totalsColumns, &style, compact);
    }

    // Each keeps the totals' height with the table's last row and bottomReserve free
    // below; false when the table could not be printed whole (see the table printer).
    template <class S>
    bool PrintItems(S& s, int& y, LReportLayoutData& frame, unsigned long& page, int bottomReserve,
                    const LInvoiceStyleOptions& style) {
        return LReportTablePrinterPrintWithCols(s, items, y, frame, m_itemColumns, page,
                                                totalsHeight, bottomReserve, true, &style, compact);
    }
    template <class S>
    bool PrintTotals(S& s, int& y, LReportLayoutData& frame, unsigned long& page, int bottomReserve,
                     const LInvoiceStyleOptions& style, bool compactTotals) {
        return LReportTablePrinterPrintWithCols(s, totals, y, frame, m_totalsColumns, page,
                                                totalsHeight, bottomReserve, false, &style,
                                                compactTotals);
    }

    LReportTable items;
    LReportTable totals;
    bool compact = false;
    int totalsHeight = 0;

private:
    // The definitions and rows of the ids chosen, the page label, the column widths;
    // compact from seven columns.
    template <class S>
    void FillItems(S& s, const LQVItemCollectionRecord& document, int count,
                   const LInvoiceStyleOptions& style, const char* pageFooterLabel) {
        LInvoicePrinterInitItemColumns(m_columns, m_titles, m_ids, *items.GetProfile(), false);
        items.SetPageFooterLabel(pageFooterLabel);
        LInvoicePrinterFillItemTable(items, document, m_ids, *items.GetProfile(), false);
        compact = count >= kLCompactItemColumns;
        LInvoicePrinterSizeItemColumns(s, items, m_columns, m_ids, &style, compact);
    }

    int m_ids[kLItemColumnListSize] = {};
    LVColDynamicGlobal m_columns[kLItemColumnListSize] = {};
    char m_titles[kLItemColumnListSize][kLFixedBufferSize] = {};
    LReportTablePrinterColunm m_itemColumns[kLReportTableMaxColumns];
    LReportTablePrinterColunm m_totalsColumns[2];
};

// The end of a styled document from y: the footer band with its top at footerLine, on a
// page of its own when the content ran past that line; the last page's furniture (no page
// label on a document of one page), with lastPageStyle's border and text attributes; the
// style's images of the last page, and the page end.
template <class S>
void LStyledDocumentEnd(S& s, const LReportTable& pageTable, int y, int footerLine,
                        const LReportLayoutData& frame, unsigned long& page,
                        const LInvoiceStyleOptions& style,
                        const LInvoiceStyleOptions* lastPageStyle) {
    if (y > footerLine)
        LReportBreakPageStyled(s, pageTable, page, frame, style, y);
    ReportDrawHeaderFooterBorder(s, frame.left, footerLine, frame.width, false, style);
    if (page == 1)
        page = 0;
    LReportPageHeaderFooter(s, pageTable, page, frame, lastPageStyle);
    style.DrawImages(kLStyleImageLayerLastPage, s);
    PrintingFunction_EndPage(s, &style);
}
