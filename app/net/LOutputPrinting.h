#pragma once
// What a print says beyond the print panel: that no printer is set up, why the printer did
// not take a job, or that it holds the job while stopped. A print that cannot be made
// offers a PDF of the document instead. Asked through the installed window steps, and only
// with a parent view; without one a print fails as quietly as before.

class QWidget;
struct LPrintOutcome;

enum class LPrintRoute {
    kPrint,
    // The user chose a PDF instead.
    kSavePDF,
    kNone,
};

inline constexpr const char* kLPrintCaption = "プリント";
inline constexpr const char* kLPrintNoPrinter = "プリンタが設定されていません。";
inline constexpr const char* kLPrintFailedFormat = "印刷できませんでした。%s";
inline constexpr const char* kLPrintOfferPDF = "\n代わりにPDFとして保存しますか？";
inline constexpr const char* kLPrintStoppedFormat =
    "プリンタ「%s」は停止しています。印刷はプリンタが再開されるまで待機します。";
inline constexpr const char* kLPrintSavePDFButton = "PDFとして保存...";

// Before the panel: kPrint when a printer is set up (or nobody can be asked), else that
// there is none, with the question whether to save a PDF instead when the document has one.
LPrintRoute LOutputPrintRoute(QWidget* parent, bool offerPDF);
// After the job: a failure told, with the PDF offered as above; a stopped printer told.
// kSavePDF when the user chose the PDF, else kNone.
LPrintRoute LOutputPrintAfter(QWidget* parent, bool printed, const LPrintOutcome& outcome,
                              bool offerPDF);
