/*
 * Adds two command links and a colour swatch to a window, stacked downwards from a given point.
 * Each link is measured after it has been added, and its height gives the position of the next
 * control. The swatch's picker control is freed together with its view.
 */
#include "tests/llib/qt/LColorLinkSampleFamily.h"

#include "llib/qt/LColorPickerControl.h"
#include "llib/qt/LCommandLinkButton.h"
#include "llib/qt/LMacWindow.h"

#include <QObject>

namespace {

constexpr int kFirstLinkId = 340;
constexpr int kSecondLinkId = 341;
constexpr int kSwatchId = 342;
constexpr int kGap = 6;
constexpr int kSwatchWidth = 30;
constexpr int kSwatchHeight = 20;

// Deletes the picker control with its view.
class PickerHolder : public QObject {
public:
    // As a QObject child of the view, the holder is deleted by the view's destructor and then
    // deletes the picker.
    PickerHolder(QObject* view, LColorPickerControl* picker) : QObject(view), m_pPicker(picker) {}
    ~PickerHolder() override { delete m_pPicker; }

private:
    LColorPickerControl* m_pPicker;
};

int AddLink(LMacWindow& w, int id, const char* title, const char* note, int x, int y) {
    AddCommandLink(w, id, title, note);
    int width = 0, height = 0;
    LCommandLinkButton::MeasureCommandLinkButtonSizePixels(w, id, width, height);
    w.MoveControlPixels(id, x, y, width, height);
    return y + height + kGap;
}

} // namespace

void AddColorLinkSampleFamily(LMacWindow& w, int x, int y) {
    y = AddLink(w, kFirstLinkId, "新しい請求書を作成(&N)", "取引先と品目を選んで請求書を作ります",
                x, y);
    y = AddLink(w, kSecondLinkId, "保存した請求書を開く(&O)",
                "これまでに作った請求書の一覧から選びます", x, y);
    auto* view = new LCocoaPaintControlImpl(QRect(x, y, kSwatchWidth, kSwatchHeight), kSwatchId, &w,
                                            w.hWindow);
    // Init() below is given only the window and the ID, so the view has to be registered first.
    w.RegisterControl(view, kSwatchId);
    view->show();
    auto* picker = new LColorPickerControl;
    new PickerHolder(view, picker);
    picker->Init(w, kSwatchId);
    picker->color = LGuiColor(40, 90, 200);
}
