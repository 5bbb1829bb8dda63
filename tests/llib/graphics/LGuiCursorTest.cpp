#include "llib/graphics/LGuiCursor.h"

#include "llib/graphics/LGuiColorPanel.h"
#include "tests/common/LTestEnvironment.h"
#include "tests/llib/graphics/ImageTestSupport.h"
#include "tests/llib/graphics/ResourceImagesFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using resource_test::ResourceImagesFolder;

namespace {

struct MadeCursor {
    int width;
    int height;
    int hotSpotX;
    int hotSpotY;
};

// The window system's side, written down.
class RecordingCursors : public LGuiCursorServices {
public:
    // Keeps a reference to the recorder that made it. LGuiCursor stores cursors by number beyond
    // one call, so a number used in one test must not be shown in another, where that recorder is
    // gone.
    class Cursor : public LGuiPlatformCursor {
    public:
        Cursor(RecordingCursors& owner, int index) : m_owner(owner), m_index(index) {}
        void Show() override { m_owner.shown.push_back(m_index); }

    private:
        RecordingCursors& m_owner;
        int m_index;
    };

    // The record is appended before the cursor is built, so size minus one is its own index: the
    // first cursor gets 0. An entry in shown therefore points straight at the matching entry in
    // made.
    LGuiPlatformCursor* CreateCursor(const LGuiCocoaImage& image, int hotSpotX,
                                     int hotSpotY) override {
        int width, height;
        image.GetSize(width, height);
        made.push_back({width, height, hotSpotX, hotSpotY});
        return new Cursor(*this, int(made.size()) - 1);
    }
    void ShowArrowCursor() override { ++arrows; }
    void UnhideCursor() override { ++unhides; }

    std::vector<MadeCursor> made;
    std::vector<int> shown;
    int arrows = 0;
    int unhides = 0;
};

class LGuiCursorTest : public tallion_test::TestWithTemporaryHome {
protected:
    // The base class goes first, so that the temporary home exists before the resource folder is
    // built. The hidden flag is static and would otherwise carry over from an earlier test.
    void SetUp() override {
        TestWithTemporaryHome::SetUp();
        m_pResources = std::make_unique<ResourceImagesFolder>();
        LGuiSetCursorServices(&services);
        LGuiCursor::bHidden = false;
    }
    // Undoes SetUp in reverse. The services pointer must be cleared here because the recorder is a
    // member and dies with the fixture.
    void TearDown() override {
        LGuiSetCursorServices(nullptr);
        m_pResources.reset();
        TestWithTemporaryHome::TearDown();
    }
    ResourceImagesFolder& Resources() { return *m_pResources; }

    RecordingCursors services;

private:
    // A pointer rather than a plain member, because a member would be constructed before the base
    // SetUp has run.
    std::unique_ptr<ResourceImagesFolder> m_pResources;
};

// Cursor numbers are process-wide: each test uses its own.
TEST_F(LGuiCursorTest, HotSpotComesFromTheCallerTheFileOrTheCentre) {
    // The fourth argument is the type in the file header, 2 for a cursor and 1 for an icon; 7 and
    // 9 are the hot spot. Number 103 thus carries a hot spot that has to be ignored.
    Resources().AddCursor("101", 32, 32, 2, 7, 9);
    Resources().AddCursor("102", 32, 32, 2, 7, 9);
    Resources().AddCursor("103", 32, 32, 1, 7, 9);
    Resources().Add("png", "104", 21, 10);

    LGuiCursor::SetResource(101, 3, 4);
    LGuiCursor::SetResource(102, -1, 4);
    LGuiCursor::SetResource(103, -1, -1);
    // One negative coordinate is enough to drop the caller's pair, even though x is a usable 0.
    // With no cursor file, the centre is half the size rounded down, less one: 21 / 2 - 1 = 9 and
    // 10 / 2 - 1 = 4. The 32-pixel icon gives 15 in the same way.
    LGuiCursor::SetResource(104, 0, -5);
    ASSERT_EQ(services.made.size(), 4u);
    EXPECT_EQ(services.made[0].hotSpotX, 3) << "the caller's hot spot wins over the file";
    EXPECT_EQ(services.made[0].hotSpotY, 4);
    EXPECT_EQ(services.made[1].hotSpotX, 7) << "one negative value asks the file for both";
    EXPECT_EQ(services.made[1].hotSpotY, 9);
    EXPECT_EQ(services.made[2].width, 32) << "an icon file still gives the image";
    EXPECT_EQ(services.made[2].hotSpotX, 15) << "but no hot spot";
    EXPECT_EQ(services.made[2].hotSpotY, 15);
    EXPECT_EQ(services.made[3].hotSpotX, 9) << "a picture without a cursor file";
    EXPECT_EQ(services.made[3].hotSpotY, 4);
    EXPECT_EQ(services.shown, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(LGuiCursorTest, CursorIsMadeOncePerNumber) {
    Resources().AddCursor("201", 16, 16, 2, 1, 2);
    LGuiCursor::SetResource(201, -1, -1);
    LGuiCursor::bHidden = true;
    // The hot spot 5, 5 has no effect, since the cursor stored under 201 was already made with 1,
    // 2 from its file. Index 0 is simply shown a second time.
    LGuiCursor::SetResource(201, 5, 5);
    ASSERT_EQ(services.made.size(), 1u);
    EXPECT_EQ(services.made[0].hotSpotX, 1);
    EXPECT_EQ(services.shown, (std::vector<int>{0, 0}));
    EXPECT_TRUE(LGuiCursor::bHidden) << "a stored cursor is only shown again";

    // Without an image no cursor is made, and the next call tries again.
    LGuiCursor::SetResource(202, 0, 0);
    // Unlike showing a stored cursor, a request for a number not yet stored clears the hidden flag
    // and unhides, even when no image is found.
    EXPECT_FALSE(LGuiCursor::bHidden);
    EXPECT_EQ(services.unhides, 1);
    Resources().Add("png", "202", 8, 8);
    LGuiCursor::SetResource(202, 0, 0);
    EXPECT_EQ(services.made.size(), 2u);
}

TEST_F(LGuiCursorTest, RestoreShowsAHiddenCursorAndTheArrow) {
    LGuiCursor::Restore();
    // Unhiding depends on the flag, but the arrow does not: both Restore calls show it, which
    // gives the two arrows counted at the end.
    EXPECT_EQ(services.unhides, 0);
    LGuiCursor::bHidden = true;
    LGuiCursor::Restore();
    EXPECT_FALSE(LGuiCursor::bHidden);
    EXPECT_EQ(services.unhides, 1);
    EXPECT_EQ(services.arrows, 2);
}

TEST_F(LGuiCursorTest, CursorFileHotSpotIsReadFromItsHeader) {
    struct Case {
        const char* name;
        image_test::Bytes bytes;
        bool found;
        int x, y;
    };
    // Reserved, type, count, then the first entry: width, height, colours, reserved,
    // hot-spot x and y, size and offset of its image.
    auto header = [](unsigned type, unsigned count, unsigned x, unsigned y) {
        // Builds 22 bytes: 6 of header and one 16-byte entry. The hot spot lies in bytes 10 to 13,
        // and the image offset 22 points just past the entry.
        image_test::Bytes b;
        image_test::PutLE16(b, 0);
        image_test::PutLE16(b, type);
        image_test::PutLE16(b, count);
        b.insert(b.end(), {32, 32, 0, 0});
        image_test::PutLE16(b, x);
        image_test::PutLE16(b, y);
        image_test::PutLE32(b, 0);
        image_test::PutLE32(b, 22);
        return b;
    };
    // At 13 bytes the high byte of y is missing, so reading must fail. At 14 bytes the file ends
    // right after y, which is enough, as the image size and offset are not needed.
    image_test::Bytes cut = header(2, 1, 5, 6), shortest = cut;
    cut.resize(13);
    shortest.resize(14);
    const Case cases[] = {
        {"cursor", header(2, 1, 5, 6), true, 5, 6},
        {"large hot spot", header(2, 3, 300, 65535), true, 300, 65535},
        {"icon", header(1, 1, 5, 6), false, 0, 0},
        {"no images", header(2, 0, 5, 6), false, 0, 0},
        {"cut short", cut, false, 0, 0},
        {"ending with the hot spot", shortest, true, 5, 6},
    };
    for (const Case& c : cases) {
        std::string path = image_test::TempPath("hotspot.cur");
        image_test::WriteFileBytes(path, c.bytes);
        int x = 0, y = 0;
        EXPECT_EQ(LGuiCursor::GetCursorFileHotspot(path.c_str(), x, y), c.found) << c.name;
        // The coordinates are compared only on success; nothing is promised here about them after
        // a failure.
        if (c.found) {
            EXPECT_EQ(x, c.x) << c.name;
            EXPECT_EQ(y, c.y) << c.name;
        }
    }
    int x, y;
    EXPECT_FALSE(LGuiCursor::GetCursorFileHotspot(image_test::TempPath("none.cur").c_str(), x, y));
}

// The colour panel of the window system, written down.
class TestColourPanel : public LGuiColorPanel {
public:
    // Records the call and the colour offered before any change. Leaving the colour untouched is
    // how a cancelled dialog looks to the caller.
    void Run(LWindow* window, LGuiColor& colour) override {
        windows.push_back(window);
        offered = colour;
        if (pick)
            colour = picked;
    }
    LWindow* GetViewWindow(const LPaintView*) override { return viewWindow; }

    bool pick = false;
    LGuiColor picked = LGuiColor(10, 20, 30);
    LGuiColor offered;
    LWindow* viewWindow = nullptr;
    std::vector<LWindow*> windows;
};

TEST(LGuiColorPanel, PickerAnswersTrueAndKeepsTheColourUnlessOneIsPicked) {
    LGuiColor colour(200, 100, 0);
    // With no panel registered the answer is still true, so the result does not tell whether a
    // colour was chosen.
    EXPECT_TRUE(colour.OpenColorPickerDialog(static_cast<LWindow*>(nullptr))) << "without a panel";
    EXPECT_EQ(colour, LGuiColor(200, 100, 0));

    TestColourPanel panel;
    LGuiSetColorPanel(&panel);
    // The panel's own address serves as a distinct non-null window pointer. TestColourPanel stores
    // and returns it without looking behind it.
    auto* window = reinterpret_cast<LWindow*>(&panel);
    EXPECT_TRUE(colour.OpenColorPickerDialog(window, 5, 6));
    EXPECT_EQ(panel.offered, LGuiColor(200, 100, 0));
    EXPECT_EQ(colour, LGuiColor(200, 100, 0)) << "cancelled";
    panel.pick = true;
    panel.viewWindow = window;
    // The overload taking a view asks the panel for the view's window. That is why viewWindow is
    // set first and the same pointer is recorded twice.
    EXPECT_TRUE(colour.OpenColorPickerDialog(static_cast<const LPaintView*>(nullptr)));
    EXPECT_EQ(colour, LGuiColor(10, 20, 30));
    EXPECT_EQ(panel.windows, (std::vector<LWindow*>{window, window}));
    // The panel is a local object, so it has to be unregistered before the test returns.
    LGuiSetColorPanel(nullptr);
}

} // namespace
