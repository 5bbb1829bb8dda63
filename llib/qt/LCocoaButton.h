#pragma once
// Buttons: one interface over the Qt button of each kind. A click reports to the window:
// a button without a down command sends its up command (set to its id by setID) once per
// completed click and nothing for a release outside; with a down command it sends that at
// the press and the up command at the release wherever it happens. When the id differs
// from both commands the id is sent too, after the up command. A disabled button sends
// nothing. Program-set states send nothing.

#include "llib/qt/LMacWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

class QAbstractButton;

// The platform button types and bezel styles the kinds are made of.
enum LButtonType : unsigned long {
    kLButtonTypeMomentaryLight = 0,
    kLButtonTypePushOnPushOff = 1,
    kLButtonTypeSwitch = 3,
    kLButtonTypeRadio = 4,
    kLButtonTypeOnOff = 6,
    kLButtonTypeMomentaryPushIn = 7,
};
enum LBezelStyle : unsigned long {
    kLBezelNone = 0,
    kLBezelPush = 1,
    kLBezelSquare = 2,
    kLBezelDisclosure = 5,
    kLBezelHelp = 9,
};

enum class LButtonKind {
    Push,
    CheckBox,
    CheckButton,
    CoolButton,
    RadioButton,
    HelpButton,
    DisclosureTriangle,
};

class LCocoaRadioButtonGroupImpl;

class LCocoaButtonImpl {
public:
    virtual ~LCocoaButtonImpl() = default;
    // A button of that kind at rect in parent; its title is empty.
    static LCocoaButtonImpl* Create(LButtonKind kind, const QRect& rect, LMacWindow* window,
                                    QWidget* parent);
    // Outside the visible area (x 0, y -300, 500 x 30) until the layout moves it.
    static LCocoaButtonImpl* coolButtonWithID(int id, LMacWindow* window, QWidget* parent);
    static LCocoaButtonImpl* checkButtonWithID(int id, LMacWindow* window, QWidget* parent);
    static LCocoaButtonImpl* radioButtonWithID(int id, const QRect& rect, LMacWindow* window,
                                               const char* text, LCocoaRadioButtonGroupImpl* group);
    static LCocoaButtonImpl* From(QWidget* widget);

    virtual QAbstractButton* Button() = 0;
    const QAbstractButton* Button() const { return const_cast<LCocoaButtonImpl*>(this)->Button(); }

    // The id becomes the tag and the up command.
    void setID(int id);
    int tag() const { return m_tag; }
    // -1 is ignored while no down command is stored.
    void setCommandUp(int command);
    virtual void setCommandDown(int command);
    int commandUp() const;
    int commandDown() const;
    void sendCommandUp();
    void sendCommandDown();

    // "&" is shown as itself.
    void setText(const char* text);
    // Cut to 259 bytes at a whole character.
    void getText(char* buffer) const;
    void setTextColor(const QColor& color);
    void setTextAlignmentLeft();
    void setTextBelowImage();
    void setTextLeftOfImage();
    void setImageWithResourceID(int id);
    void setImageWithResourceName(const char* name);
    void setImage(const QImage& image);

    void setButtonTypeInt(unsigned long type) { m_buttonType = type; }
    unsigned long buttonType() const { return m_buttonType; }
    unsigned long bezelStyle() const { return m_bezelStyle; }
    void setTypePushButton();
    void setTypeCheckBox();
    void setTypeCheckButton();
    void setTypeCoolButton();
    void setTypeRadioButton();
    void setTypeHelpButton();
    void setTypeDisclosureTriangle();
    bool isTypePushButton() const;
    bool isTypeCheckBox() const;
    bool isTypeCheckButton() const;
    bool isTypeCoolButton() const;
    bool isTypeRadioButton() const;
    bool isTypeHelpButton() const;
    bool isTypeDisclosureTriangle() const;

    // Checks, radios and disclosure triangles: 0 off, 1 on.
    void setState(int state);
    int state() const;
    // A check button's title is blue while it is on.
    void updateCheckTypeTextColor();
    // The stored down flag (Qt's own isDown is the pressed look): true only for check
    // buttons.
    bool isDownFlag() const { return m_bDown && isTypeCheckButton(); }
    void setDownFlag(bool down) { m_bDown = down; }

    LCocoaRadioButtonGroupImpl* radioButtonGroup() const { return m_pRadioButtonGroup; }
    void setRadioButtonGroup(LCocoaRadioButtonGroupImpl* group) { m_pRadioButtonGroup = group; }

    LMacWindow* pWindow = nullptr;

protected:
    // Connects the button's user signals; the concrete classes call it once made.
    void Bind(LMacWindow* window);
    virtual void ApplyKind() {}

private:
    int m_tag = 0;
    bool m_bDown = false;
    unsigned long m_buttonType = kLButtonTypeMomentaryLight;
    unsigned long m_bezelStyle = kLBezelNone;
    LCocoaRadioButtonGroupImpl* m_pRadioButtonGroup = nullptr;
};

class LCocoaPushButtonImpl : public QPushButton, public LCocoaButtonImpl {
public:
    LCocoaPushButtonImpl(const QRect& rect, LMacWindow* window, QWidget* parent);
    QAbstractButton* Button() override { return this; }
    using LCocoaButtonImpl::setText;
};

class LCocoaCheckBoxImpl : public QCheckBox, public LCocoaButtonImpl {
public:
    LCocoaCheckBoxImpl(const QRect& rect, LMacWindow* window, QWidget* parent);
    QAbstractButton* Button() override { return this; }
    using LCocoaButtonImpl::setText;
};

class LCocoaRadioButtonImpl : public QRadioButton, public LCocoaButtonImpl {
public:
    LCocoaRadioButtonImpl(const QRect& rect, LMacWindow* window, QWidget* parent);
    QAbstractButton* Button() override { return this; }
    using LCocoaButtonImpl::setText;
};

// Check, cool, help and disclosure buttons.
class LCocoaToolButtonImpl : public QToolButton, public LCocoaButtonImpl {
public:
    LCocoaToolButtonImpl(const QRect& rect, LMacWindow* window, QWidget* parent);
    QAbstractButton* Button() override { return this; }
    using LCocoaButtonImpl::setText;

protected:
    void ApplyKind() override;
};

// A cool button split in two: the main area acts as a button, the 20-pixel zone on the
// right sends the drop-down command at the press and waits for it to return.
class LCocoaButtonDropDownImpl : public LCocoaToolButtonImpl {
public:
    LCocoaButtonDropDownImpl(const QRect& rect, LMacWindow* window, QWidget* parent);
    static LCocoaButtonDropDownImpl* coolButtonDropDownWithID(int id, LMacWindow* window,
                                                              QWidget* parent);
    // Also stores -1 as the down command, so that the main area acts at the release.
    void setDropDownCommand(int command);
    int dropDownCommand() const { return iDropDownCommand; }
    // Sets the drop-down command instead.
    void setCommandDown(int command) override { setDropDownCommand(command); }
    bool IsArrowClicked() const { return bArrowClicked; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int iDropDownCommand = -1;
    bool bArrowClicked = false;
};

// An invisible view over the window's content holding one exclusive set of radio buttons.
// It takes the mouse only where its buttons are.
class LCocoaRadioButtonGroupImpl : public QWidget {
public:
    explicit LCocoaRadioButtonGroupImpl(QWidget* content);
    QButtonGroup* Group() { return &m_group; }
    // The current group of a window's content (made when missing and create is set), and
    // the end of it: the next radio button starts a new group.
    static LCocoaRadioButtonGroupImpl* CurrentGroup(LMacWindow& window, bool create);
    static void EndCurrentGroup(LMacWindow& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    void UpdateMask();

    QButtonGroup m_group;
};

// The mix-in of windows that own cool buttons: configures them by id.
class LCoolButtonContainer {
public:
    LCoolButtonContainer() = default;
    ~LCoolButtonContainer() { m_pWindow = nullptr; }
    void CoolButtonContainerInit(LMacWindow& window) { m_pWindow = &window; }
    // Shows the border only while the mouse is inside; the third flag has no effect.
    void CoolButtonInit(int id, bool borderOnlyWhileMouseInside, bool);
    void CoolButtonInitDropDown(int id, int dropDownCommand, bool borderOnlyWhileMouseInside);

private:
    LMacWindow* m_pWindow = nullptr;
};
