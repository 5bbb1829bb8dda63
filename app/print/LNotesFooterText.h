#pragma once
// Below the tables of every sales document, up to three blocks of free text in this
// order: the document's own notes, the notes text of its type and the footer text of its
// type. The composers measure them before the tables (the room they need is kept free at
// the bottom of the last page) and print them right after the last table; the notes text
// and the footer text flow over as many pages as they need.
//
// Which notes text and footer text: the option record's ("NotesText", "FooterText") or
// the document's stored copies ("CommonNotes", "CommonFootNotes"). Only a recorded
// invoice printed with its stored texts uses its copies, even an empty copy; a draft
// (its number in "InvoicesDrafts", for every document type) and every other document
// type print the option record's current texts.
//
// "%NUMBER%", "%AMT%" and "%CUSTOMER%" are replaced by the document's number, total and
// customer when the "Invoice" options switch it on (InvoiceCommentsReplaceText).
//
// Fonts: the body text attributes of the style (Helvetica 11 without one) at weight 700,
// the large font of their size, the small one a size smaller; "NotesFontSize" and
// "FooterFontSize" choose (0 large). Fonts go through the surface's one saved-font slot:
// the document's own notes are drawn in the font current on entry, and each block states
// what it leaves current.

#include "app/data/LInvoiceTemporary.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/data/LQVItemCollectionRecord.h"
#include "app/print/LColumnSizing.h"
#include "app/print/LInvoiceStyleOptions.h"
#include "app/print/LPageBreaks.h"
#include "app/print/LReportDrawText.h"
#include "app/print/LReportLayoutData.h"
#include "app/print/LReportSurface.h"
#include "app/print/LReportTable.h"

#include <algorithm>
#include <cstring>

// Above each block of text (inches).
inline constexpr double kLNotesGap = 0.2;

// What the notes read of a document.
struct LNotesDocumentTexts {
    char number[kLFixedBufferSize] = {};
    char customer[kLFixedBufferSize] = {};
    // Minor currency units.
    long long total = 0;
    LStringLongTemplate<char> notes;
    LStringLongTemplate<char> commonNotes;
    LStringLongTemplate<char> commonFootNotes;
};

// Invoices, orders, quotes and credit notes read alike: key, "Customer", "Total",
// "Notes", "CommonNotes", "CommonFootNotes".
void LNotesReadDocument(const LQVItemCollectionRecord& document, LNotesDocumentTexts& out);
void LNotesReadDocument(const LInvoiceTemporary& document, LNotesDocumentTexts& out);

// Whether the number names a draft: a record of "InvoicesDrafts" (every document type
// asks that list); an empty number is none.
bool LNotesIsDraft(const LProfile& business, const char* number);

// The notes text and footer text to print: the document's stored copies when storedCopies,
// else the option record's.
void LNotesChooseTexts(const LRecord& documentOptions, const LNotesDocumentTexts& document,
                       bool storedCopies, LStringLongTemplate<char>& notesText,
                       LStringLongTemplate<char>& footerText);

class LStringLongArgumentExpander {
public:
    // Replaces "%NUMBER%", then "%AMT%" (the total in the business's money format and one
    // space), then "%CUSTOMER%" when the "Invoice" options' InvoiceCommentsReplaceText is
    // set; a value inserted is never searched again for its own placeholder. The option
    // record is read anew on every call.
    static void ExpandNumberAmountAndCustomer(LProfile& business,
                                              const LQVItemCollectionRecord& document,
                                              LStringLongTemplate<char>& text);
    static void ExpandNumberAmountAndCustomer(LProfile& business, const LInvoiceTemporary& document,
                                              LStringLongTemplate<char>& text);
    static void ExpandNumberAmountAndCustomer(LProfile& business,
                                              const LNotesDocumentTexts& document,
                                              LStringLongTemplate<char>& text);
};

// The placeholders of one document's texts, as ExpandNumberAmountAndCustomer replaces
// them, with the "Invoice" options read at most once for all of its texts.
class LNotesPlaceholders {
public:
    LNotesPlaceholders(LProfile& business, const LNotesDocumentTexts& document)
        : m_business(business), m_document(document) {}

    void Expand(LStringLongTemplate<char>& text);

private:
    LProfile& m_business;
    const LNotesDocumentTexts& m_document;
    bool m_optionRead = false;
    bool m_replaces = false;
};

// The two fonts of the notes, the footer text and the bottom custom fields.
struct LNotesFonts {
    template <class S>
    LNotesFonts(const S& s, const LInvoiceStyleOptions* style) {
        LInvoiceStyleOptions::GetTextAttributes(attributes, style);
        large = Make(s, attributes.fontSize);
        small = Make(s, attributes.fontSize - 1);
    }
    // A size option: 0 the large font, anything else the small one.
    const LGuiFont& BySizeOption(int sizeOption) const { return sizeOption == 0 ? large : small; }

    stTextAttributeSettings attributes;
    LGuiFont large;
    LGuiFont small;

private:
    template <class S>
    LGuiFont Make(const S& s, int size) const {
        return LReportMakeFont(std::max(1, LReportScaledFontSize(s, size)), kLFontWeightBold,
                               attributes.italic, attributes.fontFace);
    }
};

// Where text that flows over pages must end on a page: the paper's bottom on small paper,
// else the frame's bottom.
template <class S>
int LNotesBottomLimit(const S& s, const LReportLayoutData& frame) {
    return frame.smallPaper ? int(s.pageHeight) : frame.bottom;
}

// The option record is "Invoice": a recorded invoice measures its stored copies.
template <class Options>
bool LNotesOptionsAreInvoice() {
    return strcmp(Options::kRecordKey, kLInvoiceOptionsRecord) == 0;
}

// Writes the heights of the footer text, the notes text and the document's notes, each
// with its gap (0 when empty); draws nothing. Leaves current the font that was current
// at its last font selection (the footer font when it measured a footer and nothing
// more).
template <class S, class Options, class Document>
void LInvoicePrinterMeasureNotes(LProfile& business, S& s, const Options& documentOptions,
                                 const Document& document, const LReportLayoutData& frame,
                                 int& footerHeight, int& notesTextHeight, int& notesHeight,
                                 const LInvoiceStyleOptions* style) {
    // Fonts, gap, texts.
    LNotesFonts fonts(s, style);
    int gap = LReportPixels(s, kLNotesGap);
    LNotesDocumentTexts texts;
    LNotesReadDocument(document, texts);
    bool storedCopies =
        LNotesOptionsAreInvoice<Options>() && !LNotesIsDraft(business, texts.number);
    LStringLongTemplate<char> notesText, footerText;
    LNotesChooseTexts(documentOptions, texts, storedCopies, notesText, footerText);
    LNotesPlaceholders placeholders(business, texts);
    auto measure = [&](LStringLongTemplate<char>& text) {
        placeholders.Expand(text);
        int height = LReportMeasureTextHeight(s, text.c_str(), frame.width);
        return height > 0 ? height + gap : 0;
    };
    // The footer text.
    footerHeight = 0;
    if (!footerText.IsEmpty()) {
        LReportSelectFont(s, fonts.BySizeOption(documentOptions.GetOptionInt("FooterFontSize")));
        footerHeight = measure(footerText);
    }
    // The document's notes.
    notesHeight = 0;
    if (!texts.notes.IsEmpty()) {
        LReportSelectFont(s, fonts.BySizeOption(documentOptions.GetOptionInt("NotesFontSize")));
        notesHeight = measure(texts.notes);
    }
    // The notes text, in whatever font is current now.
    notesTextHeight = 0;
    if (!notesText.IsEmpty())
        notesTextHeight = measure(notesText);
    LReportRestoreFont(s);
}

// Draws text from y on (gap first), as much as fits above the bottom limit on each page,
// breaking pages bare in between. False when a fresh page could not take even the first
// line of what was left: the rest is not printed, rather than pages made without end.
template <class S, class Table>
bool LReportFlowText(S& s, LStringLongTemplate<char>& text, const LGuiFont& font, int alignment,
                     const Table& pageTable, int& y, const LReportLayoutData& frame,
                     unsigned long& page, int gap, int lineHeight) {
    int bottom = LNotesBottomLimit(s, frame);
    // The gap; a new page when not one line fits.
    y += gap;
    bool freshPage = false;
    if (bottom - y < lineHeight) {
        LReportBreakPageBare(s, pageTable, page, frame, y);
        freshPage = true;
    }
    // Piece by piece.
    LStringLongTemplate<char> piece;
    for (;;) {
        LReportSelectFont(s, font);
        LFitFirstString(s, text, frame.width, bottom - y, piece);
        if (!piece.IsEmpty()) {
            int height = LReportMeasureTextHeight(s, piece.c_str(), frame.width);
            PrintTextCustomSettings(s, piece.c_str(), frame.left, y, frame.width, height,
                                    alignment);
            y += height;
            freshPage = false;
        } else if (freshPage) {
            return false;
        }
        if (text.IsEmpty())
            return true;
        if (bottom - y < LReportMeasureTextHeightBeyond(s, text, frame.width, bottom - y)) {
            LReportBreakPageBare(s, pageTable, page, frame, y);
            freshPage = true;
        }
    }
}

// Draws the document's notes (whole, even past the bottom limit), then with
// printNotesText the notes text and with printFooter the footer text, flowing over pages;
// y ends below the last block drawn. The page table serves the furniture of the pages it
// ends. useStoredTexts: a recorded invoice prints its stored copies. Sets the text colour
// to the attributes' (black after a page break). False when a text had to be cut short
// because a page could not take a line of it.
template <class S, class Options, class Document>
bool LInvoicePrintNotes(LProfile& business, S& s, const LReportTable& pageTable, int& y,
                        const LReportLayoutData& frame, const Options& documentOptions,
                        const Document& document, unsigned long& page, bool printFooter,
                        bool printNotesText, bool useStoredTexts,
                        const LInvoiceStyleOptions* style) {
    // Fonts, alignments, gap, colour.
    LNotesFonts fonts(s, style);
    int notesAlign = documentOptions.GetOptionInt("NotesAlign");
    int footerAlign = documentOptions.GetOptionInt("FooterAlign");
    int gap = LReportPixels(s, kLNotesGap);
    LReportSetTextColor(s, fonts.attributes.colour);
    LNotesDocumentTexts texts;
    LNotesReadDocument(document, texts);
    LNotesPlaceholders placeholders(business, texts);
    auto expand = [&](LStringLongTemplate<char>& text) { placeholders.Expand(text); };
    auto lineHeight = [&s]() {
        return LReportMeasureTextHeight(s, kLLineHeightSample, int(s.pageWidth));
    };
    // The document's notes, in the font current on entry.
    if (!texts.notes.IsEmpty()) {
        expand(texts.notes);
        int height = LReportMeasureTextHeight(s, texts.notes.c_str(), frame.width);
        if (height > 0) {
            y += gap;
            PrintTextCustomSettings(s, texts.notes.c_str(), frame.left, y, frame.width, height,
                                    notesAlign);
            y += height;
        }
    }
    // Draft or not.
    bool storedCopies = useStoredTexts && !LNotesIsDraft(business, texts.number);
    LStringLongTemplate<char> notesText, footerText;
    LNotesChooseTexts(documentOptions, texts, storedCopies, notesText, footerText);
    bool whole = true;
    // The notes text.
    if (printNotesText) {
        const LGuiFont& font = fonts.BySizeOption(documentOptions.GetOptionInt("NotesFontSize"));
        LReportSelectFont(s, font);
        int line = lineHeight();
        if (!notesText.IsEmpty()) {
            expand(notesText);
            if (LReportMeasureTextHeight(s, notesText.c_str(), frame.width) > 0)
                whole = LReportFlowText(s, notesText, font, notesAlign, pageTable, y, frame, page,
                                        gap, line) &&
                        whole;
        }
    }
    // The footer text.
    if (printFooter) {
        const LGuiFont& font = fonts.BySizeOption(documentOptions.GetOptionInt("FooterFontSize"));
        LReportSelectFont(s, font);
        if (!footerText.IsEmpty()) {
            expand(footerText);
            int height = LReportMeasureTextHeight(s, footerText.c_str(), frame.width);
            int line = lineHeight();
            if (height > 0)
                whole = LReportFlowText(s, footerText, font, footerAlign, pageTable, y, frame, page,
                                        gap, line) &&
                        whole;
        }
    }
    LReportRestoreFont(s);
    return whole;
}
