// A progress window for the X server test: over a main window, a job with Japanese status
// lines and the extra line under the bar stands mid-way until it is cancelled. It prints
// the window and where Cancel lies, so the script takes the screenshot for review and
// then clicks Cancel with xdotool; the job reports that it saw the stop.
#include "llib/graphics/LGuiImage.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LProcessDialog.h"
#include "llib/qt/LQtMainLoop.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

// The program's pictures in this clone (written by the build).
extern const char kResourceImages[];

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 400;

struct SampleJob {
    LProgressDialog* pDialog = nullptr;
};

LProcessResult Process(LProcessInterface& process, SampleJob& job) {
    process.SetStatus("請求書の合計を再計算しています…", 0);
    process.SetStatusF(1, "請求書 %d / %d 件 (株式会社サンプル商事)", 128, 214);
    job.pDialog->SetText(kIdProgressExtraLine, "残り時間: 約 12 秒");
    process.SetProgress(128.0 / 214);
    // The window is placed and painted by the first turns of the loop.
    process.ProcessWait(300);
    int x = 0, y = 0, w = 0, h = 0;
    job.pDialog->GetControlPixels(kCmCancel, x, y, w, h);
    QPoint centre = job.pDialog->GetControl(kCmCancel)->mapTo(job.pDialog->GetCocoaWindow(),
                                                              QPoint(w / 2, h / 2));
    printf("ready 0x%lx %d %d\n",
           static_cast<unsigned long>(job.pDialog->GetCocoaWindow()->winId()), centre.x(),
           centre.y());
    fflush(stdout);
    LProcessResult result = process.ProcessWaitUntilStopped();
    printf("job ended with %d\n", result);
    fflush(stdout);
    return kLProcessStopped;
}

class MainSampleWindow : public LMacWindow {
public:
    void EvWindowReady() override {
        QTimer::singleShot(0, qApp, [this] {
            SampleJob job;
            LProcessDialog<SampleJob> progress("顧客の合計を再計算", job);
            job.pDialog = &progress;
            if (progress._Open(hWindow, true)) {
                progress.OpenModalWindow();
                progress.MainFunction();
                progress.CloseModalWindow();
            }
            printf("closed, result %d\n", progress.result);
            fflush(stdout);
            DestroyCommon();
            QCoreApplication::quit();
        });
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    LQtMainLoop loop;
    LGuiSetImageResourcesFolder(kResourceImages);
    MainSampleWindow window;
    window.CreateCocoaWindow(kWidth, kHeight, kLWindowStyleTitled | kLWindowStyleClosable, false,
                             nullptr);
    window.SetCaption("Tallion 請求書作成ソフト");
    window.InitCommon(kLDialogCenterOnScreen, true);
    return app.exec();
}
