// A generated dialog for the X server test: a record builder places labelled Japanese
// fields, and InitDialog lays them out with a layout table. The dialog is shown wide,
// then narrowed so that each field moves under its label and the button row changes
// to its narrow arrangement; the script takes a screenshot of each.
#include "llib/qt/LDialog.h"
#include "llib/qt/LQtMainLoop.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kWideWidth = 620;
constexpr int kNarrowWidth = 260;
constexpr int kFirstLabel = 100;
constexpr int kFirstField = 200;

const char* const kLabels[] = {"取引先名", "フリガナ", "郵便番号",
                               "住所",     "電話番号", "メールアドレス"};
constexpr int kFields = sizeof kLabels / sizeof *kLabels;

void BuildCustomerDialog(LDialog& d, int x, int y, bool withButtons) {
    for (int i = 0; i < kFields; ++i) {
        d.AddStatic(kFirstLabel + i, kLabels[i], LStaticFlags(), x + 10, y + 12 + 28 * i, 110, 21);
        d.AddInput(kFirstField + i, LInputFlags(), x + 126, y + 10 + 28 * i, 470);
    }
    d.AddHLine(kIdButtonRowSeparator, x + 10, y + 20 + 28 * kFields, 600);
    if (withButtons)
        LDialog::AddGeneratedButtonRow(d);
}

class CustomerDialog : public LDialog {
public:
    void InitDialog() override {
        SetText(kFirstField, "株式会社サンプル商事");
        SetText(kFirstField + 1, "カブシキガイシャサンプルショウジ");
        SetText(kFirstField + 3, "東京都千代田区丸の内1-1-1");
        // Fields and the closing line inside margins; the button row brings its own.
        layoutTable.StartTable(layoutWindow);
        auto* framed = new LGUILayoutTable(&layoutWindow);
        layoutTable.AddCell(framed);
        const int margin = LLayoutCharsToPixels(fCharWidthPixels, 2);
        const int gap = LLayoutCharsToPixels(fCharHeightPixels, 0.94);
        LGUILayoutTable* content = framed->ApplyMargins(layoutWindow, margin, gap, margin, 0);
        const int labelWidth = LLayoutCharsToPixels(fCharWidthPixels, 16);
        const int height = LLayoutCharsToPixels(fCharHeightPixels, 1.23);
        for (int i = 0; i < kFields; ++i) {
            content->StartRow();
            content->AddControlElasticWithLabel(layoutWindow, kFirstLabel + i, labelWidth,
                                                kFirstField + i, height, 0.6);
        }
        content->StartRow();
        content->AddHVSpaceHElastic(0, gap, 100);
        content->AddRowControlElastic(kIdButtonRowSeparator, 0, 2, 100, 0);
        content->EndTable(layoutWindow);
        layoutTable.AddOkCancelHelp(true, true, true);
        layoutTable.EndTable(layoutWindow);
        Relayout();
    }
    void EvWindowReady() override {
        std::printf("ready wide %llu\n",
                    static_cast<unsigned long long>(GetCocoaWindow()->winId()));
        std::fflush(stdout);
        QTimer::singleShot(1500, qApp, [this] {
            int w = 0, h = 0;
            GetClientSize(w, h);
            layoutTable.MeasureMinWidthResponsive(0.3);
            layoutTable.MeasureMinHeightForWidth(kNarrowWidth);
            SizeDialogPixels(kNarrowWidth, std::max(h, layoutTable.minHeight));
            Relayout();
            std::printf("ready narrow\n");
            std::fflush(stdout);
        });
        QTimer::singleShot(4000, qApp, [this] { SendCommand(kCmOk); });
    }

private:
    void Relayout() {
        int w = 0, h = 0;
        GetClientSize(w, h);
        LayoutControls(0, 0, w, h);
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    LQtMainLoop loop;
    CustomerDialog dialog;
    const LDialog::OpenGenData gen("取引先の登録", kWideWidth, 240, BuildCustomerDialog, true);
    const bool ok = dialog.Open(nullptr, gen);
    std::printf("closed %s\n", ok ? "ok" : "cancel");
    return 0;
}
