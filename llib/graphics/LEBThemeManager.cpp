/*
 * Sets up the explorer bar's look: topics at size 13, items at size 14, plain or underlined, and a
 * gradient between two greys.
 */
#include "llib/graphics/LEBThemeManager.h"

namespace {

// Program sizes.
constexpr float kTopicFontSize = 13;
constexpr float kItemFontSize = 14;

} // namespace

LEBThemeManager::LEBThemeManager()
    : topicFont(kTopicFontSize, true, false, false, nullptr, false),
      itemFont(kItemFontSize, false, false, false, nullptr, false),
      itemUnderlinedFont(kItemFontSize, false, true, false, nullptr, false),
      gradientColour1(223, 228, 234), gradientColour2(156, 156, 156) {}
