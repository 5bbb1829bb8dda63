// Resizable dialogs on real widgets: relayout of the layout table on each new size (the
// narrow arrangement below its responsive width), the minimum size, the edges a resize
// moved, zoom turned into a command, and the saved size.
#include "LControlTestWindow.h"

#include "llib/gen/LUserSettings.h"
#include "llib/qt/LMacWindowManager.h"
#include "llib/qt/LResizable.h"
#include "llib/qt/LScreens.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

constexpr int kLabel = 101;
constexpr int kField = 102;
constexpr int kSizingEvent = 40;

class ResizeDialog : public LResizableDialog, public LInterWinMessageHandler {
public:
    ~ResizeDialog() override { LIOSEventHandler::Remove(this); }
    void InitDialog() override {
        AddStatic(kLabel, "取引先");
        AddInput(kField, LInputFlags());
        AddButton(kCmOk, "OK");
        AddButton(kCmCancel, "キャンセル");
        AddButton(kCmHelp, "?");
        layoutTable.StartTable(layoutWindow);
        layoutTable.AddControlElasticWithLabel(layoutWindow, kLabel, Chars(12), kField,
                                               LLayoutCharsToPixels(fCharHeightPixels, 1.23), 0.6);
        layoutTable.AddOkCancelHelp(true, true, true);
        layoutTable.EndTable(layoutWindow);
        HandleInterWinMessage(*this, 0);
        QTimer::singleShot(0, [this] {
            if (whenRunning)
                whenRunning(*this);
        });
    }
    void Command(int id, int detail) override {
        commands.push_back(id);
        LResizableDialog::Command(id, detail);
    }
    void LayoutControls(int w, int h) override {
        ++relayouts;
        LResizableDialog::LayoutControls(w, h);
    }
    void EvInterWinMessage(int event, long edge, long rect) override {
        if (event != kSizingEvent)
            return;
        edges.push_back(int(edge));
        auto* r = reinterpret_cast<LRectangle*>(rect);
        if (maxFrameWidth && r->right - r->left > maxFrameWidth)
            r->right = r->left + maxFrameWidth;
    }
    int Chars(double k) const { return LLayoutCharsToPixels(fCharWidthPixels, k); }
    QRect At(int id) { return GetControl(id)->geometry(); }
    // Resizes the client and lets the window settle.
    void ResizeTo(int w, int h) {
        pCocoaWindow->resize(w, h);
        Settle();
    }

    std::function<void(ResizeDialog&)> whenRunning;
    std::vector<int> commands;
    std::vector<int> edges;
    int relayouts = 0;
    int maxFrameWidth = 0;
};

class ResizableTest : public ::testing::Test {
protected:
    void SetUp() override { owner.Open(); }
    LControlTestWindow owner;
};

TEST(ResizableEdgeCodeTest, EdgesOfAResize) {
    const QRect old(100, 100, 400, 300);
    struct Case {
        QRect frame;
        int code;
    } cases[] = {
        {QRect(100, 100, 450, 300), LResizable::kEdgeRight},
        {QRect(50, 100, 450, 300), LResizable::kEdgeLeft},
        {QRect(100, 100, 400, 350), LResizable::kEdgeBottom},
        {QRect(100, 50, 400, 350), LResizable::kEdgeTop},
        {QRect(100, 100, 450, 350), LResizable::kEdgeBottomRight},
        {QRect(50, 100, 450, 350), LResizable::kEdgeBottomLeft},
        {QRect(50, 50, 450, 350), LResizable::kEdgeTopLeft},
        {QRect(100, 50, 450, 350), LResizable::kEdgeTopRight},
        {QRect(120, 80, 400, 300), LResizable::kEdgeNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LResizable::GetEdgeCode(old, c.frame), c.code) << c.code;
}

// Wide, the field sits beside its label; narrower than the responsive width it goes
// below it. The minimum size holds, and an unchanged size lays nothing out.
TEST_F(ResizableTest, ResizeRelaysTheTableAndKeepsTheMinimum) {
    ResizeDialog dialog;
    QRect wideLabel, wideField, narrowLabel, narrowField;
    QSize smallest;
    int relayoutsBefore = 0, relayoutsAfter = 0;
    dialog.whenRunning = [&](ResizeDialog& d) {
        d.ResizeTo(d.Chars(100), 300);
        wideLabel = d.At(kLabel);
        wideField = d.At(kField);
        d.ResizeTo(d.Chars(40), 300);
        narrowLabel = d.At(kLabel);
        narrowField = d.At(kField);
        d.ResizeTo(20, 20);
        smallest = d.pCocoaWindow->size();
        relayoutsBefore = d.relayouts;
        d.EvWindowDidResize(d.pCocoaWindow, d.pCocoaWindow->geometry());
        relayoutsAfter = d.relayouts;
        d.SendCommand(kCmOk);
    };
    // Sizes in characters count in the character the dialog has before it is made.
    const float cw = dialog.fCharWidthPixels, ch = dialog.fCharHeightPixels;
    EXPECT_TRUE(dialog.Open(owner.hWindow, "ResizeTest", 80, 12, 30, 8));
    EXPECT_EQ(wideField.y(), wideLabel.y());
    EXPECT_GT(wideField.x(), wideLabel.right());
    EXPECT_GT(narrowField.y(), narrowLabel.bottom());
    EXPECT_EQ(narrowField.x(), narrowLabel.x());
    EXPECT_EQ(smallest, QSize(LLayoutCharsToPixels(cw, 30), LLayoutCharsToPixels(ch, 8)));
    EXPECT_EQ(relayoutsAfter, relayoutsBefore);
}

// The sizing event hears which edges moved and may correct the rectangle.
TEST_F(ResizableTest, SizingEventReportsEdgesAndCorrectsTheFrame) {
    ResizeDialog dialog;
    dialog.sizingEventId = kSizingEvent;
    dialog.maxFrameWidth = 600;
    std::vector<int> edges;
    QSize corrected;
    dialog.whenRunning = [&](ResizeDialog& d) {
        // The geometry before each resize, against the window's present one.
        const QRect now = d.pCocoaWindow->geometry();
        d.edges.clear();
        for (const QRect& before : {now.adjusted(0, 0, -40, 0), now.adjusted(0, 0, -30, -30),
                                    now.adjusted(10, 10, 0, 0), now})
            d.EvWindowDidResize(d.pCocoaWindow, before);
        edges = d.edges;
        d.pCocoaWindow->resize(900, 300);
        Settle();
        corrected = d.pCocoaWindow->frameGeometry().size();
        d.SendCommand(kCmCancel);
    };
    EXPECT_FALSE(dialog.Open(owner.hWindow, "", 50, 10, 20, 5));
    EXPECT_EQ(edges, (std::vector<int>{LResizable::kEdgeRight, LResizable::kEdgeBottomRight,
                                       LResizable::kEdgeTopLeft, LResizable::kEdgeNone}));
    EXPECT_EQ(corrected.width(), 600);
}

// A zoom command replaces zooming and the window keeps its size; without one the
// window zooms. The miniaturise command comes as the window miniaturises.
TEST_F(ResizableTest, ZoomCommandReplacesZooming) {
    struct Case {
        int zoomCommand;
        bool zooms;
    } cases[] = {{500, false}, {0, true}};
    for (const Case& c : cases) {
        ResizeDialog dialog;
        dialog.zoomCommand = c.zoomCommand;
        dialog.miniaturizeCommand = 501;
        bool zoomed = !c.zooms;
        QSize before, after;
        dialog.whenRunning = [&](ResizeDialog& d) {
            auto sent = [&d](int command) {
                return std::count(d.commands.begin(), d.commands.end(), command);
            };
            before = d.pCocoaWindow->size();
            d.pCocoaWindow->showMaximized();
            // The refusal is undone on a later turn of the loop: wait for it, not for a time.
            RunUntil([&] {
                return c.zooms ? d.pCocoaWindow->isMaximized()
                               : sent(500) == 1 && !d.pCocoaWindow->isMaximized();
            });
            Settle();
            zoomed = d.pCocoaWindow->isMaximized();
            after = d.pCocoaWindow->size();
            d.pCocoaWindow->showMinimized();
            RunUntil([&] { return sent(501) == 1; });
            d.SendCommand(kCmCancel);
        };
        EXPECT_FALSE(dialog.Open(owner.hWindow, "", 50, 10, 20, 5));
        EXPECT_EQ(zoomed, c.zooms) << c.zoomCommand;
        const bool sent = std::count(dialog.commands.begin(), dialog.commands.end(), 500) == 1;
        EXPECT_EQ(sent, !c.zooms);
        EXPECT_EQ(std::count(dialog.commands.begin(), dialog.commands.end(), 501), 1);
        if (!c.zooms) {
            EXPECT_EQ(after, before);
        }
    }
}

// The size is saved under the dialog's name when it closes and comes back at the next
// opening; opening an open dialog only shows it.
TEST_F(ResizableTest, SavedSizeAndSecondOpen) {
    ResizeDialog dialog;
    bool secondOpen = true;
    dialog.whenRunning = [&](ResizeDialog& d) {
        d.ResizeTo(640, 360);
        secondOpen = d.Open(owner.hWindow, "Saved", 50, 10, 20, 5);
        d.SendCommand(kCmOk);
    };
    EXPECT_TRUE(dialog.Open(owner.hWindow, "Saved", 50, 10, 20, 5));
    EXPECT_FALSE(secondOpen);
    EXPECT_EQ(LUserSettingGet<int>("Saved", "Width", 0), 640);
    EXPECT_EQ(LUserSettingGet<int>("Saved", "Height", 0), 360);

    ResizeDialog again;
    QSize client;
    again.whenRunning = [&](ResizeDialog& d) {
        int w = 0, h = 0;
        d.GetClientSize(w, h);
        client = QSize(w, h);
        d.SendCommand(kCmCancel);
    };
    EXPECT_FALSE(again.Open(owner.hWindow, "Saved", 50, 10, 20, 5));
    EXPECT_EQ(client, QSize(640, 360));
}

} // namespace
