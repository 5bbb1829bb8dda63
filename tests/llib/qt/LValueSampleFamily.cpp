/*
 * Builds a column of controls on the caller's window: each is added under a fixed id, and its
 * range, texts and value are then set through calls that take that id. The rows' offsets from y
 * are written out by hand, so a taller row means moving those below it.
 */
#include "LValueSampleFamily.h"

#include "llib/graphics/LGuiColor.h"
#include "llib/qt/LCocoaPullDownList.h"
#include "llib/qt/LDecimalInputControl.h"
#include "llib/qt/LFontListControl.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LValueControlFlags.h"

void AddValueSampleFamily(LMacWindow& w, int x, int y) {
    w.AddTabControl(kValueSampleTabs, x, y, 420, 90);
    const char* const tabs[] = {"請求書", "見積書", "納品書", nullptr};
    w.TABInit(kValueSampleTabs, tabs);
    w.TABSetCurSel(kValueSampleTabs, 1);

    w.AddInputUpDown(kValueSampleUpDown, LInputFlags{}, x, y + 100, 90);
    w.UDInit(kValueSampleUpDown, 1, 99, 1);
    w.UDSetInt(kValueSampleUpDown, 12);

    LDateTimeFlags withTime;
    withTime.bits = LDateTimeFlags::kShowTime | 2;
    w.AddDateTime(kValueSampleDateTime, x + 110, y + 100, 200, withTime, 0);

    w.AddHTrackBar(kValueSampleTrackBar);
    w.TBSetRange(kValueSampleTrackBar, 0, 100);
    w.TBSetPosition(kValueSampleTrackBar, 65);
    // AddHTrackBar takes no position, so the bar gets its place and size here.
    w.MoveControlPixels(kValueSampleTrackBar, x, y + 140, 420, 30);

    w.AddProgressBar(kValueSampleProgress, x, y + 180, 420);
    w.PBSetProgress(kValueSampleProgress, 0.4);

    w.AddHyperLinkWithStyle(kValueSampleLink, "サポートページを開く", "https://example.com/support",
                            0, x, y + 205, 420);
    w.HLSetTextColor(kValueSampleLink, LGuiColor(0, 102, 204));

    w.AddInputUpDown(kValueSampleDecimal, LInputFlags{}, x, y + 240, 120);
    LDecimalInputControl decimal;
    decimal.Init(w, kValueSampleDecimal);
    decimal.SetValue(w, 1.25);

    // Made directly instead of through an Add call, so the id and registration must be set here
    // before LFontListControl is given that id.
    auto* fonts = new LCocoaPullDownListImpl(QRect(x, y + 280, 260, 26), &w, w.hWindow);
    fonts->setID(kValueSampleFontList);
    w.RegisterControl(fonts, kValueSampleFontList);
    fonts->show();
    LFontListControl().Init(kValueSampleFontList, w);
    // The list was created without titles, so selecting one has to wait until after Init.
    fonts->selectWithTitle("IPAGothic");
}
