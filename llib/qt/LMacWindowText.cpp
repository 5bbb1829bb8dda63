// The common text operations by id: texts, numbers, the changed flag, selection,
// placeholder texts, input filters and static-text colours. The program's own changes
// send no command: only what the user does reaches Command.
#include "llib/qt/LMacWindow.h"

#include "llib/gen/LStringFunctions.h"
#include "llib/graphics/LGuiBrush.h"
#include "llib/graphics/LGuiColor.h"
#include "llib/qt/LCocoaButton.h"
#include "llib/qt/LCocoaComboBox.h"
#include "llib/qt/LCocoaEditView.h"
#include "llib/qt/LCocoaTextField.h"
#include "llib/qt/LInputFormatters.h"
#include "llib/qt/LQtText.h"
#include "llib/qt/LScrollView.h"

#include <QSignalBlocker>
#include <QTextCursor>

#include <algorithm>
#include <cstdio>

namespace {

// A multi-line edit never gives more than this many bytes.
constexpr uint64_t kEditTextLimit = kLFixedBufferSize;

// What a text operation works on: the edit view of a multi-line edit, else a text
// field or a combo box; all null for anything else.
struct TextTarget {
    LCocoaEditViewImpl* edit = nullptr;
    LTextFieldAdditions* field = nullptr;
    LCocoaComboBoxImpl* combo = nullptr;

    bool IsValid() const { return edit || field || combo; }
    QWidget* Widget() const {
        if (edit)
            return edit;
        if (combo)
            return combo;
        return dynamic_cast<QWidget*>(field);
    }
    QString Text() const {
        if (edit)
            return edit->toPlainText();
        if (field)
            return field->text();
        return combo ? combo->CurrentText() : QString();
    }
};

TextTarget FindText(const LMacWindow& window, int id) {
    TextTarget target;
    QWidget* control = window.GetControl(id);
    if (auto* scroll = dynamic_cast<LCustomCocoaScrollView*>(control))
        target.edit = dynamic_cast<LCocoaEditViewImpl*>(scroll->widget());
    else if ((target.field = LTextFieldAdditions::From(control)) == nullptr)
        target.combo = dynamic_cast<LCocoaComboBoxImpl*>(control);
    return target;
}

// A single-line input that is not a password field.
LCocoaTextInputImpl* FindInput(const LMacWindow& window, int id) {
    return dynamic_cast<LCocoaTextInputImpl*>(window.GetControl(id));
}

LCocoaTextStaticImpl* FindStatic(const LMacWindow& window, int id) {
    return dynamic_cast<LCocoaTextStaticImpl*>(window.GetControl(id));
}

QColor QColorOf(const LRGBColor& colour) {
    return QColor(colour.GetRed8(), colour.GetGreen8(), colour.GetBlue8());
}

} // namespace

// --- Texts and numbers ---

void LMacWindow::SetText(int id, const char* text) {
    TextTarget target = FindText(*this, id);
    if (!target.IsValid())
        return;
    QSignalBlocker blocker(target.Widget());
    if (target.edit) {
        target.edit->setText(text);
    } else if (target.combo) {
        target.combo->SetCurrentText(LQtString(text));
    } else if (auto* line = dynamic_cast<QLineEdit*>(target.field)) {
        // Straight to the line: the input's own setter reports the change.
        line->setText(LQtString(text));
    } else {
        target.field->setText(text);
    }
}

void LMacWindow::SetText(int id, const LStringLongTemplate<char>& text) {
    SetText(id, text.c_str());
}

char* LMacWindow::GetText(int id, char* buf, uint64_t size) {
    if (!buf || size == 0)
        return nullptr;
    TextTarget target = FindText(*this, id);
    if (!target.IsValid()) {
        buf[0] = '\0';
        return nullptr;
    }
    if (target.edit)
        size = std::min(size, kEditTextLimit);
    LQtCopyText(target.Text(), buf, static_cast<size_t>(size));
    return buf;
}

void LMacWindow::GetText(int id, LStringLongTemplate<char>& text) {
    text = "";
    TextTarget target = FindText(*this, id);
    if (target.IsValid())
        text = target.Text().toUtf8().constData();
}

char* LMacWindow::GetTextAndTrim(int id, char* buf) {
    if (!GetText(id, buf, kLFixedBufferSize))
        return buf;
    return LStringTrim(buf);
}

void LMacWindow::SetInt(int id, int n) {
    char text[16];
    snprintf(text, sizeof text, "%d", n);
    SetText(id, text);
}

int LMacWindow::GetInt(int id) {
    char text[kLFixedBufferSize];
    if (!GetText(id, text, sizeof text))
        return 0;
    return LQtLeadingInt(QString::fromUtf8(text));
}

bool LMacWindow::IsTextModified(int id) {
    TextTarget target = FindText(*this, id);
    if (target.edit)
        return target.edit->isTextChanged();
    if (auto* input = FindInput(*this, id))
        return input->textChanged();
    return false;
}

// --- Selection and prompts ---

void LMacWindow::SetTextSelection(int id, int pos) {
    TextTarget target = FindText(*this, id);
    if (target.edit) {
        QSignalBlocker blocker(target.edit);
        const int length = static_cast<int>(target.edit->document()->characterCount()) - 1;
        const int start = std::clamp(pos, 0, length);
        QTextCursor cursor = target.edit->textCursor();
        cursor.setPosition(start);
        cursor.setPosition(std::min(start + 1, length), QTextCursor::KeepAnchor);
        target.edit->setTextCursor(cursor);
    } else if (auto* input = FindInput(*this, id); input && input->hasFocus()) {
        QSignalBlocker blocker(input);
        const int length = static_cast<int>(input->text().size());
        const int start = std::clamp(pos, 0, length);
        input->setSelection(start, std::min(start + 1, length) - start);
    }
}

void LMacWindow::SetTextSelectionAll(int id) {
    TextTarget target = FindText(*this, id);
    if (target.edit) {
        QSignalBlocker blocker(target.edit);
        target.edit->selectAll();
    } else if (auto* input = FindInput(*this, id); input && input->hasFocus()) {
        QSignalBlocker blocker(input);
        input->selectAll();
    }
}

void LMacWindow::EditPromptSet(int id, const char* text) {
    TextTarget target = FindText(*this, id);
    if (target.edit)
        target.edit->setPrompt(text);
    else
        TextPromptSet(id, text);
}

void LMacWindow::TextPromptSet(int id, const char* text) {
    if (auto* input = FindInput(*this, id))
        input->setPrompt(text);
}

void LMacWindow::HandleEditControlFilter(int id, EditControlFilter fn) {
    auto* line = dynamic_cast<LCocoaLineEditBase*>(GetControl(id));
    if (!line || dynamic_cast<const LNumberValueFormatter*>(line->validator()))
        return;
    auto* formatter = new LEditControlFormatter(line);
    formatter->setFilterFunction(fn);
    formatter->setLlibWindow(this);
    formatter->HoldText(line->text());
    const QValidator* old = line->validator();
    line->setValidator(formatter);
    if (old && old->parent() == line)
        delete old;
}

// --- Static texts ---

void LMacWindow::SetStaticText(int id, const char* text) {
    if (LCocoaTextStaticImpl* label = FindStatic(*this, id))
        label->setText(text);
}

void LMacWindow::GetStaticText(int id, char* buf) {
    if (!buf)
        return;
    if (LCocoaTextStaticImpl* label = FindStatic(*this, id))
        label->getText(buf);
    else if (LCocoaButtonImpl* button = LCocoaButtonImpl::From(GetControl(id)))
        button->getText(buf);
    else
        buf[0] = '\0';
}

void LMacWindow::SetStaticTextColor(int id, LGuiColor color) {
    if (LCocoaTextStaticImpl* label = FindStatic(*this, id))
        label->setTextColor(QColorOf(color));
}

void LMacWindow::SetStaticTextBackgroundColor(int id, const LGuiBrush& brush) {
    LCocoaTextStaticImpl* label = FindStatic(*this, id);
    if (!label)
        return;
    const bool drawn = brush.colour.alpha > 0;
    if (drawn) {
        QPalette colours = label->palette();
        colours.setColor(QPalette::Window, QColorOf(brush.colour.colour));
        label->setPalette(colours);
    }
    label->setAutoFillBackground(drawn);
    label->update();
}
