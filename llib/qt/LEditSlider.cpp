/*
 * Keeps a numeric field and a track bar showing one value and reports changes to the host window.
 * A change in either half arrives in Command, which updates the other half and sends controlId to
 * the parent. bUpdating is set around these updates, so that a command caused by the slider itself
 * is not taken for the user's. The range has to be known to both halves, because the bar only
 * holds whole positions from 0 to 100.
 */
#include "llib/qt/LEditSlider.h"

#include "llib/gen/LStringParser.h"
#include "llib/qt/LCocoaInputUpDown.h"
#include "llib/qt/LControlFlags.h"

#include <QWidget>

namespace {

constexpr int kTrackBarRange = 100;
constexpr size_t kFieldTextSize = 260;

int RoundPixels(double value) {
    return int(value + 0.5);
}

} // namespace

LEditSlider::LEditSlider() : LEmbeddedWindow(false, false, false) {}

LEditSlider::~LEditSlider() {
    Destroy();
}

void LEditSlider::Init(LWindow& parent, int id) {
    controlId = id;
    int x = 0, y = 0, width = 0, height = 0;
    QWidget* placeholder = parent.GetControl(id);
    if (placeholder) {
        parent.GetControlPixels(id, x, y, width, height);
        // The place was read just before, as it is gone with the control. Afterwards the pointer
        // is only tested, not followed.
        delete placeholder;
    }
    LEmbeddedWindow::Init(parent);
    if (placeholder && width != 0)
        MovePixels(x, y, width, height);
}

void LEditSlider::DestroyDialog() {
    PaintBackgroundInit(nullptr);
}

void LEditSlider::CmHelp() {
    SendParentCommand(kCmHelp);
}

// Leaves 5 pixels at the left, between the halves and at the right. With a width of 300 and
// characters 8 wide, the field takes 96 and the bar runs from 106 for 189 pixels, ending at 295.
void LEditSlider::LayoutControls(int, int, int width, int height) {
    const int fieldWidth = RoundPixels(12 * fCharWidthPixels);
    MoveControlPixels(kEditSliderUpDown, 5, 0, fieldWidth, RoundPixels(1.29 * fCharHeightPixels));
    MoveControlPixels(kEditSliderTrackBar, fieldWidth + 10, 0, width - 15 - fieldWidth, height);
}

// Destroy runs here as well as in the base, since virtual calls made from the base destructor no
// longer reach this class's overrides.
LEditSliderDouble::~LEditSliderDouble() {
    Destroy();
}

void LEditSliderDouble::InitDialog() {
    mode = kLBackgroundWindowColour;
    PaintBackgroundInit(this);
    bDirty = true;

    AddInputUpDown(kEditSliderUpDown, LInputFlags());
    decimalInput.Init(*this, kEditSliderUpDown);
    // Must follow decimalInput.Init: SetRange leaves the controls alone until the input is
    // initialised.
    SetRange(minimum, maximum);
    auto* updown = dynamic_cast<LCocoaInputUpDownImpl*>(GetControl(kEditSliderUpDown));
    // In decimal mode 0 places become 3 and other counts stand; otherwise there are none.
    const uint8_t places = bDecimalMode ? (decimalPlaces ? decimalPlaces : 3) : 0;
    decimalInput.decimals = places;
    if (updown)
        updown->setDecimalPlaces(places);
    decimalInput.HandleChange(*this, kEditSliderValueChanged);
    if (QWidget* field = GetControl(kEditSliderField))
        LSetCommandId(field, keyCmdTextFocusLost, kEditSliderFocusLost);

    AddHTrackBar(kEditSliderTrackBar);
    TBSetRange(kEditSliderTrackBar, 0, kTrackBarRange);
    HandleHTBChange(kEditSliderTrackBar, kEditSliderTrackBarChanged);
}

// The limits are stored even before the controls exist, and InitDialog applies them later. A step
// is 1/32 of the range: 0 to 8 gives 0.25.
void LEditSliderDouble::SetRange(double lowest, double highest) {
    minimum = lowest;
    maximum = highest;
    auto* updown = dynamic_cast<LCocoaInputUpDownImpl*>(GetControl(kEditSliderUpDown));
    if (!decimalInput.IsInitialised() || !updown)
        return;
    decimalInput.SetMinValue(minimum);
    decimalInput.SetMaxValue(maximum);
    decimalInput.step = (maximum - minimum) / 32;
    updown->setMin(minimum);
    updown->setMax(maximum);
    updown->setStep(decimalInput.step);
}

void LEditSliderDouble::Command(int id, int detail) {
    if (!bUpdating) {
        switch (id) {
        case kEditSliderTrackBarChanged:
            UpdateFromTrackbar();
            return;
        case kEditSliderValueChanged:
            UpdateFromUpDown();
            return;
        case kEditSliderFocusLost:
            EvEditFocusLost();
            return;
        default:
            break;
        }
    }
    LEditSlider::Command(id, detail);
}

// Fractions of a position are dropped: in a range of 0 to 8, the value 3 is 37.5 and shows as 37.
// An empty range gives 0 instead of dividing by zero.
void LEditSliderDouble::MoveTrackBar(double value) {
    const double span = maximum - minimum;
    const int position = span != 0 ? int((value - minimum) / span * kTrackBarRange) : 0;
    TBSetPosition(kEditSliderTrackBar, position);
}

void LEditSliderDouble::SetValueDoubleNoNotify(double value) {
    // The old state is restored rather than cleared, so a call made during another update does not
    // end that one's guard.
    const bool was = bUpdating;
    bUpdating = true;
    decimalInput.SetValue(*this, value);
    MoveTrackBar(value);
    bUpdating = was;
}

void LEditSliderDouble::SetValueDouble(double value) {
    SetValueDoubleNoNotify(value);
    SendParentCommand(controlId);
}

double LEditSliderDouble::GetValueDouble() {
    return decimalInput.GetValue(*this);
}

void LEditSliderDouble::UpdateFromTrackbar() {
    const double position = TBGetPosition(kEditSliderTrackBar);
    // Position 25 in a range of 0 to 8 gives 2.
    const double value = minimum + (maximum - minimum) * position / kTrackBarRange;
    const bool was = bUpdating;
    bUpdating = true;
    decimalInput.SetValue(*this, value);
    bUpdating = was;
    SendParentCommand(controlId);
}

void LEditSliderDouble::UpdateFromUpDown() {
    const double value = GetValueDouble();
    char text[kFieldTextSize];
    GetText(kEditSliderField, text, sizeof text);
    // The tip only informs: the bar still follows and the host is still told.
    if (!LParseIsDecimalNumber(text))
        BubbleTipShow(bubbleTip, kEditSliderField, kEditSliderNumbersOnly);
    const bool was = bUpdating;
    bUpdating = true;
    MoveTrackBar(value);
    bUpdating = was;
    SendParentCommand(controlId);
}

// Writes the value read back into the field, so that text outside the range gives way to the value
// in use. The bar and the host are not involved.
void LEditSliderDouble::EvEditFocusLost() {
    const double value = GetValueDouble();
    const bool was = bUpdating;
    bUpdating = true;
    decimalInput.SetValue(*this, value);
    bUpdating = was;
}
