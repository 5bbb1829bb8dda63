// The painted window background, the image buffer control and the edit destroyer, on
// real widgets on the offscreen platform; painting is checked on the recording target.
#include "llib/qt/LPaintBackground.h"
#include "LControlTestWindow.h"
#include "llib/qt/LDBEditDestroyer.h"
#include "llib/qt/LImageBufferControl.h"
#include "tests/llib/qt/LPaintRecorder.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <utility>
#include <vector>

using paint_test::LPaintRecorder;
using paint_test::PaintOp;

namespace {

// Forces real paints with grab, or hands EvPaint a recorder's context and inspects the operations
// that one paint issued. BackgroundWindow notes the size of a bitmap rendering before passing it
// to the base, so a fresh rendering can be told from a copy of the cached one by the length of
// renders. The image buffer test compares what its control draws without and with an image, and
// the last test counts destructor calls through a reference that outlives the edit.
class BackgroundWindow : public LControlTestWindow, public LPaintBackground {
public:
    void PaintBackgroundBitmap(int w, int h) override {
        renders.emplace_back(w, h);
        LPaintBackground::PaintBackgroundBitmap(w, h);
    }
    std::vector<std::pair<int, int>> renders;
};

// Rounds to the nearest device pixel by adding a half before the cut to int: a width of 301 at a
// ratio of 1.5 gives 451.5, then 452.
std::pair<int, int> DevicePixels(QWidget* widget) {
    double ratio = widget->devicePixelRatioF();
    return {int(widget->width() * ratio + 0.5), int(widget->height() * ratio + 0.5)};
}

// A fill or paint from a gradient or image counts whatever its alpha; a solid one counts as soon
// as its alpha is above 0.
bool HasOpaqueOp(const LPaintRecorder& recorder) {
    for (const PaintOp& op : recorder.ops)
        if ((op.kind == PaintOp::kFill || op.kind == PaintOp::kPaint) &&
            (op.source != PaintOp::kSolid || op.alpha > 0))
            return true;
    return false;
}

} // namespace

TEST(LPaintBackgroundTest, GradientRendersOncePerSizeAndIsCopiedOtherwise) {
    BackgroundWindow window;
    window.Open(300, 200);
    window.mode = kLBackgroundGradientDown;
    window.gradientStartColor = LGuiColor(255, 255, 255);
    window.gradientEndColor = LGuiColor(0, 0, 128);
    window.PaintBackgroundInit(&window);
    window.hWindow->grab();
    // The second grab has the same size, so it must find the cached bitmap and leave renders at
    // one entry.
    window.hWindow->grab();
    ASSERT_EQ(window.renders.size(), 1u);
    EXPECT_EQ(window.renders[0], DevicePixels(window.hWindow));

    // A redraw copies the dirty part of the cached bitmap.
    LPaintRecorder recorder(300, 200);
    window.EvPaint(recorder.Cairo(), 1, QRectF(10, 20, 50, 40));
    auto copied = recorder.Of(PaintOp::kPaint);
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0].source, PaintOp::kImage);
    EXPECT_TRUE(copied[0].HasRect(10, 20, 50, 40))
        << copied[0].x << "," << copied[0].y << " " << copied[0].width << "x" << copied[0].height;
    EXPECT_EQ(window.renders.size(), 1u);

    window.GetCocoaWindow()->resize(400, 260);
    Settle();
    window.hWindow->grab();
    ASSERT_EQ(window.renders.size(), 2u);
    EXPECT_EQ(window.renders[1], DevicePixels(window.hWindow));
    // Without this check the comparison above could pass on a window that had never changed size.
    EXPECT_NE(window.renders[1], window.renders[0]);
    window.hWindow->grab();
    EXPECT_EQ(window.renders.size(), 2u);
}

TEST(LPaintBackgroundTest, WindowColourIsReadAtEveryPaintAndClosingPaintsNothing) {
    BackgroundWindow window;
    window.Open(200, 100);
    window.mode = kLBackgroundWindowColour;
    window.PaintBackgroundInit(&window);
    // The palette changes between paints with no new PaintBackgroundInit, so a colour remembered
    // from the start would fail on the second round.
    for (QColor colour : {QColor(10, 20, 30), QColor(200, 100, 50)}) {
        QPalette palette = window.hWindow->palette();
        palette.setColor(QPalette::Window, colour);
        window.hWindow->setPalette(palette);
        LPaintRecorder recorder(200, 100);
        window.EvPaint(recorder.Cairo(), 1, QRectF(0, 0, 200, 100));
        auto fills = recorder.Fills();
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_TRUE(fills[0].HasColour(colour.red(), colour.green(), colour.blue()));
        EXPECT_EQ(fills[0].alpha, 255);
    }
    // A real paint in this mode fills directly, so no bitmap rendering may be noted.
    window.hWindow->grab();
    EXPECT_TRUE(window.renders.empty());

    window.bClosing = true;
    LPaintRecorder recorder(200, 100);
    window.EvPaint(recorder.Cairo(), 1, QRectF(0, 0, 200, 100));
    EXPECT_TRUE(recorder.ops.empty());
    window.bClosing = false;
}

TEST(LImageBufferControlTest, ShowsItsImageElseWhatLiesBehind) {
    LControlTestWindow window;
    window.Open();
    constexpr int kId = 310;
    window.Add(new LCocoaPaintControlImpl(QRect(10, 10, 40, 30), kId, &window, window.hWindow),
               kId);
    LImageBufferControl control;
    control.Init(window, kId);
    {
        LPaintRecorder recorder(40, 30);
        recorder.Paint(control);
        EXPECT_FALSE(HasOpaqueOp(recorder));
    }
    LImageBuffer image;
    image.AllocateNewBuffer(LImageFormat(kLPixelFormatB8G8R8A8, 40, 30, false));
    image.Clear(LPixelColour{0, 0, 255, 255});
    control.SetImageBuffer(image);
    // The caller's buffer goes before the paint, so the control must draw from something that does
    // not depend on it.
    image.Destroy();
    LPaintRecorder recorder(40, 30);
    recorder.Paint(control);
    EXPECT_TRUE(HasOpaqueOp(recorder));
}

TEST(LDBEditDestroyerTest, DeletesItsEditOnceWhenItGoes) {
    struct CountedEdit : LDBEdit {
        explicit CountedEdit(int& count) : deletions(count) {}
        ~CountedEdit() override { ++deletions; }
        int& deletions;
    };
    int deletions = 0;
    {
        QWidget view;
        auto* destroyer = new LDBEditDestroyer(&view);
        destroyer->setDbEdit(new CountedEdit(deletions));
        // A destroyer that never got an edit has to cope with that when the view goes; the count
        // stays at 1, from the first destroyer alone.
        new LDBEditDestroyer(&view);
    }
    EXPECT_EQ(deletions, 1);
}
