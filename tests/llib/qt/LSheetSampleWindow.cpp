// A settings-style sheet for the X server test: four pages with Japanese titles and
// controls, one of them under another in the tree. The sheet is shown wide, then narrowed
// until it collapses onto the chosen page with Back and its title, then Back returns to
// the tree; the script takes a screenshot of each. It closes itself with OK.
#include "llib/qt/LEmbeddedSheet.h"
#include "llib/qt/LMacWindowManager.h"
#include "llib/qt/LQtMainLoop.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

// The bases lie 100 apart and row i uses 100 + i, 200 + i and 300 + i, so a page can hold up to
// 100 of each before ids collide. Every page may reuse them, since each is a dialog of its own.
constexpr int kFirstLabel = 100;
constexpr int kFirstField = 200;
constexpr int kFirstCheck = 300;

struct Field {
    const char* label;
    const char* text;
};

// Labelled fields, then check boxes, inside a small top margin.
void BuildFields(LDialog& d, const Field* fields, int count, const char* const* checks,
                 int checkCount) {
    // Controls are created before the table is started, because the rows below refer to them by
    // id.
    for (int i = 0; i < count; ++i) {
        d.AddStatic(kFirstLabel + i, fields[i].label);
        d.AddInput(kFirstField + i, LInputFlags());
        d.SetText(kFirstField + i, fields[i].text);
    }
    for (int i = 0; i < checkCount; ++i)
        d.AddCheckBox(kFirstCheck + i, checks[i]);
    LGUILayoutTable& table = d.layoutTable;
    table.StartTable(d.layoutWindow);
    // Sizes are counted in the dialog's own character size, so the labels' column of 14 characters
    // follows the font.
    const int labelWidth = LLayoutCharsToPixels(d.fCharWidthPixels, 14);
    const int height = LLayoutCharsToPixels(d.fCharHeightPixels, 1.23);
    for (int i = 0; i < count; ++i) {
        table.StartRow();
        table.AddControlElasticWithLabel(d.layoutWindow, kFirstLabel + i, labelWidth,
                                         kFirstField + i, height, 0.6);
        table.AddVSpaceRowStandard();
    }
    for (int i = 0; i < checkCount; ++i) {
        table.AddRowControl(kFirstCheck + i, LGUILayoutAttributes(0, height, 100, 0, 0, 1));
        table.AddVSpaceRowStandard();
    }
    table.StartRow();
    table.AddHVSpaceHElastic(0, 0, 100);
    table.EndTable(d.layoutWindow);
}

// The signature is the one OpenGenData expects of a page builder; only the dialog is used. The
// arrays may be local because BuildFields has finished with them when it returns.
void BuildBasics(LDialog& d, int, int, bool) {
    const Field fields[] = {{"会社名", "株式会社サンプル商事"},
                            {"代表者名", "山田 太郎"},
                            {"郵便番号", "100-0005"},
                            {"住所", "東京都千代田区丸の内1-1-1"}};
    // With a count of 0 the null array of check boxes is never read.
    BuildFields(d, fields, 4, nullptr, 0);
}

void BuildTax(LDialog& d, int, int, bool) {
    const Field fields[] = {{"標準税率 (%)", "10"}, {"軽減税率 (%)", "8"}};
    const char* const checks[] = {"端数を切り捨てる", "税額を明細ごとに計算する"};
    // The counts are written by hand and must follow the arrays. Here they give fields 200 and 201
    // and check boxes 300 and 301.
    BuildFields(d, fields, 2, checks, 2);
}

void BuildPrinting(LDialog& d, int, int, bool) {
    const Field fields[] = {{"用紙サイズ", "A4"}, {"上余白 (mm)", "15"}};
    const char* const checks[] = {"ロゴを印刷する", "角印を印刷する"};
    BuildFields(d, fields, 2, checks, 2);
}

void BuildMail(LDialog& d, int, int, bool) {
    const Field fields[] = {{"送信者名", "サンプル商事 経理部"},
                            {"メールアドレス", "keiri@example.jp"},
                            {"件名", "請求書のご送付"}};
    const char* const checks[] = {"送信前に確認する"};
    BuildFields(d, fields, 3, checks, 1);
}

class SamplePage : public LEmbeddedPage {
public:
    SamplePage() : LEmbeddedPage(false, false, false) {}
    // Destroys the page while the whole object still exists, before the base class destructors
    // run.
    ~SamplePage() override { Destroy(); }
};

class SampleSheet : public LEmbeddedSheet {
public:
    // All timers start together when the window is ready, so their times are moments of one
    // schedule: narrow at 1500 ms, report at 2000, Back at 3500, OK at 5000. The gaps leave the
    // script time for its screenshots.
    void EvWindowReady() override {
        std::printf("ready wide\n");
        std::fflush(stdout);
        QTimer::singleShot(1500, qApp, [this] {
            int w = 0, h = 0;
            GetClientSize(w, h);
            // Only the width changes, from the 96 characters given to Open down to 40, which is
            // still above the minimum of 30.
            pCocoaWindow->resize(LLayoutCharsToPixels(fCharWidthPixels, 40), h);
        });
        // Half a second after the resize, so the new layout is in place when IsCollapsed is asked.
        // The printed word tells the script whether the sheet did collapse.
        QTimer::singleShot(2000, qApp, [this] {
            std::printf("ready narrow %s\n", IsCollapsed() ? "collapsed" : "wide");
            std::fflush(stdout);
        });
        QTimer::singleShot(3500, qApp, [this] {
            SendCommand(kIdBack);
            std::printf("ready tree\n");
            std::fflush(stdout);
        });
        // Ends the sheet's run, so Open in main returns true and "closed ok" is printed.
        QTimer::singleShot(5000, qApp, [this] { SendCommand(kCmOk); });
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    LQtMainLoop loop;
    // Declared before the sheet, which holds pointers to them, so they are destroyed after it.
    SamplePage basics, tax, printing, mail;
    SampleSheet sheet;
    sheet.AddPage(&basics, LDialog::OpenGenData("基本設定", 360, 180, BuildBasics, false),
                  "基本設定");
    // The parent has to be in the sheet already, so this follows the adding of basics.
    sheet.AddPageAsChild(&basics, &tax, LDialog::OpenGenData("消費税", 360, 180, BuildTax, false),
                         "消費税");
    sheet.AddPage(&printing, LDialog::OpenGenData("印刷", 360, 180, BuildPrinting, false), "印刷");
    sheet.AddPage(&mail, LDialog::OpenGenData("電子メール", 360, 180, BuildMail, false),
                  "電子メール");
    // Returns only when the sheet has closed, so the timers of EvWindowReady do their work during
    // this call.
    const bool ok = sheet.Open(nullptr, "", 96, 26, 30, 16);
    std::printf("closed %s\n", ok ? "ok" : "cancel");
    return 0;
}
