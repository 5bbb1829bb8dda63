/*
 * Puts a label and an edit slider side by side in a host window. The placeholder has to be added
 * first, because Init finds it by id and takes its place. The slider lives in an item handed to
 * the window's delete list, so callers free nothing.
 */
#include "LEditSliderSampleFamily.h"

#include "llib/qt/LControlFlags.h"
#include "llib/qt/LEditSlider.h"

namespace {

constexpr int kLabelWidth = 110;
constexpr int kSampleHeight = 25;

struct OwnedEditSlider : LWindowDeleteChildSafeListItemBase {
    LEditSliderDouble slider;
};

} // namespace

void AddEditSliderSampleFamily(LMacWindow& w, int x, int y, int width) {
    w.AddStatic(kEditSliderSampleLabel, "ロゴの大きさ", LStaticFlags(), x, y + 2, kLabelWidth - 10,
                kSampleHeight - 4);
    w.AddEditSlider(kEditSliderSampleSlider, x + kLabelWidth, y, width - kLabelWidth);
    auto* owned = new OwnedEditSlider;
    owned->slider.minimum = 0.5;
    owned->slider.maximum = 2.0;
    owned->slider.Init(w, kEditSliderSampleSlider);
    owned->slider.SetValueDoubleNoNotify(1.2);
    w.listDeleteChildSafe.AddTail(owned);
}
