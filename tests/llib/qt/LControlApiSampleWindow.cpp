// A dialog for the X server test, built only through the window's control operations by
// id, one function per family of controls (the pull-down, value and list families come
// from their tests' sample files), with Japanese captions. The script takes the
// screenshot for review and presses Return: the OK button's key equivalent closes it.
#include "llib/graphics/LPaintSurface.h"
#include "llib/qt/LCocoaEditView.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LPaintControl.h"
#include "llib/qt/LQtMainLoop.h"
#include "tests/llib/qt/LValueSampleFamily.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

void AddPullDownSampleFamily(LMacWindow& w, int x, int y);
void AddListSampleFamily(LMacWindow& w, int x, int y);

namespace {

constexpr int kWidth = 1100;
constexpr int kHeight = 790;
constexpr int kIdCustomer = 11;
constexpr int kIdSlider = 61;

// The edit slider's stand-in face: a track with a filled part.
class SampleSlider : public LPaintControl {
public:
    void Paint(LPaintContext& context) override {
        LPaintSurface::Clear(context, LGuiColorAlpha(0, 0, 0, 0));
        const float middle = float(height) / 2;
        LPaintSurface::FillRoundedBox(context, LGuiColor(210, 210, 210), 0, middle - 3,
                                      float(width), 6, 3, true, true, true, true);
        LPaintSurface::FillRoundedBox(context, LGuiColor(40, 110, 200), 0, middle - 3,
                                      float(width) * 0.6f, 6, 3, true, true, true, true);
    }
};

class ControlApiSampleWindow : public LMacWindow {
public:
    void InitDialog() override {
        AddTexts();
        AddEdits();
        AddChoices();
        AddButtons();
        AddPictures();
        AddPullDownSampleFamily(*this, 660, 20);
        AddValueSampleFamily(*this, 660, 100);
        AddListSampleFamily(*this, 20, 450);
        AddButtonRow();
    }
    void EvWindowReady() override {
        SetFocus(kIdCustomer);
        printf("ready 0x%lx\n", static_cast<unsigned long>(GetCocoaWindow()->winId()));
        fflush(stdout);
    }
    void Command(int id, int detail) override {
        if (id == kCmOk)
            printf("OK\n");
        fflush(stdout);
        LMacWindow::Command(id, detail);
    }
    void DestroyDialog() override {
        m_slider.DestroyPaintControl();
        QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    }

private:
    // Labels and one-line inputs.
    void AddTexts() {
        LStaticFlags right;
        right.align = 2;
        AddStatic(10, "取引先名:", right, 20, 23, 90, 21);
        AddInput(kIdCustomer, LInputFlags(), 120, 20, 240);
        TextPromptSet(kIdCustomer, "例: 株式会社サンプル");
        AddStatic(12, "数量:", right, 20, 53, 90, 21);
        LInputFlags digits;
        digits.digitsOnly = true;
        digits.align = 2;
        AddInput(13, digits, 120, 50, 100);
        SetInt(13, 12);
        AddStatic(14, "パスワード:", right, 20, 83, 90, 21);
        LInputFlags password;
        password.password = true;
        AddInput(15, password, 120, 80, 240);
        SetText(15, "秘密の合言葉");
        AddStatic(16, "請求番号:", right, 20, 113, 90, 21);
        LInputFlags readOnly;
        readOnly.readOnly = true;
        AddInput(17, readOnly, 120, 110, 240);
        SetText(17, "INV-2026-0042");
        AddStatic(18, "期限を過ぎています", LStaticFlags(), 380, 112, 220, 21);
        SetStaticTextColor(18, LGuiColor(200, 30, 30));
        SetStaticTextBackgroundColor(18, LGuiSolidBrush(LGuiColor(255, 240, 200), 255));
    }

    // A multi-line edit.
    void AddEdits() {
        LEditFlags flags;
        flags.bVScroll = true;
        flags.bBorder = true;
        AddEdit(20, flags, 380, 20, 240, 80);
        SetText(20, "お支払いは月末までにお願いいたします。\n振込手数料はご負担ください。");
    }

    // Radio buttons in group boxes and check boxes.
    void AddChoices() {
        AddGroup(30, "支払方法", 20, 145, 290, 95);
        AddRadioButton(31, "銀行振込", 40, 175, 200, 22);
        AddRadioButton(32, "現金", 40, 205, 200, 22);
        SetCheck(31, true);
        AddGroup(33, "送付方法", 330, 145, 290, 95);
        AddRadioButton(34, "郵送", 350, 175, 200, 22);
        AddRadioButton(35, "電子メール", 350, 205, 200, 22);
        SetCheck(35, true);
        AddCheckBox(36, "請求書を送信済みにする", 20, 250, 290, 22);
        SetCheck(36, true);
        AddCheckBox(37, "控えを印刷する", 330, 250, 290, 22);
    }

    // Flat, toggle and push buttons and a disclosure triangle.
    void AddButtons() {
        AddCoolButton(40, "複写", LButtonFlags(), 20, 285, 90, 26);
        LButtonFlags toggle;
        toggle.toggleLook = true;
        AddButton(41, "税込", toggle, 120, 285, 90, 26);
        SetCheck(41, true);
        LButtonFlags imageLeft;
        imageLeft.imageStyle = 1;
        AddButton(42, "画像付き", imageLeft, 220, 285, 120, 26);
        SetButtonImage(42, 338);
        AddPushButton(43, "明細を追加", 350, 285, 120, 26);
        AddDisclosureTriangle(44);
        MoveControlPixels(44, 480, 285, 140, 26);
        SetButtonText(44, "詳細設定");
    }

    // A separator, an icon and a painted edit slider.
    void AddPictures() {
        AddHLine(50, 20, 325, 600);
        AddIcon(51, 338, 20, 340, 32, 32);
        AddStatic(52, "送付状の画像", LStaticFlags(), 60, 346, 200, 21);
        AddStatic(53, "濃さ:", LStaticFlags(), 330, 346, 60, 21);
        AddEditSlider(kIdSlider, 390, 340, 230);
        m_slider.Init(*this, kIdSlider);
    }

    // The button row: separator, help, OK and Cancel laid out along the bottom.
    void AddButtonRow() {
        AddOkCancelHelp();
        AddHLine(kIdButtonRowSeparator);
        LayoutOkCancelHelp(0, 0, kWidth, kHeight);
    }

    SampleSlider m_slider;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    LQtMainLoop loop;
    ControlApiSampleWindow window;
    window.CreateCocoaWindow(kWidth, kHeight, kLWindowStyleTitled | kLWindowStyleClosable, false,
                             nullptr);
    window.SetCaption("コントロールの一覧");
    window.InitCommon(kLDialogCenterOnScreen, true);
    return app.exec();
}
