// The window's operations on tabs, up-downs, date-time pickers, track bars, progress bars
// and hyperlinks, addressed by control id.
#include "llib/qt/LMacWindow.h"

#include "llib/gen/LClock.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LString.h"
#include "llib/graphics/LGuiColor.h"
#include "llib/qt/LCocoaDateTime.h"
#include "llib/qt/LCocoaHyperLink.h"
#include "llib/qt/LCocoaInputUpDown.h"
#include "llib/qt/LCocoaProgressBar.h"
#include "llib/qt/LCocoaTabView.h"
#include "llib/qt/LCocoaTextField.h"
#include "llib/qt/LCocoaTooltip.h"
#include "llib/qt/LCocoaTrackBar.h"
#include "llib/qt/LControlParking.h"
#include "llib/qt/LValueControlFlags.h"

#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace {

// Default sizes for controls created without a full rectangle. The date-time height serves both
// forms of AddDateTime, while the progress bar height is used only when a position is given.
constexpr int kUpDownParkingWidth = 13;
constexpr int kDateTimeHeight = 24;
constexpr int kTrackBarHeight = 20;
constexpr int kProgressBarHeight = 16;
constexpr int kHyperLinkParkingWidth = 8;

// Pixels to view units: Qt's logical pixels already lie on whole backing pixels.
int ToViewUnits(int pixels, double scale) {
    // Rounds to the nearest unit, halves away from zero: 21 pixels at scale 2 are 10.5 and become
    // 11.
    return static_cast<int>(std::lround(pixels / scale));
}

// Gives null for an unknown id and also for a control of another type, so an operation sent to the
// wrong kind of control finds nothing to act on.
template <class T>
T* ControlOf(const LMacWindow& window, int id) {
    return dynamic_cast<T*>(window.GetControl(id));
}

// The control, registered and shown; null (the control deleted) for a window without
// its content widget, so that no stray top-level widget appears.
template <class T>
T* Show(LMacWindow& window, T* control, int id) {
    // The deleted control must not be touched again, so callers go on only with the pointer
    // returned here.
    if (!window.RegisterControl(control, id)) {
        delete control;
        return nullptr;
    }
    // Qt keeps a child widget hidden if it is added to a parent that is already visible, so it has
    // to be shown explicitly.
    control->show();
    return control;
}

// While the program changes the tabs, the tab view sends nothing.
class QuietTabs {
public:
    // Remembers both command ids and puts -1 in their place until the end of the scope. The tab
    // view must outlive this object, and a command id set within the scope is overwritten when it
    // ends.
    explicit QuietTabs(LCocoaTabViewImpl* tabs)
        : m_pTabs(tabs), m_selecting(tabs->selectingCmd()), m_selected(tabs->selectedCmd()) {
        tabs->setSelectingCmd(-1);
        tabs->setSelectedCmd(-1);
    }
    // Puts back what was found, not a fixed value, so an inner scope leaves the tabs quiet for an
    // outer one.
    ~QuietTabs() {
        m_pTabs->setSelectingCmd(m_selecting);
        m_pTabs->setSelectedCmd(m_selected);
    }
    // A copy would restore the ids a second time, possibly after they had been changed.
    QuietTabs(const QuietTabs&) = delete;
    QuietTabs& operator=(const QuietTabs&) = delete;

private:
    LCocoaTabViewImpl* m_pTabs;
    int m_selecting;
    int m_selected;
};

} // namespace

// --- Tabs ---

void LMacWindow::AddTabControl(int id) {
    // The forms without a position place the control at the parking coordinates until the layout
    // moves it.
    AddTabControl(id, kLParkingX, kLParkingY, kLParkingWidth, kLParkingHeight);
}

void LMacWindow::AddTabControl(int id, int x, int y, int w, int h) {
    AddTabControl(id, x, y, w, h, LTabControlFlags{});
}

// The flags are accepted but have no effect on the tab view.
void LMacWindow::AddTabControl(int id, int x, int y, int w, int h, const LTabControlFlags&) {
    Show(*this, new LCocoaTabViewImpl(QRect(x, y, w, h), id, this, hWindow), id);
}

// The list must end with a null pointer, which stops the loop. Each title goes in at its own
// index: {"A", "B", nullptr} puts A at 0 and B at 1.
void LMacWindow::TABInit(int id, const char* const* titles) {
    auto* tabs = ControlOf<LCocoaTabViewImpl>(*this, id);
    if (!tabs || !titles)
        return;
    for (int index = 0; titles[index]; ++index)
        tabs->insertTab(titles[index], index);
}

void LMacWindow::TABInsertTab(int id, const char* title, int index) {
    if (auto* tabs = ControlOf<LCocoaTabViewImpl>(*this, id))
        tabs->insertTab(title, index);
}

// An index outside 0 to count - 1 is ignored. Removing a tab can move the selection, hence the
// quiet scope.
void LMacWindow::TABRemoveTab(int id, int index) {
    auto* tabs = ControlOf<LCocoaTabViewImpl>(*this, id);
    if (!tabs || index < 0 || index >= tabs->count())
        return;
    QuietTabs quiet(tabs);
    tabs->removeTab(index);
}

void LMacWindow::TABClear(int id) {
    auto* tabs = ControlOf<LCocoaTabViewImpl>(*this, id);
    if (!tabs)
        return;
    QuietTabs quiet(tabs);
    // Removing from the front needs no index bookkeeping, since the remaining tabs move down and
    // there is a tab 0 until the count reaches zero.
    while (tabs->count() > 0)
        tabs->removeTab(0);
}

int LMacWindow::TABGetCount(int id) const {
    auto* tabs = ControlOf<LCocoaTabViewImpl>(*this, id);
    return tabs ? tabs->count() : 0;
}

// Selects for the program, so neither the selecting nor the selected command goes out.
void LMacWindow::TABSetCurSel(int id, int index) {
    auto* tabs = ControlOf<LCocoaTabViewImpl>(*this, id);
    if (!tabs)
        return;
    QuietTabs quiet(tabs);
    tabs->selectTab(index);
}

// Returns 0 when there is no such control, which is also the index of the first tab; TABGetCount
// tells the two apart.
int LMacWindow::TABGetCurSel(int id) const {
    auto* tabs = ControlOf<LCocoaTabViewImpl>(*this, id);
    return tabs ? tabs->getCurrentTab() : 0;
}

void LMacWindow::TABGetText(int id, int index, char* buf) const {
    if (!buf)
        return;
    // Emptied first, so the caller gets a valid empty string when the control does not exist.
    buf[0] = '\0';
    if (auto* tabs = ControlOf<LCocoaTabViewImpl>(*this, id))
        tabs->getTabLabel(index, buf);
}

int LMacWindow::TABGetTabHeight(int id, int) const {
    auto* tabs = ControlOf<LCocoaTabViewImpl>(*this, id);
    // The view reports its height in view units and callers want pixels. The fraction is dropped:
    // 21 units at scale 1.5 are 31.5 and give 31.
    return tabs ? static_cast<int>(tabs->getTabHeight() * GetBackingScaleFactor()) : 0;
}

// Sets only the command sent after a change; the one sent while selecting keeps its value.
// QuietTabs suspends both.
void LMacWindow::HandleTABSelChange(int id, int cmd) {
    if (auto* tabs = ControlOf<LCocoaTabViewImpl>(*this, id))
        tabs->setSelectedCmd(cmd);
}

// --- Up-down controls ---

void LMacWindow::AddInputUpDownReadOnly(int id, bool readOnly) {
    AddInputUpDownReadOnly(id, readOnly, kLParkingX, kLParkingY, kUpDownParkingWidth);
}

// Creates one control under two ids: the whole under id and its text field under id + 1. Callers
// must therefore leave id + 1 free.
void LMacWindow::AddInputUpDownReadOnly(int id, bool readOnly, int x, int y, int w) {
    // The height follows the font: a character height of 16 pixels gives 20.64, rounded to 21, and
    // ToViewUnits turns that into 11 at scale 2.
    int heightPixels = static_cast<int>(1.29f * fCharHeightPixels + 0.5f);
    auto* updown = new LCocoaInputUpDownImpl(
        QRect(x, y, w, ToViewUnits(heightPixels, GetBackingScaleFactor())), this, hWindow);
    updown->setID(id);
    if (readOnly)
        updown->setReadOnly(true);
    MarkComposite(updown);
    // On failure Show has already deleted the control, so its text field must not be reached for
    // below.
    if (!Show(*this, updown, id))
        return;
    RegisterControl(updown->textField(), id + 1);
    // Typing in the field and the stepper both speak for the control.
    LSetCommandId(updown->textField(), keyCmdTextChanged, id);
}

// The limits set here are the ones UDGetInt applies when it reads the value.
void LMacWindow::UDInit(int id, int min, int max, int step) {
    if (auto* updown = ControlOf<LCocoaInputUpDownImpl>(*this, id)) {
        updown->setMin(min);
        updown->setMax(max);
        updown->setStep(step);
    }
}

void LMacWindow::UDSetInt(int id, int value) {
    auto* updown = ControlOf<LCocoaInputUpDownImpl>(*this, id);
    if (!updown)
        return;
    // The control's own setter announces the value; the program's value goes in quietly.
    LCocoaTextInputImpl* field = updown->textField();
    // Signals of the field stay blocked until this function returns. The call names QLineEdit's
    // own setText to go past the control's version, and the stepper is then set separately so that
    // both parts hold the same number.
    QSignalBlocker blocker(field);
    field->QLineEdit::setText(QString::number(value));
    updown->stepper()->setDoubleValue(value);
}

int LMacWindow::UDGetInt(int id) const {
    auto* updown = ControlOf<LCocoaInputUpDownImpl>(*this, id);
    if (!updown)
        return 0;
    double value = updown->value();
    double min = updown->min();
    // Limits the value to the range and drops any fraction. With limits 0 and 10, 12 gives 10, -3
    // gives 0 and 7.9 gives 7. The comparison is written so that a value that is not a number also
    // ends up as the minimum.
    return static_cast<int>(value > min ? std::min(value, updown->max()) : min);
}

void LMacWindow::UDEnable(int id, bool on) {
    EnableControl(ControlOf<LCocoaInputUpDownImpl>(*this, id), on);
}

// --- Date-time pickers ---

void LMacWindow::_AddDateTime(int id, const LDateTimeFlags& flags, int x, int y, int w, int h) {
    auto* picker = new LCocoaDateTimeImpl(QRect(x, y, w, h), this, hWindow);
    picker->setID(id);
    unsigned elements = (flags.ShowsDate() ? kLDatePickerYearMonthDay : 0) |
                        (flags.ShowsTime() ? kLDatePickerHourMinuteSecond : 0);
    picker->setDatePickerElements(elements);
    Show(*this, picker, id);
}

void LMacWindow::AddDateTime(int id, const LDateTimeFlags& flags) {
    _AddDateTime(id, flags, kLParkingX, kLParkingY, kLParkingWidth, kDateTimeHeight);
}

// The height is fixed and the last argument is ignored.
void LMacWindow::AddDateTime(int id, int x, int y, int w, const LDateTimeFlags& flags, int) {
    _AddDateTime(id, flags, x, y, w, kDateTimeHeight);
}

void LMacWindow::DTPInitDateOnly(int id) {
    if (auto* picker = ControlOf<LCocoaDateTimeImpl>(*this, id))
        picker->setDatePickerElements(kLDatePickerYearMonthDay);
}

// Limits the picker to year, month and day, then loads the current time from the clock.
void LMacWindow::DTPInitDateTimeLocal(int id) {
    DTPInitDateOnly(id);
    if (auto* picker = ControlOf<LCocoaDateTimeImpl>(*this, id))
        picker->setDateTime(LClockGetTime());
}

void LMacWindow::DTPSetDateTime(int id, const LDateTime& time) {
    if (auto* picker = ControlOf<LCocoaDateTimeImpl>(*this, id))
        picker->setDateTime(time.t);
}

// A missing picker gives an LDateTime built from 0, so callers get no separate sign of failure.
LDateTime LMacWindow::DTPGetDateTime(int id) const {
    auto* picker = ControlOf<LCocoaDateTimeImpl>(*this, id);
    return LDateTime(picker ? picker->getDateTime() : 0);
}

// Attaches the command to the picker itself, so the picker must exist before this is called.
// HandleHTBChange does the same for track bars.
void LMacWindow::HandleDTPChange(int id, int cmd) {
    if (auto* picker = ControlOf<LCocoaDateTimeImpl>(*this, id))
        LSetCommandId(picker, keyCmdDTPChanged, cmd);
}

// --- Track bars ---

void LMacWindow::AddHTrackBar(int id) {
    auto* bar =
        new LCocoaTrackBarImpl(LParkingRect(kLParkingWidth, kTrackBarHeight), this, hWindow);
    bar->setID(id);
    Show(*this, bar, id);
}

// Set the range before the position, so that the position is judged against the intended limits.
void LMacWindow::TBSetRange(int id, int min, int max) {
    if (auto* bar = ControlOf<LCocoaTrackBarImpl>(*this, id))
        bar->setRange(min, max);
}

void LMacWindow::TBSetPosition(int id, int pos) {
    if (auto* bar = ControlOf<LCocoaTrackBarImpl>(*this, id))
        bar->setPosition(pos);
}

// Returns 0 if there is no such track bar, which can also be a real position.
int LMacWindow::TBGetPosition(int id) const {
    auto* bar = ControlOf<LCocoaTrackBarImpl>(*this, id);
    return bar ? bar->position() : 0;
}

void LMacWindow::HandleHTBChange(int id, int cmd) {
    if (auto* bar = ControlOf<LCocoaTrackBarImpl>(*this, id))
        LSetCommandId(bar, keyCmdTrackBarChanged, cmd);
}

// --- Progress bars ---

namespace {

// Shared by both forms of AddProgressBar. The window's hWindow becomes the parent, and Show
// deletes the bar again if the window cannot register it.
void MakeProgressBar(LMacWindow& window, int id, const QRect& rect) {
    auto* bar = new LCocoaProgressBarImpl(rect, window.hWindow);
    bar->setTag(id);
    Show(window, bar, id);
}

} // namespace

void LMacWindow::AddProgressBar(int id) {
    MakeProgressBar(*this, id, LParkingRect(kLParkingWidth, kLParkingHeight));
}

void LMacWindow::AddProgressBar(int id, int x, int y, int w) {
    MakeProgressBar(*this, id, QRect(x, y, w, kProgressBarHeight));
}

// The fraction is a share of the bar's maximum, so 0.5 fills half of it. It is not limited here.
void LMacWindow::PBSetProgress(int id, double fraction) {
    if (auto* bar = ControlOf<LCocoaProgressBarImpl>(*this, id))
        bar->setDoubleValue(fraction * LCocoaProgressBarImpl::kMaxValue);
}

void LMacWindow::PBSetProgressIndeterminateOn(int id) {
    if (auto* bar = ControlOf<LCocoaProgressBarImpl>(*this, id))
        bar->enableIndeterminate(true);
}

void LMacWindow::PBSetProgressIndeterminateOff(int id) {
    if (auto* bar = ControlOf<LCocoaProgressBarImpl>(*this, id))
        bar->enableIndeterminate(false);
}

// --- Hyperlinks ---

namespace {

// Text and address are set before the link is shown. The result is null or an LCocoaHyperLinkImpl,
// which is what makes the static casts of the callers valid.
QWidget* MakeHyperLink(LMacWindow& window, int id, const QRect& rect, const char* text,
                       const char* url) {
    auto* link = new LCocoaHyperLinkImpl(rect, &window, window.hWindow);
    link->setID(id);
    link->setText(text);
    link->setURL(url);
    return Show(window, link, id);
}

QRect HyperLinkParking(const LMacWindow& window) {
    return LParkingRect(kHyperLinkParkingWidth, window.GetStandardControlHeightPixels());
}

} // namespace

// The link starts with a null address; HLInit supplies one later.
void LMacWindow::AddHyperLink(int id, const char* text) {
    MakeHyperLink(*this, id, HyperLinkParking(*this), text, nullptr);
}

void LMacWindow::AddHyperLink(int id, const char* text, const LHyperLinkFlags& flags) {
    if (auto* link = static_cast<LCocoaHyperLinkImpl*>(
            MakeHyperLink(*this, id, HyperLinkParking(*this), text, nullptr))) {
        link->setUnderLine(flags.underline);
        // Runs after the underline setting has changed, because MakeHyperLink had already set the
        // text under the old one.
        link->updateText();
    }
}

// This form takes its rectangle in pixels and converts each part on its own: at scale 2, x 101 and
// w 40 become 51 and 20.
QWidget* LMacWindow::AddHyperLink(int id, const char* text, const char* url, int x, int y, int w,
                                  int h) {
    double scale = GetBackingScaleFactor();
    return MakeHyperLink(*this, id,
                         QRect(ToViewUnits(x, scale), ToViewUnits(y, scale), ToViewUnits(w, scale),
                               ToViewUnits(h, scale)),
                         text, url);
}

QWidget* LMacWindow::AddHyperLinkWithStyle(int id, const char* text, const char* url, int style,
                                           int x, int y, int w, int h) {
    auto* link =
        static_cast<LCocoaHyperLinkImpl*>(MakeHyperLink(*this, id, QRect(x, y, w, h), text, url));
    if (!link)
        return nullptr;
    // Style 2 aligns right and 1 centres; every other number, 0 and negative ones included, aligns
    // left.
    if (style == 2)
        link->setTextAlignmentRight();
    else if (style == 1)
        link->setTextAlignmentCenter();
    else
        link->setTextAlignmentLeft();
    return link;
}

QWidget* LMacWindow::AddHyperLinkWithStyle(int id, const char* text, const char* url, int style,
                                           int x, int y, int w) {
    return AddHyperLinkWithStyle(id, text, url, style, x, y, w, GetStandardControlHeightPixels());
}

void LMacWindow::HLInit(int id, const char* url) {
    if (auto* link = ControlOf<LCocoaHyperLinkImpl>(*this, id))
        link->setURL(url);
}

// Same effect as HLInit: the new address replaces the old one and the text stays.
void LMacWindow::HLUpdateLink(int id, const char* url) {
    HLInit(id, url);
}

void LMacWindow::HLSetText(int id, const char* text) {
    if (auto* link = ControlOf<LCocoaHyperLinkImpl>(*this, id))
        link->setText(text);
}

void LMacWindow::HLSetTextColor(int id, LGuiColor color) {
    // Takes the three channels as 0 to 255 values; QColor makes the colour fully opaque when no
    // alpha is given.
    if (auto* link = ControlOf<LCocoaHyperLinkImpl>(*this, id))
        link->setColor(QColor(color.GetRed8(), color.GetGreen8(), color.GetBlue8()));
}
