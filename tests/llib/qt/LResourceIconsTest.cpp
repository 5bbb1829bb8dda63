// Every resource number of the table has a picture: the theme's icon for tool bars and
// menus, and an image of the row's size for painted controls and image buttons.
#include "llib/qt/LResourceIcons.h"
#include "llib/graphics/LGuiImage.h"
#include "llib/qt/LGuiIconQt.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

TEST(ResourceIconsTest, EveryNumberOfTheTableLoadsAPicture) {
    for (size_t i = 0; i < kLResourceIconCount; ++i) {
        const LResourceIconRow& row = kLResourceIcons[i];
        SCOPED_TRACE(row.resource);
        if (i > 0) {
            EXPECT_LT(kLResourceIcons[i - 1].resource, row.resource) << "the table is sorted";
        }
        EXPECT_EQ(LResourceIconFind(row.resource), &row);

        const QIcon icon = LGuiIconFromResource(row.resource);
        ASSERT_FALSE(icon.isNull());
        const QImage shown = icon.pixmap(32, 32).toImage();
        int opaque = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                opaque += qAlpha(shown.pixel(x, y)) > 0;
        EXPECT_GT(opaque, 16) << "an icon that draws nothing";

        LGuiIcon painted(row.resource);
        ASSERT_TRUE(painted.image.HasImage());
        int width = 0, height = 0;
        painted.image.GetSize(width, height);
        if (row.themeName) {
            EXPECT_EQ(width, row.pixels);
            EXPECT_EQ(height, row.pixels);
        }
    }
}

TEST(ResourceIconsTest, NumbersOutsideTheTableLoadNothing) {
    EXPECT_EQ(LResourceIconFind(1), nullptr);
    EXPECT_TRUE(LResourceThemeIcon(1).isNull());
    EXPECT_TRUE(LGuiIconFromResource(1).isNull());
    EXPECT_FALSE(LGuiIcon(1).image.HasImage());
    // A drawn picture is the file's, not the theme's.
    EXPECT_TRUE(LResourceThemeIcon(338).isNull());
    EXPECT_TRUE(LGuiIcon(338).image.HasImage());
}

} // namespace
