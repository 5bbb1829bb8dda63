// A three-page wizard for the X server test, driven only by the keyboard: the company
// name, the contact's name and e-mail address, and a summary page with Finish. Each page
// prints when it is shown (with the wizard's window on the first), and the program
// prints the outcome and what was typed when the wizard has closed.
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LQtMainLoop.h"
#include "llib/qt/LWizard.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <string>

namespace {

// The hundreds digit is the number of the page that holds the control.
constexpr int kCompanyLabel = 101;
constexpr int kCompany = 102;
constexpr int kContactLabel = 201;
constexpr int kContact = 202;
constexpr int kMailLabel = 203;
constexpr int kMail = 204;
constexpr int kSummary = 301;

// Shared by reference between the pages: the first two write their fields in CmOk and the summary
// reads them. It has to outlive the pages.
struct SampleAnswers {
    std::string company;
    std::string contact;
    std::string mail;
};

// Flushes each time, because stdout is buffered when it goes to a pipe and a reader waiting for a
// line would not get it. The format may hold at most one %s.
void Print(const char* format, const char* text = "") {
    printf(format, text);
    fflush(stdout);
}

class SamplePage : public LWizardPage {
public:
    SamplePage(int number, SampleAnswers& answers) : m_number(number), answers(answers) {}
    void Activate() override {
        // Coming back to the first page prints the ready line again, so a reader may see it more
        // than once.
        if (m_number == 1)
            printf("ready 0x%lx\n", static_cast<unsigned long>(GetCocoaWindow()->winId()));
        printf("page %d\n", m_number);
        fflush(stdout);
    }

protected:
    // A label above a field, at the row's top in pixels.
    void AddLabelledField(int labelId, const char* label, int fieldId, int top) {
        AddStatic(labelId, label, LStaticFlags(), 10, top, 300, 20);
        // The label is 20 high, so the field starts 2 pixels below it: a top of 8 puts the field
        // at 30.
        AddInput(fieldId, LInputFlags(), 10, top + 22, 320);
    }

    int m_number;
    SampleAnswers& answers;
};

class CompanyPage : public SamplePage {
public:
    using SamplePage::SamplePage;
    void InitDialog() override { AddLabelledField(kCompanyLabel, "会社名:", kCompany, 8); }
    bool CmOk() override {
        char text[260];
        // The text is copied into the shared answers, as the buffer ends with this call. Returning
        // true whatever was typed lets an empty name pass.
        answers.company = GetTextAndTrim(kCompany, text);
        return true;
    }
};

class ContactPage : public SamplePage {
public:
    using SamplePage::SamplePage;
    void InitDialog() override {
        AddLabelledField(kContactLabel, "担当者名:", kContact, 8);
        AddLabelledField(kMailLabel, "メールアドレス:", kMail, 64);
    }
    bool CmOk() override {
        char text[260];
        answers.contact = GetTextAndTrim(kContact, text);
        answers.mail = GetTextAndTrim(kMail, text);
        return true;
    }
};

class SummaryPage : public SamplePage {
public:
    using SamplePage::SamplePage;
    void InitDialog() override { AddStatic(kSummary, "", LStaticFlags(), 10, 8, 400, 80); }
    void Activate() override {
        // Built at each activation and not in InitDialog, since the user can go back and change an
        // answer. The text is set before the base class prints its page line, so a reader of that
        // line finds the summary already filled.
        const std::string text = "会社名: " + answers.company + "\n担当者名: " + answers.contact +
                                 "\nメールアドレス: " + answers.mail;
        SetStaticText(kSummary, text.c_str());
        SamplePage::Activate();
    }
};

class MainSampleWindow : public LMacWindow {
public:
    void EvWindowReady() override {
        // Open returns only when the wizard has closed, so it is put off to the event loop to let
        // EvWindowReady return first. The answers, pages and wizard live in this lambda, which
        // lasts as long as Open does.
        QTimer::singleShot(0, qApp, [this] {
            SampleAnswers answers;
            LWizard wizard;
            CompanyPage company(1, answers);
            ContactPage contact(2, answers);
            SummaryPage summary(3, answers);
            wizard.AddPage(company, "会社の情報", "請求書に印刷する会社名を入力してください。", 220,
                           60, true);
            wizard.AddPage(contact, "担当者", "請求書の送り先の担当者を入力してください。", 220, 60,
                           true);
            wizard.AddPage(summary, "確認", "入力した内容を確認して「完了」を押してください。", 220,
                           60, true);
            const bool ok = wizard.Open(hWindow, "新しい取引先の登録");
            printf("result %d\n", ok ? 1 : 0);
            Print("company=%s\n", answers.company.c_str());
            Print("contact=%s\n", answers.contact.c_str());
            Print("mail=%s\n", answers.mail.c_str());
            DestroyCommon();
            // The exit code is 0 after a cancelled wizard too; only the printed result tells the
            // two apart.
            QCoreApplication::exit(0);
        });
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    LQtMainLoop loop;
    // Declared after the application, so it is destroyed before it, as Qt needs for its widgets.
    MainSampleWindow window;
    window.CreateCocoaWindow(640, 400, kLWindowStyleTitled | kLWindowStyleClosable, false, nullptr);
    window.SetCaption("Tallion 請求書作成ソフト");
    window.InitCommon(kLDialogCenterOnScreen, true);
    return app.exec();
}
