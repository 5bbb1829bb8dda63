#pragma once
// Every question and message box of the desktop: an alert with a caption, a text, up to
// three buttons and an optional check box, run modally over the window of a parent view
// through the question seam (LGuiQuestions.h). The answer names the button by position.

#include "llib/gen/LString.h"

#include <cstddef>

class QWidget;

inline constexpr size_t kLAlertFieldSize = 260;

enum LAlertStyle : int {
    kLAlertStyleWarning = 0,
    kLAlertStyleInformational = 1,
    kLAlertStyleCritical = 2,
};

class LAlert {
public:
    // Informational, one button "OK", no check box; the caption is cut at 259 bytes.
    LAlert(QWidget* parentView, const char* text, const char* caption);

    // 1 the first (default) button, 3 the third, 2 the second or any other ending. The
    // main menu stays disabled while the alert runs.
    int _Run();

    // Bounded copies into the text fields, cut at a whole character.
    static void SetField(char (&field)[kLAlertFieldSize], const char* text);
    void SetButtonText(int button, const char* text) { SetField(szButtonText[button - 1], text); }

    QWidget* pParentView;
    int iStyle = kLAlertStyleInformational;
    bool bCheckBoxShown = false;
    char szCheckBoxText[kLAlertFieldSize] = {};
    // In: the initial state; out: whether the box was checked when the alert closed.
    bool bCheckBoxState = false;
    LStringLongTemplate<char> strText;
    // Shown unfolded on request below the text; none when empty.
    LStringLongTemplate<char> strDetails;
    char szCaption[kLAlertFieldSize] = {};
    // An empty text means no such button.
    char szButtonText[3][kLAlertFieldSize] = {};
    // The button (1-3) that Escape and the close box answer; 0 lets them answer 2.
    int iCancelButton = 0;
};

// Marks the call sites that fill the button texts and the check box.
class LAlertWithButtonTextAndCheckBox : public LAlert {
public:
    using LAlert::LAlert;
};

// One "OK" button.
void PopupBoxInfo(QWidget* parentView, const char* text, const char* caption);
void PopupBoxError(const char* text, const char* caption);

// Escape and the close box answer the cancelling choice of each question.
namespace LAlertWithButtonText {
// The Cancel text on the default button; true for OK.
bool DisplayOkCancelDefaultCancel(QWidget* parentView, const char* text, const char* caption,
                                  const char* okText, const char* cancelText);
// Warning style, the No text on the default button; true for Yes.
bool DisplayYesNoWarningDefaultNo(QWidget* parentView, const char* text, const char* caption,
                                  const char* yesText, const char* noText);
// 1 Yes, 2 Cancel (or any other ending), 3 No.
int DisplayYesNoCancel(QWidget* parentView, const char* text, const char* caption,
                       const char* yesText, const char* noText, const char* cancelText);
} // namespace LAlertWithButtonText

// True only for the first button.
bool LAlertDisplayTopMostDialog(QWidget* parentView, const char* text, const char* caption,
                                const char* firstText, const char* secondText);
