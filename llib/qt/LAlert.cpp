/*
 * Builds an alert from plain fields, asks it as a question, and turns the answer back into a
 * button number from 1 to 3. The popup and yes/no helpers fill an LAlert on the stack, choose
 * which text goes on which button and reduce the result of _Run to what their caller needs. Button
 * positions matter: the first is the default, and 2 also stands for an ending that matches no
 * offered button.
 */
#include "llib/qt/LAlert.h"

#include "llib/gen/LCharsets.h"
#include "llib/qt/LCocoaMenu.h"
#include "llib/qt/LGuiQuestions.h"
#include "llib/qt/LMacWindow.h"

#include <QWidget>

LAlert::LAlert(QWidget* parentView, const char* text, const char* caption)
    : pParentView(parentView), strText(text ? text : "") {
    SetField(szCaption, caption);
    SetField(szButtonText[0], "OK");
}

// A null text is stored as an empty string, which for buttons 2 and 3 means the button is not
// offered.
void LAlert::SetField(char (&field)[kLAlertFieldSize], const char* text) {
    utf8strlcpy(field, text ? text : "", kLAlertFieldSize);
}

int LAlert::_Run() {
    LGuiQuestion question;
    question.kind = LGuiQuestionKind::kAlert;
    question.caption = szCaption;
    question.text = strText.c_str();
    question.alertStyle = iStyle;
    question.details = strDetails.c_str();
    if (bCheckBoxShown) {
        question.checkBoxText = szCheckBoxText;
        question.checkBoxState = bCheckBoxState;
    }
    // The buttons asked, by number; the first is always there.
    int numbers[3] = {};
    // Counts the buttons really offered, so choice indexes have no gaps. With texts on buttons 1
    // and 3 only, numbers becomes {1, 3, 0}, and choice 1 is translated back to button 3.
    int count = 0;
    for (int button = 1; button <= 3; ++button) {
        if (button > 1 && !szButtonText[button - 1][0])
            continue;
        // Must run before count grows: the cancel choice is an index among the offered buttons,
        // not a button number. A cancel button without text is skipped above and sets nothing.
        if (button == iCancelButton)
            question.cancelChoice = count;
        numbers[count++] = button;
        question.choices.Add(szButtonText[button - 1]);
    }

    LMacWindow* parent = nullptr;
    if (pParentView && pParentView->window()) {
        parent = LMacWindow::FromWidget(pParentView);
        // A hidden parent window is shown first, so that the alert does not run over an invisible
        // one.
        if (!pParentView->window()->isVisible())
            pParentView->window()->show();
    }

    LGuiAnswer answer;
    {
        // The scope object lasts only for this block, so the main menu is released as soon as the
        // question is answered.
        LMainMenuModalScope menus;
        answer = LGuiAsk(parent, question);
    }

    if (bCheckBoxShown)
        bCheckBoxState = answer.checkBoxState;
    // A choice outside the offered range counts as button 2, even when that button has no text.
    int button = answer.choice >= 0 && answer.choice < count ? numbers[answer.choice] : 2;
    return button == 3 ? 3 : button == 1 ? 1 : 2;
}

void PopupBoxInfo(QWidget* parentView, const char* text, const char* caption) {
    LAlert alert(parentView, text, caption);
    alert._Run();
}

void PopupBoxError(const char* text, const char* caption) {
    LAlert alert(nullptr, text, caption);
    alert.iStyle = kLAlertStyleCritical;
    alert._Run();
}

namespace LAlertWithButtonText {

bool DisplayOkCancelDefaultCancel(QWidget* parentView, const char* text, const char* caption,
                                  const char* okText, const char* cancelText) {
    LAlert alert(parentView, text, caption);
    // The cancelling text is on button 1, which is also the cancel button, so both the default
    // button and Escape give 1 and the result is false.
    alert.SetButtonText(1, cancelText);
    alert.SetButtonText(2, okText);
    alert.iCancelButton = 1;
    return alert._Run() != 1;
}

bool DisplayYesNoWarningDefaultNo(QWidget* parentView, const char* text, const char* caption,
                                  const char* yesText, const char* noText) {
    LAlert alert(parentView, text, caption);
    alert.iStyle = kLAlertStyleWarning;
    alert.SetButtonText(1, noText);
    alert.SetButtonText(2, yesText);
    alert.iCancelButton = 1;
    return alert._Run() != 1;
}

int DisplayYesNoCancel(QWidget* parentView, const char* text, const char* caption,
                       const char* yesText, const char* noText, const char* cancelText) {
    LAlert alert(parentView, text, caption);
    alert.SetButtonText(1, yesText);
    alert.SetButtonText(2, cancelText);
    alert.SetButtonText(3, noText);
    // Cancel is button 2, the same number _Run gives for an unmatched answer, so such an ending
    // also reads as Cancel.
    alert.iCancelButton = 2;
    return alert._Run();
}

} // namespace LAlertWithButtonText

bool LAlertDisplayTopMostDialog(QWidget* parentView, const char* text, const char* caption,
                                const char* firstText, const char* secondText) {
    LAlert alert(parentView, text, caption);
    alert.SetButtonText(1, firstText);
    alert.SetButtonText(2, secondText);
    return alert._Run() == 1;
}
