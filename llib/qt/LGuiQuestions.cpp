/*
 * Puts a blocking question to the user and returns the answer. LGuiAsk first looks for an
 * installed asker, which then answers everything; otherwise it picks one of the Ask functions by
 * the question's kind. Each of them builds a Qt dialog or menu, runs it in a nested event loop and
 * turns the result into an index into the question's choices. An answer starts out as dismissed,
 * so the functions can return it untouched when the user cancels.
 */
#include "llib/qt/LGuiQuestions.h"

#include "llib/qt/LMacWindow.h"
#include "llib/qt/LQtPrintPanel.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include <atomic>

namespace {

// Atomic, so the pointer itself can be swapped and read from different threads. The asker's
// lifetime remains the caller's concern.
std::atomic<LGuiQuestionAsker*> gAsker{nullptr};

QString Text(const char* text) {
    return QString::fromUtf8(text ? text : "");
}

LGuiAnswer AskAlert(QWidget* parent, const LGuiQuestion& question) {
    QMessageBox box(parent);
    box.setWindowTitle(Text(question.caption));
    box.setText(Text(question.text));
    // Holds the buttons in the order of the choices, so a button's index here is the answer's
    // choice.
    QList<QAbstractButton*> buttons;
    for (size_t i = 0; i < question.choices.GetCount(); ++i)
        buttons.append(box.addButton(Text(question.choices[i]), QMessageBox::ActionRole));
    // Indexes outside the list are ignored, so -1 means that no button is set as the default or,
    // below, for Escape.
    if (question.defaultChoice >= 0 && question.defaultChoice < buttons.size())
        box.setDefaultButton(static_cast<QPushButton*>(buttons[question.defaultChoice]));
    if (question.cancelChoice >= 0 && question.cancelChoice < buttons.size())
        box.setEscapeButton(buttons[question.cancelChoice]);
    box.setIcon(question.alertStyle == 0   ? QMessageBox::Warning
                : question.alertStyle == 2 ? QMessageBox::Critical
                                           : QMessageBox::Information);
    if (*question.details.c_str())
        box.setDetailedText(Text(question.details));
    if (*question.checkBoxText.c_str()) {
        // The message box takes ownership of the check box.
        box.setCheckBox(new QCheckBox(Text(question.checkBoxText)));
        box.checkBox()->setChecked(question.checkBoxState);
    }
    box.exec();
    LGuiAnswer answer;
    // box.checkBox() is null when the question has no check box text, and the state is then false.
    answer.checkBoxState = box.checkBox() && box.checkBox()->isChecked();
    // Escape or the close box without an escape button answers "dismissed".
    answer.choice = static_cast<int>(buttons.indexOf(box.clickedButton()));
    // A box closed without one of the listed buttons gives -1 from indexOf. It then answers
    // cancelChoice, which is itself -1 when there is no cancelling choice.
    if (answer.choice < 0)
        answer.choice = question.cancelChoice;
    return answer;
}

LGuiAnswer AskPopupMenu(QWidget* parent, const LGuiQuestion& question) {
    // A ready-made menu is shown at the given point and its own actions are counted;
    // question.choices is not read here.
    if (question.menu) {
        LGuiAnswer answer;
        QAction* chosen = question.menu->exec(QPoint(question.x, question.y));
        // exec returns null when the menu is dismissed. Null is not in the list, so indexOf gives
        // -1.
        answer.choice = static_cast<int>(LGuiPopupMenuEntries(question.menu).indexOf(chosen));
        return answer;
    }
    QMenu menu(parent);
    QList<QAction*> actions;
    for (size_t i = 0; i < question.choices.GetCount(); ++i) {
        const char* entry = question.choices[i];
        // Separators take a place in the list too, which keeps the indexes in step with the
        // choices: with "A", "" and "B", choosing B answers 2.
        actions.append(*entry ? menu.addAction(Text(entry)) : menu.addSeparator());
    }
    LGuiAnswer answer;
    answer.choice = static_cast<int>(actions.indexOf(menu.exec(QCursor::pos())));
    return answer;
}

LGuiAnswer AskFilePanel(QWidget* parent, const LGuiQuestion& question) {
    // Qt's own dialog: the same panel on every desktop, and one that tests can drive.
    QFileDialog dialog(parent, Text(question.caption));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList filters;
    for (size_t i = 0; i < question.choices.GetCount(); ++i)
        filters.append(Text(question.choices[i]));
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // A defaultChoice outside the list falls back to the first filter.
        dialog.selectNameFilter(filters.value(question.defaultChoice, filters.first()));
    }
    switch (question.kind) {
    case LGuiQuestionKind::kOpenFile:
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case LGuiQuestionKind::kSaveFile:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        break;
    // kChooseFolder arrives here. ReadOnly is what keeps the user from making folders when
    // canCreateFolders is false.
    default:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setOption(QFileDialog::ReadOnly, !question.canCreateFolders);
        break;
    }
    const QString start = Text(question.path);
    const QFileInfo startInfo(start);
    if (startInfo.isDir()) {
        // An existing folder is opened as it is. Any other path is split: for "/a/b.csv" the panel
        // opens in /a, if that exists, with b.csv filled in as the name.
        dialog.setDirectory(start);
    } else if (!start.isEmpty()) {
        if (startInfo.dir().exists())
            dialog.setDirectory(startInfo.dir());
        dialog.selectFile(startInfo.fileName());
    }
    if (*question.text.c_str())
        dialog.setLabelText(QFileDialog::Accept, Text(question.text));
    LGuiAnswer answer;
    if (dialog.exec() != QDialog::Accepted)
        return answer;
    const QString path = dialog.selectedFiles().value(0);
    if (path.isEmpty())
        return answer;
    // Without filters indexOf gives -1, which would read as dismissed, so an accepted panel
    // answers at least 0.
    answer.choice = std::max(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
    answer.path = path.toUtf8().constData();
    return answer;
}

LGuiAnswer AskColourPanel(QWidget* parent, const LGuiQuestion& question) {
    QColorDialog dialog(parent);
    for (size_t i = 0; i < question.customColours.size(); ++i) {
        const LGuiColor& c = question.customColours[i];
        // Qt keeps the custom colours for the whole application, so these slots stay set for later
        // colour dialogs.
        QColorDialog::setCustomColor(int(i), QColor(c.GetRed8(), c.GetGreen8(), c.GetBlue8()));
    }
    const LGuiColor& c = question.colour;
    dialog.setCurrentColor(QColor(c.GetRed8(), c.GetGreen8(), c.GetBlue8()));
    LGuiAnswer answer;
    if (dialog.exec() != QDialog::Accepted)
        return answer;
    QColor chosen = dialog.selectedColor().toRgb();
    // The panel has no list of choices; 0 just marks the colour as accepted, in contrast to the -1
    // of a cancelled panel.
    answer.choice = 0;
    answer.red = chosen.redF();
    answer.green = chosen.greenF();
    answer.blue = chosen.blueF();
    return answer;
}

} // namespace

// The position in this list is the answer's choice for a ready-made menu, so the question's
// choices must be built in the same order. A menu with File (Open, Close) and Edit gives File 0,
// Open 1, Close 2, Edit 3. A null menu gives an empty list.
QList<QAction*> LGuiPopupMenuEntries(QMenu* menu) {
    QList<QAction*> entries;
    if (!menu)
        return entries;
    for (QAction* action : menu->actions()) {
        entries.append(action);
        if (action->menu())
            entries.append(LGuiPopupMenuEntries(action->menu()));
    }
    return entries;
}

void LGuiSetQuestionAsker(LGuiQuestionAsker* asker) {
    gAsker.store(asker);
}

LGuiQuestionAsker* LGuiGetQuestionAsker() {
    return gAsker.load();
}

LGuiAnswer LGuiAsk(LMacWindow* parent, const LGuiQuestion& question) {
    // Loaded once into a local, so the pointer tested is also the one called, even if another
    // asker is installed in between.
    if (LGuiQuestionAsker* asker = gAsker.load())
        return asker->Ask(parent, question);
    QWidget* parentWidget = parent ? parent->GetCocoaWindow() : nullptr;
    switch (question.kind) {
    case LGuiQuestionKind::kAlert:
        return AskAlert(parentWidget, question);
    case LGuiQuestionKind::kPopupMenu:
        return AskPopupMenu(parentWidget, question);
    case LGuiQuestionKind::kColour:
        return AskColourPanel(parentWidget, question);
    case LGuiQuestionKind::kPrintPanel:
        return LQtAskPrintDialog(parentWidget, question);
    // The open, save and folder panels share one function, which tells them apart by kind.
    default:
        return AskFilePanel(parentWidget, question);
    }
}
