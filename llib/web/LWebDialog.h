#pragma once
// Form dialogs in the browser: controls addressed by numeric ids whose values are the
// request parameters of the same decimal names; a GET draws the form, every button
// press posts the form back to the same path by XMLHttpRequest, and the answer is
// JavaScript that the page evaluates (go elsewhere, a message beside a control, or the
// buttons enabled again).
//
// A submit runs only on POST with the session's token (dialogs without a session: the
// double-submit token of their form) and from this server's origin; anything else is
// answered 403 and nothing runs. The answer is collected while the handlers run and sent
// whole, with its length, so that a handler can add a header (a cookie).

#include "llib/web/LHtmlList.h"
#include "llib/web/LWebPage.h"
#include "llib/web/LWebSecrets.h"

#include <string>
#include <vector>

class LWebDialog : public LWebPage {
public:
    struct LSpecialSubmit {
        std::string text;
        // Empty: back to the page of the Referer header.
        std::string page;
        // Asked before the post; empty for none.
        std::string question;
    };
    struct ToolListItem {
        int id;
        const char* pTip;
    };
    static constexpr int kNoInvalidControl = -2;

    LWebDialog(LWebletForm& form, int width);

    void Open() override { Run(); }
    virtual void InitDialog() {}
    virtual bool CmOk() { return true; }
    virtual void CmCancel() {}
    virtual void EnableControls() {}
    virtual void PrintSubmitButtons(bool bottom);
    void DateTimeInit() override;
    void Redirect(const char* location) override;

    // The request cycle.
    void Run();

    void SetOkText(const char* text) { SetButtonText(m_okText, m_bHasOk, text); }
    void SetCancelText(const char* text) { SetButtonText(m_cancelText, m_bHasCancel, text); }
    void SetOkPage(const char* page);
    void SetCancelPage(const char* page);
    void SetDialogTitle(const char* title);
    const char* GetDialogTitle() const { return m_title.c_str(); }
    void AddSpecialSubmit(const char* text, const char* page, const char* question = "");
    void SetSpecialButtonConfirm(const char* text, const char* page, const char* question) {
        AddSpecialSubmit(text, page, question);
    }
    void SetCheckBoxBesideButtons(int id, const char* text, bool runsEnableScript);
    void SetButtonsAtTop(bool top) { m_bButtonsAtTop = top; }
    void SetCentred(bool centred) { m_bCentred = centred; }
    void SetFocusControl(int id) { m_focusId = id; }
    void AddTools(const ToolListItem* table, size_t count);
    void SetToolTip(int id, const char* tip);
    const char* GetToolTipText(int id) const;

    // Values.
    const char* GetControlValue(int id, const char* defaultText = "") const;
    int GetControlValueInt(int id) const;
    std::string GetText(int id) const { return GetControlValue(id); }
    // The value without leading and trailing blanks.
    std::string GetTextAndTrim(int id) const;
    void SetText(int id, const char* text);
    void SetInt(int id, int value);
    void SetRadioCheck(int id, bool on);
    bool GetRadioCheck(int id) const;
    void PDLSetCurSel(int id, const char* text);
    // The submitted pull-down value after its first "$".
    std::string PDLGetText(int id) const;

    // Messages (from CmOk, CmCancel or InitDialog).
    void PopupControlDataInvalid(int id, const char* message);
    void PopupBoxError(const char* message);

    // Enable rules.
    void EnableControlRangeOnCheck(int first, int last, int checkBox);
    void EnableControlOnRadioCheck(int control, int radio);
    void DisableControlOnCheck(int control, int checkBox);
    void EnableControlOnSelectChange(int control, int list, const int* enabling,
                                     const int* disabling);
    void AddValidationScript(const char* script) { m_validation.Append(script ? script : ""); }

    // Controls.
    void StartRow(int id, bool span, int height = 0);
    void AddStatic(const char* text);
    void AddStaticBold(const char* text);
    void AddStaticSmall(int id, const char* text);
    void AddInput(int id, const char* label, int size, const char* attributes = "");
    void AddInputReadOnly(int id, const char* label, int size);
    void AddInputEmailAddress(int id, const char* label, int size);
    void AddInputPassword(int id, const char* label, int size);
    void AddCheckBox(int id, const char* text, bool runsEnableScript);
    void AddCheckBoxSimple(int id, const char* text, bool runsEnableScript);
    void AddRadioButton(int id, const char* text, bool runsEnableScript, bool disabled,
                        bool ownRow);
    void AddPullDownList(int id, const char* label, const std::vector<std::string>& texts,
                         const std::vector<std::string>& values, bool ownRow,
                         const char* attributes = "");
    void AddPullDownList(int id, const char* label, const std::vector<std::string>& texts,
                         bool ownRow, const char* attributes = "") {
        AddPullDownList(id, label, texts, texts, ownRow, attributes);
    }
    void AddEdit(int id, const char* label, int rows, int columns);
    // columns > 0: that many characters wide, else the row's width.
    void AddEditReadOnly(int id, int rows, int columns = 0);
    void AddHyperLinkSpanRightSmall(int id, const char* link, const char* text,
                                    bool newWindow = false);
    void AddList(LHtmlList& list, int width, int id, bool topAligned);
    void AddDateInput(int id, const char* label, const char* value, const char* tip) override;
    void AddDateInput(int id, const char* label);
    void AddVerticalSpace(int lines);
    void StartRowSpanRight(int id);
    void StartGroupBox(const char* title);
    void EndGroupBox();
    void AddHiddenField(const char* name, const char* text);
    void AddHiddenField(const char* name, int number);

    // Appends JavaScript to the submit's answer (to the page's script while drawing).
    template <class... A>
    void AnswerPrintf(const char* format, const A&... args) {
        LStringLongTemplate<char> text;
        text.sprintf(format, args...);
        Emit(text.c_str());
    }
    bool IsSubmitting() const { return m_bSubmitted; }
    bool IsAnswered() const { return m_bAnswered; }
    // The request is answered (by InitDialog: with a page of its own, no dialog drawn).
    void SetAnswered() { m_bAnswered = true; }
    // The JavaScript answer collected so far (tests).
    const char* GetAnswer() const { return m_answer.c_str(); }

protected:
    // The dialog runs without a session (log-on, lost and reset password): its forms
    // carry the double-submit token.
    virtual bool UsesFormToken() const { return false; }
    // Whether this request may submit the dialog.
    virtual bool IsSubmitAllowed() const;
    void Emit(const char* text);
    void _PrintDialog();
    void PrintControlTip(int id);

    std::string m_okText = "  OK  ";
    std::string m_cancelText = "キャンセル";
    bool m_bHasOk = true;
    bool m_bHasCancel = true;
    std::vector<LSpecialSubmit> m_specialSubmits;
    std::string m_title;
    std::vector<std::pair<int, std::string>> m_tips;
    LStringLongTemplate<char> m_validation;
    LStringLongTemplate<char> m_enable;
    std::string m_boxError;
    int m_invalidId = kNoInvalidControl;
    std::string m_invalidMessage;
    int m_focusId = 0;
    int m_width = 0;
    int m_checkBoxId = 0;
    std::string m_checkBoxText;
    bool m_bCheckBoxEnables = false;
    bool m_bCentred = true;
    bool m_bButtonsAtTop = true;
    bool m_bAnswered = false;
    bool m_bSubmitted = false;
    LStringLongTemplate<char> m_answer;
    char m_formToken[kLWebTokenSize] = {};

private:
    static void SetButtonText(std::string& text, bool& has, const char* value);
    // Runs the command of the pressed button into the answer.
    void Submit(const char* pressed);
};

template <class Dialog>
void WLWebDialogRun(LWebletForm& form) {
    Dialog dialog(form);
    if (!*dialog.GetTitle())
        dialog.SetTitle(dialog.GetDialogTitle());
    dialog.Run();
}
