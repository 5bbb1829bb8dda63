// The control-creating operations of the window: each makes the control class of its
// family, gives it the id and the caption, applies the flags and adds it to the content.
#include "llib/qt/LMacWindow.h"

#include "llib/qt/LCocoaButton.h"
#include "llib/qt/LCocoaEditView.h"
#include "llib/qt/LCocoaPassiveControls.h"
#include "llib/qt/LCocoaTextField.h"
#include "llib/qt/LControlParking.h"
#include "llib/qt/LPaintControl.h"
#include "llib/qt/LScrollView.h"

#include <cmath>

namespace {

// The height of inputs, OK and Cancel, and both sides of the square Help button.
constexpr int kInputHeight = 21;
constexpr int kStaticParkWidth = 8;
constexpr int kEditSliderHeight = 25;
constexpr int kSpecialButtonWidth = 96;
constexpr char kCancelCaption[] = "キャンセル";

// Every edge on the nearest backing pixel.
QRect AlignedRect(double scale, int x, int y, int w, int h) {
    // Rounds in backing pixels, then cuts back to a whole coordinate. Whole scales leave the
    // values as they are; at 1.25, 5 becomes 6 pixels, or 4.8, and ends as 4.
    auto align = [scale](double v) { return static_cast<int>(std::lround(v * scale) / scale); };
    const int left = align(x), top = align(y);
    // The size comes from the two aligned edges, not from rounding w and h, so neighbours still
    // meet. At scale 1.25, x 1 and w 4 give left 0 and right 4; a neighbour starting at 5 also
    // begins at 4.
    return QRect(left, top, align(x + w) - left, align(y + h) - top);
}

// Halves round away from zero: 25 pixels at scale 2 are 12.5 and give 13.
int PixelsToView(int pixels, double scale) {
    return static_cast<int>(std::lround(pixels / scale));
}

// The last step of creation. The control must already have its final parent, because
// RegisterControl checks it. The explicit show() is needed because Qt leaves a child hidden when
// it is added to a parent already on screen.
template <class W>
W* Adopt(LMacWindow& window, W* control, int id) {
    window.RegisterControl(control, id);
    control->show();
    return control;
}

// Needs a content widget, which callers check first. The kind picks the button class here, for
// good; ButtonInit can later change the look within it. The id and caption are set before
// returning, and ButtonInit relies on both.
LCocoaButtonImpl* MakeButton(LMacWindow& window, LButtonKind kind, const QRect& rect, int id,
                             const char* text) {
    LCocoaButtonImpl* button = LCocoaButtonImpl::Create(kind, rect, &window, window.hWindow);
    button->setID(id);
    button->setText(text);
    Adopt(window, button->Button(), id);
    return button;
}

// The align field of the flag records (0 left, 1 centre, 2 right) on a text field.
void ApplyAlign(LTextFieldAdditions& field, int align) {
    // Any other value leaves the alignment the field was created with.
    if (align == 0)
        field.setTextAlignmentLeft();
    else if (align == 1)
        field.setTextAlignmentCenter();
    else if (align == 2)
        field.setTextAlignmentRight();
}

} // namespace

// 1.23 times the character height, rounded to nearest: a height of 16 gives 19.68, plus 0.5 is
// 20.18, cut to 20.
int LMacWindow::GetStandardControlHeightPixels() const {
    return static_cast<int>(1.23f * fCharHeightPixels + 0.5f);
}

// --- Buttons ---

void LMacWindow::ButtonInit(QWidget* view, const LButtonFlags& flags) {
    // Picks the type first, then the layout of caption and image. It reads the button's tag and
    // text, so both must be set before the call; a caption given later does not change the layout
    // chosen here.
    LCocoaButtonImpl* button = LCocoaButtonImpl::From(view);
    if (!button)
        return;
    // The Help id decides before the flags do: a toggle look asked for on that id has no effect.
    if (button->tag() == kCmHelp)
        button->setTypeHelpButton();
    else if (flags.toggleLook)
        button->setTypeCheckButton();
    else
        button->setTypeCoolButton();
    // Null when the button is not a tool button; the tool button styles below are then skipped and
    // the alignment calls still apply.
    auto* tool = dynamic_cast<QToolButton*>(view);
    // Styles 1 and 2 lay the button out for an image. Without a caption it shows the icon alone;
    // with one, captionAlign 2 puts the text below, and other values put it beside the icon,
    // left-aligned for 0.
    if (flags.imageStyle == 1 || flags.imageStyle == 2) {
        if (button->Button()->text().isEmpty()) {
            if (tool)
                tool->setToolButtonStyle(Qt::ToolButtonIconOnly);
        } else if (flags.captionAlign == 2) {
            button->setTextBelowImage();
        } else {
            if (flags.captionAlign == 0)
                button->setTextAlignmentLeft();
            if (tool)
                tool->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        }
    } else if (flags.captionAlign == 0) {
        // With no image style, captionAlign 0 sets the alignment and leaves the tool button style
        // untouched; other values make the button text only.
        button->setTextAlignmentLeft();
    } else if (tool) {
        tool->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
}

// The short forms end in the overload with id, text and flags, passing a null caption and default
// flags for what is left out.
QWidget* LMacWindow::AddButton(int id) {
    return AddButton(id, nullptr, LButtonFlags());
}

QWidget* LMacWindow::AddButton(int id, const char* text) {
    return AddButton(id, text, LButtonFlags());
}

QWidget* LMacWindow::AddButton(int id, const LButtonFlags& flags) {
    return AddButton(id, nullptr, flags);
}

QWidget* LMacWindow::AddButton(int id, const char* text, const LButtonFlags& flags) {
    if (!hWindow)
        return nullptr;
    // The button is made on the parking rectangle, as no position is given. MakeButton comes
    // before ButtonInit, which looks at the caption.
    QWidget* button =
        MakeButton(*this, LButtonKind::CoolButton, LParkingRect(), id, text)->Button();
    ButtonInit(button, flags);
    return button;
}

QWidget* LMacWindow::AddButton(int id, const char* text, const LButtonFlags& flags, int x, int y,
                               int w, int h) {
    if (!hWindow)
        return nullptr;
    // Qt draws a button's bezel inside its geometry: the rectangle is the button.
    QRect rect = AlignedRect(GetBackingScaleFactor(), x, y, w, h);
    QWidget* button = MakeButton(*this, LButtonKind::CoolButton, rect, id, text)->Button();
    ButtonInit(button, flags);
    return button;
}

// The same as AddButton, which already creates the cool button kind.
QWidget* LMacWindow::AddCoolButton(int id, const char* text, const LButtonFlags& flags, int x,
                                   int y, int w, int h) {
    return AddButton(id, text, flags, x, y, w, h);
}

// ButtonInit is not called, so the button keeps its push class and takes no layout flags.
QWidget* LMacWindow::AddPushButton(int id, const char* text, int x, int y, int w, int h) {
    if (!hWindow)
        return nullptr;
    QRect rect = AlignedRect(GetBackingScaleFactor(), x, y, w, h);
    return MakeButton(*this, LButtonKind::Push, rect, id, text)->Button();
}

QWidget* LMacWindow::AddSpecialButton(int id, const char* text) {
    int width = static_cast<int>(kSpecialButtonWidth * GetBackingScaleFactor());
    return AddPushButton(id, text, 0, 0, width, GetStandardControlHeightPixels());
}

QWidget* LMacWindow::AddOk(int x, int y, int w, const char* text) {
    QWidget* button = AddPushButton(kCmOk, text, x, y, w, kInputHeight);
    // The style finds its button by id, so the button must be registered by now. It also sets up
    // the watcher that turns an unclaimed Return into a click on this button.
    _SetButtonStyleOk(kCmOk);
    return button;
}

QWidget* LMacWindow::AddCancel(int x, int y, int w) {
    QWidget* button = AddPushButton(kCmCancel, kCancelCaption, x, y, w, kInputHeight);
    _SetButtonStyleCancel(kCmCancel);
    return button;
}

// The id alone gives the help look, through ButtonInit.
QWidget* LMacWindow::AddHelp(int x, int y) {
    return AddButton(kCmHelp, "", LButtonFlags(), x, y, kInputHeight, kInputHeight);
}

void LMacWindow::AddOkCancel(const char* text) {
    // Push buttons from the start: a Qt button cannot change its class afterwards.
    AddPushButton(kCmOk, text, kLParkingX, kLParkingY, kLParkingWidth, kLParkingHeight);
    _SetButtonStyleOk(kCmOk);
    // The OK and Cancel buttons share one parking place, so they overlap until they are moved.
    AddPushButton(kCmCancel, kCancelCaption, kLParkingX, kLParkingY, kLParkingWidth,
                  kLParkingHeight);
    _SetButtonStyleCancel(kCmCancel);
}

void LMacWindow::AddOkCancelHelp() {
    AddOkCancel("OK");
    AddButton(kCmHelp);
}

// Bypasses MakeButton and ButtonInit, so the icon-only style is set here and no caption is given.
QWidget* LMacWindow::AddCoolButtonBitmapOnly(int id) {
    if (!hWindow)
        return nullptr;
    LCocoaButtonImpl* button = LCocoaButtonImpl::coolButtonWithID(id, this, hWindow);
    if (auto* tool = dynamic_cast<QToolButton*>(button->Button()))
        tool->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return Adopt(*this, button->Button(), id);
}

// Takes the OK id. Lookup by id gives the first alive widget, so if the window already has an OK
// button, that one keeps answering for the id.
QWidget* LMacWindow::AddCoolButtonOkTextOnlyDropDown() {
    if (!hWindow)
        return nullptr;
    auto* button = LCocoaButtonDropDownImpl::coolButtonDropDownWithID(kCmOk, this, hWindow);
    button->setText("OK");
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return Adopt(*this, button, kCmOk);
}

QWidget* LMacWindow::AddCheckBox(int id, const char* text) {
    return AddCheckBox(id, text, kLParkingX, kLParkingY, kLParkingWidth, kLParkingHeight);
}

// The rectangle is used as given, without the edge alignment that AddPushButton applies.
QWidget* LMacWindow::AddCheckBox(int id, const char* text, int x, int y, int w, int h) {
    if (!hWindow)
        return nullptr;
    return MakeButton(*this, LButtonKind::CheckBox, QRect(x, y, w, h), id, text)->Button();
}

QWidget* LMacWindow::AddRadioButton(int id, const char* text, int x, int y, int w, int h) {
    // The button goes into the current group, which is therefore its parent in place of the
    // content. Adopt can register it only if that group is marked composite and lies directly in
    // the content.
    LCocoaRadioButtonGroupImpl* group = LCocoaRadioButtonGroupImpl::CurrentGroup(*this, true);
    if (!group)
        return nullptr;
    // The group covers the content from its origin: content coordinates hold inside it.
    LCocoaButtonImpl* button =
        LCocoaButtonImpl::radioButtonWithID(id, QRect(x, y, w, h), this, text, group);
    return Adopt(*this, button->Button(), id);
}

// Closes the current group and opens a new one at once, so radio buttons added from here on are
// exclusive among themselves and leave the earlier ones alone.
void LMacWindow::AddRadioButtonGroup() {
    LCocoaRadioButtonGroupImpl::EndCurrentGroup(*this);
    LCocoaRadioButtonGroupImpl::CurrentGroup(*this, true);
}

QWidget* LMacWindow::AddDisclosureTriangle(int id) {
    if (!hWindow)
        return nullptr;
    return MakeButton(*this, LButtonKind::DisclosureTriangle, LParkingRect(), id, nullptr)
        ->Button();
}

// --- Static texts, inputs and edits ---

QWidget* LMacWindow::AddStatic(int id, const char* text) {
    if (!hWindow)
        return nullptr;
    QRect rect = LParkingRect(kStaticParkWidth, GetStandardControlHeightPixels());
    auto* label = new LCocoaTextStaticImpl(rect, this, hWindow);
    label->setID(id);
    label->setText(text);
    return Adopt(*this, label, id);
}

QWidget* LMacWindow::AddStatic(int id, const char* text, const LStaticFlags& flags) {
    // The cast holds because AddStatic creates exactly this class; a null result stays null and is
    // returned as it is.
    auto* label = static_cast<LCocoaTextStaticImpl*>(AddStatic(id, text));
    if (label) {
        ApplyAlign(*label, flags.align);
        label->setTextVertAlignment(flags.vAlign);
    }
    return label;
}

QWidget* LMacWindow::AddStatic(int id, const char* text, const LStaticFlags& flags, int x, int y,
                               int w, int h) {
    if (!hWindow)
        return nullptr;
    QRect rect = AlignedRect(GetBackingScaleFactor(), x, y, w, h);
    auto* label = new LCocoaTextStaticImpl(rect, this, hWindow);
    label->setID(id);
    label->setText(text);
    ApplyAlign(*label, flags.align);
    return Adopt(*this, label, id);
}

QWidget* LMacWindow::AddInput(int id, const LInputFlags& flags) {
    return AddInput(id, flags, kLParkingX, kLParkingY, kLParkingWidth);
}

QWidget* LMacWindow::AddInput(int id, const LInputFlags& flags, int x, int y, int w) {
    if (!hWindow)
        return nullptr;
    QRect rect = AlignedRect(GetBackingScaleFactor(), x, y, w, kInputHeight);
    LCocoaLineEditBase* input = nullptr;
    // Password entry is a class of its own, so it must be decided at creation. Both classes share
    // the base through which the id, flags and alignment are set below.
    if (flags.password)
        input = new LCocoaTextInputPasswdImpl(rect, this, hWindow);
    else
        input = new LCocoaTextInputImpl(rect, this, hWindow);
    input->setID(id);
    if (flags.readOnly) {
        input->setReadOnly();
        input->setReadOnlyFlag(true);
    }
    if (flags.digitsOnly)
        input->setNumberOnly();
    ApplyAlign(*input, flags.align);
    return Adopt(*this, input, id);
}

QWidget* LMacWindow::AddEdit(int id, const LEditFlags& flags) {
    return AddEdit(id, flags, kLParkingX, kLParkingY, kLParkingWidth, kLParkingHeight);
}

// Builds two widgets: a scroll view, which is placed and registered under the id, and the text
// view inside it. GetControl therefore gives the scroll view, and ControlGetRealControlHandle
// unwraps it.
QWidget* LMacWindow::AddEdit(int id, const LEditFlags& flags, int x, int y, int w, int h) {
    if (!hWindow)
        return nullptr;
    auto* scroll = new LCustomCocoaScrollView(hWindow, id);
    scroll->setGeometry(AlignedRect(GetBackingScaleFactor(), x, y, w, h));
    // The edit view scrolls itself by its flags; the scroll view only carries it.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    // A copy, as the caller's flags are const. It must be settled before the text view is built,
    // because the constructor takes the flags.
    LEditFlags editFlags = flags;
    if (flags.bSingleLine)
        editFlags.bHScroll = editFlags.bVScroll = false;
    // The viewport size follows from the geometry, so the scroll view has to be placed before this
    // line.
    QRect frame(QPoint(0, 0), scroll->maximumViewportSize());
    auto* edit = new LCocoaEditViewImpl(frame, this, editFlags, scroll);
    // The box decides the size: a text view's scroll bars ask for about 70 px, which cut the
    // bottom of a lower box.
    edit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    edit->setID(id);
    if (flags.bSingleLine) {
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    scroll->SetSubView(edit);
    // Focus is requested on the registered scroll view; without the proxy the text view would not
    // receive the keyboard.
    scroll->setFocusProxy(edit);
    return Adopt(*this, scroll, id);
}

// --- Boxes, lines and images ---

QWidget* LMacWindow::AddGroup(int id, const char* title, int x, int y, int w, int h) {
    if (!hWindow)
        return nullptr;
    QRect rect = AlignedRect(GetBackingScaleFactor(), x, y, w, h);
    auto* box = new LCocoaGroupImpl(rect, title, hWindow);
    box->setTag(id);
    Adopt(*this, box, id);
    // The box is a sibling of the controls it frames, not their parent. Sent to the back, it does
    // not cover those added before it.
    box->lower();
    // Radio buttons added after the box start a new group and do not clear a choice made outside
    // it.
    AddRadioButtonGroup();
    return box;
}

QWidget* LMacWindow::AddGroup(int id, const char* title, const LGroupBoxFlags&, int x, int y, int w,
                              int h) {
    return AddGroup(id, title, x, y, w, h);
}

QWidget* LMacWindow::AddHLine(int id) {
    if (!hWindow)
        return nullptr;
    auto* line = new LCocoaSeparatorImpl(LParkingRect(), hWindow);
    line->setTag(id);
    return Adopt(*this, line, id);
}

QWidget* LMacWindow::AddHLine(int id, int x, int y, int w) {
    if (!hWindow)
        return nullptr;
    auto* line = new LCocoaSeparatorImpl(AlignedRect(GetBackingScaleFactor(), x, y, w, 1), hWindow);
    line->setTag(id);
    return Adopt(*this, line, id);
}

QWidget* LMacWindow::AddIcon(int id) {
    // Here -1 stands for no image: the overload below loads a resource only for ids above 0, so
    // the view stays empty until an image is set.
    return AddIcon(id, -1, kLParkingX, kLParkingY, kLParkingWidth, kLParkingHeight);
}

QWidget* LMacWindow::AddIcon(int id, int x, int y, int w, int h) {
    return dynamic_cast<LCocoaImageControlImpl*>(AddIcon(id, -1, x, y, w, h));
}

QWidget* LMacWindow::AddIcon(int id, int icon, int x, int y, int w, int h) {
    QWidget* view = AddBitmap(id, x, y, w, h);
    if (auto* image = dynamic_cast<LCocoaImageControlImpl*>(view); image && icon > 0)
        image->setImageWithResourceID(icon);
    return view;
}

// Takes its position and size in backing pixels, unlike the aligned rectangles of the other
// controls. At scale 2, x 20 and w 32 become 10 and 16.
QWidget* LMacWindow::AddBitmap(int id, int x, int y, int w, int h) {
    if (!hWindow)
        return nullptr;
    // The toolbar height is in pixels too, so it comes off before the division: at scale 2, y 100
    // under a 40-pixel toolbar gives 60, then 30.
    if (IsRealWindow())
        y -= GetToolbarHeightPixels(hWindow);
    const double scale = GetBackingScaleFactor();
    QRect rect(PixelsToView(x, scale), PixelsToView(y, scale), PixelsToView(w, scale),
               PixelsToView(h, scale));
    auto* image = new LCocoaImageControlImpl(rect, hWindow);
    return Adopt(*this, image, id);
}

// --- Painted controls ---

QWidget* LMacWindow::AddPaintControl(int id) {
    if (!hWindow)
        return nullptr;
    // Starts with an empty rectangle: nothing can be seen until the control gets a geometry.
    return Adopt(*this, new LCocoaPaintControlImpl(QRect(), id, this, hWindow), id);
}

QWidget* LMacWindow::AddPaintControl(int id, const LPaintControlFlags& flags) {
    return AddPaintControl(id, 0, 0, 0, 0, flags);
}

QWidget* LMacWindow::AddPaintControl(int id, int x, int y, int w, int h,
                                     const LPaintControlFlags& flags) {
    if (!hWindow)
        return nullptr;
    const QRect rect(x, y, w, h);
    LCocoaPaintControlImpl* paint = nullptr;
    QWidget* outer = nullptr;
    // One scrolling direction is enough to wrap the painted view in a scroll view. The scroll view
    // then becomes the control: it takes the rectangle and the id, and is what the caller gets
    // back.
    if (flags.hScroll || flags.vScroll) {
        auto* scroll = new LCustomCocoaScrollView(hWindow, id);
        scroll->setGeometry(rect);
        scroll->setHorizontalScrollBarPolicy(flags.hScroll ? Qt::ScrollBarAsNeeded
                                                           : Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(flags.vScroll ? Qt::ScrollBarAsNeeded
                                                         : Qt::ScrollBarAlwaysOff);
        // The inner view gets -1 so that the id belongs to the scroll view alone. Its first size
        // is the viewport's, which depends on the geometry set above.
        paint = new LCocoaPaintControlImpl(QRect(QPoint(0, 0), scroll->maximumViewportSize()), -1,
                                           this, scroll);
        scroll->SetSubView(paint);
        outer = scroll;
    } else {
        paint = new LCocoaPaintControlImpl(rect, id, this, hWindow);
        outer = paint;
    }
    // Set on the painted view, not on the scroll view around it.
    if (flags.mouseTransparent)
        paint->setIgnoresMouseEvents(true);
    return Adopt(*this, outer, id);
}

// A paint control of fixed height; the caller chooses only the position and the width.
QWidget* LMacWindow::AddEditSlider(int id, int x, int y, int w) {
    return AddPaintControl(id, x, y, w, kEditSliderHeight, LPaintControlFlags());
}
