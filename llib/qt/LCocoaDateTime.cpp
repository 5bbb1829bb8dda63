#include "llib/qt/LCocoaDateTime.h"

#include "llib/gen/LClock.h"
#include "llib/qt/LCocoaTooltip.h"
#include "llib/qt/LMacWindow.h"

#include <QAction>
#include <QApplication>
#include <QCalendar>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

constexpr int kBubbleError = 2;
constexpr char16_t kFullWidthFirst = 0xFF01;
constexpr char16_t kFullWidthLast = 0xFF5E;
constexpr char16_t kFullWidthOffset = 0xFEE0;
// More than any date needs; a longer paste is refused with its beginning shown.
constexpr qsizetype kMostPastedChars = 40;

// Full-width digits and signs as their ASCII forms.
QChar Folded(QChar c) {
    const char16_t code = c.unicode();
    return code >= kFullWidthFirst && code <= kFullWidthLast
               ? QChar(char16_t(code - kFullWidthOffset))
               : c;
}

bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsSeparator(QChar c) {
    return c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.') ||
           c == QLatin1Char(' ');
}

// The date parts in the order the display format shows them.
void FieldOrder(const QString& format, LDatePart (&order)[3]) {
    struct Found {
        qsizetype at;
        LDatePart part;
    } found[] = {{format.indexOf(QLatin1Char('y')), LDatePart::kYear},
                 {format.indexOf(QLatin1Char('M')), LDatePart::kMonth},
                 {format.indexOf(QLatin1Char('d')), LDatePart::kDay}};
    std::sort(std::begin(found), std::end(found),
              [](const Found& a, const Found& b) { return a.at < b.at; });
    for (size_t i = 0; i < 3; ++i)
        order[i] = found[i].part;
}

// Watches the program's mouse presses after a refusal: any but the press whose focus change
// made the refusal means the user has clicked past its message.
class RefusalPressWatcher : public QObject {
public:
    static constexpr const char* kName = "refusalPressWatcher";

    explicit RefusalPressWatcher(QObject* picker)
        : QObject(picker), m_madeByPress(QGuiApplication::mouseButtons() != Qt::NoButton) {
        setObjectName(QLatin1String(kName));
        qApp->installEventFilter(this);
    }
    bool IsClickedPast() const { return m_clickedPast; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (m_clickedPast || (event->type() != QEvent::MouseButtonPress &&
                              event->type() != QEvent::MouseButtonDblClick))
            return false;
        // One press reaches the filter once for each widget it is offered to.
        const quint64 stamp = static_cast<QMouseEvent*>(event)->timestamp();
        if (m_madeByPress && (!m_causeSeen || stamp == m_cause)) {
            m_causeSeen = true;
            m_cause = stamp;
            return false;
        }
        m_clickedPast = true;
        return false;
    }

private:
    const bool m_madeByPress;
    bool m_causeSeen = false;
    quint64 m_cause = 0;
    bool m_clickedPast = false;
};

void ForgetRefusalPresses(QObject* picker) {
    delete picker->findChild<QObject*>(QLatin1String(RefusalPressWatcher::kName),
                                       Qt::FindDirectChildrenOnly);
}

} // namespace

LCocoaDateTimeImpl::LCocoaDateTimeImpl(const QRect& rect, LMacWindow* window, QWidget* parent)
    : QDateTimeEdit(parent), pWindow(window) {
    setGeometry(rect);
    setCalendarPopup(false);
    setCalendar(QCalendar(QCalendar::System::Gregorian));
    setLocale(QLocale::system());
    setTimeSpec(Qt::LocalTime);
    setDatePickerElements(kLDatePickerYearMonthDay);
    setDateTime(LClockGetTime());
    // Its refusal is one sentence without blanks, shown whole on one line.
    setProperty(kLTooltipSizedToText, true);
    // The middle button and the menu paste into the text field itself.
    lineEdit()->installEventFilter(this);
    QObject::connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (bDisableChangedCmd)
            return;
        m_refused.clear();
        LSendCommandWithKey(this, keyCmdDTPChanged, pWindow);
    });
}

void LCocoaDateTimeImpl::setDatePickerElements(unsigned elements) {
    if (!(elements & (kLDatePickerYearMonthDay | kLDatePickerHourMinuteSecond)))
        elements = kLDatePickerYearMonthDay;
    m_elements = elements;
    QLocale locale = QLocale::system();
    QString format;
    if (elements & kLDatePickerYearMonthDay) {
        format = locale.dateFormat(QLocale::ShortFormat);
        // Years are always shown whole.
        if (!format.contains(QLatin1String("yyyy")))
            format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    }
    if (elements & kLDatePickerHourMinuteSecond) {
        if (!format.isEmpty())
            format += QLatin1Char(' ');
        format += QStringLiteral("HH:mm:ss");
    }
    bDisableChangedCmd = true;
    setDisplayFormat(format);
    bDisableChangedCmd = false;
}

void LCocoaDateTimeImpl::setDateTime(time_t t) {
    cancelTyping();
    bDisableChangedCmd = true;
    QDateTimeEdit::setDateTime(
        QDateTime::fromSecsSinceEpoch(static_cast<qint64>(t), Qt::LocalTime));
    bDisableChangedCmd = false;
}

time_t LCocoaDateTimeImpl::getDateTime() const {
    return static_cast<time_t>(dateTime().toSecsSinceEpoch());
}

bool LCocoaDateTimeImpl::recallRefusal() {
    if (m_typing)
        takeTyped();
    const bool stands = !m_refused.isEmpty() && isRefusalStanding();
    ForgetRefusalPresses(this);
    if (!stands) {
        m_refused.clear();
        return false;
    }
    setFocus(Qt::OtherFocusReason);
    showRefusal();
    m_refused.clear();
    return true;
}

LDatePart LCocoaDateTimeImpl::partOf(Section section) const {
    return section == MonthSection ? LDatePart::kMonth
           : section == DaySection ? LDatePart::kDay
                                   : LDatePart::kYear;
}

bool LCocoaDateTimeImpl::type(const QString& text) {
    if (text.isEmpty() || !(m_elements & kLDatePickerYearMonthDay))
        return false;
    QString folded;
    for (QChar c : text) {
        c = Folded(c);
        // A separator alone moves on to the next part, as it always did.
        if (!IsDigit(c) && !(IsSeparator(c) && (m_typing || !folded.isEmpty())))
            return false;
        folded += c;
    }
    if (!m_typing) {
        const Section section = currentSection();
        if (section != YearSection && section != MonthSection && section != DaySection)
            return false;
        beginTyping(partOf(section));
    }
    m_typed += folded;
    showTyped();
    return true;
}

bool LCocoaDateTimeImpl::paste(const QString& text) {
    if (!(m_elements & kLDatePickerYearMonthDay))
        return false;
    QString folded;
    for (QChar c : text.simplified())
        folded += Folded(c);
    if (folded.size() > kMostPastedChars)
        folded.truncate(folded.at(kMostPastedChars - 1).isHighSurrogate() ? kMostPastedChars - 1
                                                                          : kMostPastedChars);
    if (folded.isEmpty())
        return true;
    if (!m_typing)
        beginTyping(partOf(currentSection()));
    m_typed += folded;
    showTyped();
    return true;
}

void LCocoaDateTimeImpl::beginTyping(LDatePart part) {
    m_typing = true;
    m_typed.clear();
    m_typedPart = part;
    m_refused.clear();
    if (pWindow)
        pWindow->BubbleTipHide();
}

// Until the user clicks past it (the press that made it aside), the refusal stands; its
// message may be gone already, hidden by that very press.
bool LCocoaDateTimeImpl::isRefusalStanding() const {
    auto* watcher = static_cast<RefusalPressWatcher*>(
        findChild<QObject*>(QLatin1String(RefusalPressWatcher::kName), Qt::FindDirectChildrenOnly));
    return watcher && !watcher->IsClickedPast();
}

void LCocoaDateTimeImpl::showTyped() {
    // The spin box is not told: it would read the text as its own format.
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(m_typed);
    lineEdit()->setCursorPosition(int(m_typed.size()));
}

void LCocoaDateTimeImpl::cancelTyping() {
    if (!m_typing)
        return;
    m_typing = false;
    m_typed.clear();
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(textFromDateTime(dateTime()));
    // The spin box keeps the day of the text it last saw for its next step or click;
    // setting the range again clears what it kept, so that nothing typed comes back.
    bDisableChangedCmd = true;
    setDateTimeRange(minimumDateTime(), maximumDateTime());
    bDisableChangedCmd = false;
}

bool LCocoaDateTimeImpl::takeTyped() {
    const QString typed = m_typed;
    const QDate shown = date();
    cancelTyping();
    LDatePart order[3];
    FieldOrder(displayFormat(), order);
    LCalendarDate read;
    if (LTypedDateRead(typed.toUtf8().constData(), order, m_typedPart,
                       {shown.year(), shown.month(), shown.day()}, read)) {
        const QDate wanted(read.year, read.month, read.day);
        if (wanted >= minimumDate() && wanted <= maximumDate()) {
            setDate(wanted);
            return true;
        }
    }
    m_refused = typed;
    ForgetRefusalPresses(this);
    new RefusalPressWatcher(this);
    showRefusal();
    return false;
}

void LCocoaDateTimeImpl::showRefusal() {
    if (!pWindow || !pWindow->IsWindowValid())
        return;
    char text[kLFixedBufferSize];
    snprintf(text, sizeof text, kLDatePickerNoSuchDate, m_refused.toUtf8().constData());
    pWindow->BubbleTipShow(pWindow->bubbleTip, m_tag, text, kBubbleError);
}

void LCocoaDateTimeImpl::keyPressEvent(QKeyEvent* event) {
    if (!isEnabled()) {
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Paste) &&
        paste(QGuiApplication::clipboard()->text(QClipboard::Clipboard))) {
        event->accept();
        return;
    }
    const bool plain =
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && type(event->text())) {
        event->accept();
        return;
    }
    if (m_typing) {
        switch (event->key()) {
        case Qt::Key_Backspace:
            m_typed.chop(1);
            showTyped();
            event->accept();
            return;
        case Qt::Key_Escape:
            cancelTyping();
            event->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A refused date does not go on to the dialog's default button.
            if (!takeTyped()) {
                event->accept();
                return;
            }
            break;
        default:
            takeTyped();
            break;
        }
    }
    QDateTimeEdit::keyPressEvent(event);
}

void LCocoaDateTimeImpl::keyReleaseEvent(QKeyEvent* event) {
    if (!isEnabled()) {
        event->accept();
        return;
    }
    QDateTimeEdit::keyReleaseEvent(event);
}

void LCocoaDateTimeImpl::inputMethodEvent(QInputMethodEvent* event) {
    if (isEnabled() && event->preeditString().isEmpty() && type(event->commitString())) {
        event->accept();
        return;
    }
    QDateTimeEdit::inputMethodEvent(event);
}

bool LCocoaDateTimeImpl::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        // The selection pasted with the middle button, where the system has one.
        auto* mouse = static_cast<QMouseEvent*>(event);
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (watched == lineEdit() && mouse->button() == Qt::MiddleButton && isEnabled() &&
            clipboard->supportsSelection() &&
            lineEdit()->rect().contains(mouse->position().toPoint()) &&
            paste(clipboard->text(QClipboard::Selection)))
            return true;
        break;
    }
    case QEvent::ChildAdded:
        // The field's menu is made anew each time, its items after this: its paste item is
        // set as it shows.
        if (QObject* child = static_cast<QChildEvent*>(event)->child();
            watched == lineEdit() && child->isWidgetType())
            child->installEventFilter(this);
        break;
    case QEvent::Show:
        if (watched == lineEdit())
            break;
        watched->removeEventFilter(this);
        if (auto* menu = qobject_cast<QMenu*>(watched)) {
            // The paste item is the one that pastes into the text field (connected by name
            // or by pointer, as the Qt version has it).
            for (QAction* action : menu->actions())
                if (QObject::disconnect(action, &QAction::triggered, lineEdit(),
                                        &QLineEdit::paste) ||
                    QObject::disconnect(action, SIGNAL(triggered()), lineEdit(), SLOT(paste())))
                    QObject::connect(action, &QAction::triggered, this, [this] {
                        paste(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
                    });
        }
        break;
    default:
        break;
    }
    return QDateTimeEdit::eventFilter(watched, event);
}

void LCocoaDateTimeImpl::mousePressEvent(QMouseEvent* event) {
    if (!isEnabled()) {
        event->accept();
        return;
    }
    if (m_typing)
        takeTyped();
    QDateTimeEdit::mousePressEvent(event);
}

void LCocoaDateTimeImpl::wheelEvent(QWheelEvent* event) {
    if (!isEnabled()) {
        event->accept();
        return;
    }
    if (m_typing)
        takeTyped();
    QDateTimeEdit::wheelEvent(event);
}

void LCocoaDateTimeImpl::focusOutEvent(QFocusEvent* event) {
    if (m_typing)
        takeTyped();
    QDateTimeEdit::focusOutEvent(event);
}

QValidator::State LCocoaDateTimeImpl::validate(QString& input, int& pos) const {
    if (m_typing)
        return QValidator::Intermediate;
    return QDateTimeEdit::validate(input, pos);
}

bool LCocoaDateTimeRecallRefusal(QWidget* window) {
    if (!window)
        return false;
    for (LCocoaDateTimeImpl* picker : window->findChildren<LCocoaDateTimeImpl*>())
        if (picker->recallRefusal())
            return true;
    return false;
}
