/*
 * Each panel call turns its arguments into an LGuiQuestion, sends it through AskModal and checks
 * the answer before anything reaches the caller's path and folder buffers. Accept is the one place
 * that writes those two, so a cancelled or refused choice leaves them alone. FileTypes carries the
 * parsed filter and converts between the caller's group numbers, from 1, and the question's choice
 * indices, from 0. Saving runs in a loop, because the extension alert can send the user back to
 * the panel.
 */
#include "llib/qt/LFilePanel.h"

#include "llib/gen/LFile.h"
#include "llib/qt/LCocoaMenu.h"
#include "llib/qt/LFileTypes.h"
#include "llib/qt/LGuiQuestions.h"
#include "llib/qt/LMacWindow.h"

#include <QWidget>

#include <cstring>
#include <string>
#include <strings.h>
#include <unistd.h>

namespace {

// One byte of the buffer is kept for the terminating NUL.
constexpr size_t kMaxPathBytes = kLFixedBufferSize - 1;

LGuiAnswer AskModal(LMacWindow* parent, const LGuiQuestion& question) {
    if (parent) {
        QWidget* window = parent->GetCocoaWindow();
        // A null parent, or one without a widget, is asked over as it is; only a hidden or
        // disabled window is shown first.
        if (window && (window->isHidden() || !window->isEnabled()))
            parent->ShowWindow(true);
    }
    // The main menu stays disabled while a panel or its alert is up, as for modal dialogs.
    LMainMenuModalScope menus;
    // The scope object is a named local so that it lasts until the answer is back; a temporary
    // would end before this call.
    return LGuiAsk(parent, question);
}

// Null and empty are ruled out first, so callers may pass their optional folder arguments straight
// in.
bool IsUsableFolder(const char* folder) {
    return folder && *folder && access(folder, F_OK) == 0;
}

// A path the buffers cannot hold whole is refused: cut, it would name another file.
bool FitsPathBuffer(LMacWindow* parent, const char* path) {
    // The limit counts UTF-8 bytes, not characters: a kana takes three, so a Japanese path reaches
    // it with a third as many letters.
    if (strlen(path) <= kMaxPathBytes)
        return true;
    LGuiQuestion alert;
    alert.kind = LGuiQuestionKind::kAlert;
    alert.caption = "パスが長すぎます";
    alert.text =
        "選択した場所のパスが長すぎるため使えません。もっと短いパスの場所を選んでください。";
    alert.choices.Add("OK");
    // An index into choices: the single button also serves as the way to dismiss the alert.
    alert.cancelChoice = 0;
    AskModal(parent, alert);
    return false;
}

// The chosen path must have passed FitsPathBuffer, since the copy has no bound of its own; the
// extra byte is the NUL. A null folder is skipped.
void Accept(const char* chosen, char* path, char* folder) {
    memcpy(path, chosen, strlen(chosen) + 1);
    if (folder)
        LFile::_GetFolderFromPath(folder, chosen);
}

// The filter in parsed form, built once per panel call. types is one flat list over all groups, so
// its count is that of the whole filter.
struct FileTypes {
    LStringListTemplate<char> types;
    LStringListTemplate<char> groups;
    std::vector<int> indices;
    int defaultGroup = 0;

    // An initialGroup of 0 lets the parser pick the group holding the default extension; 1 or more
    // is kept.
    FileTypes(const char* filter, const char* defaultExtension, int initialGroup)
        : defaultGroup(initialGroup) {
        LParseFileTypes(types, &indices, groups, defaultExtension, &defaultGroup, nullptr, filter);
        if (HasChoice()) {
            filters = LFileTypeNameFilters(filter);
            // When no group holds the default extension the number is still 0; it becomes 1 so
            // that Offer never computes choice -1.
            defaultGroup = std::max(defaultGroup, 1);
        }
    }
    // A filter with nothing but all-files patterns has groups but no types, and so offers no
    // choice.
    bool HasChoice() const { return groups.GetCount() > 0 && types.GetCount() > 0; }
    void Offer(LGuiQuestion& question) const {
        if (!HasChoice())
            return;
        for (const QString& name : filters)
            question.choices.Add(name.toUtf8().constData());
        // Group 2 is choice 1.
        question.defaultChoice = defaultGroup - 1;
    }

private:
    // In the filter's group order, which is what makes choice + 1 the group number.
    QStringList filters;
};

// The result points into the argument and lives only as long as it does.
const char* WithoutDot(const char* extension) {
    return *extension == '.' ? extension + 1 : extension;
}

// With no name in path, "pdf" and ".pdf" both give "無題.pdf".
std::string ProposedName(const char* path, const char* defaultExtension) {
    char name[kLFixedBufferSize];
    LFile::_GetFileNameFromPath(name, path ? path : "");
    std::string proposed = *name ? name : "無題";
    if (defaultExtension && *defaultExtension) {
        if (*defaultExtension != '.')
            proposed += '.';
        proposed += defaultExtension;
    }
    return proposed;
}

// What the save loop does next: store the path, show the panel again, or give up.
enum class ExtensionAnswer { kAccept, kChooseAgain, kCancel };

// Needs a non-empty defaultExtension. typeCount is the number of extensions in the whole filter;
// with two or more, any extension passes without a question, and only a missing one is asked
// about.
ExtensionAnswer AskAboutExtension(LMacWindow* parent, const char* chosen,
                                  const char* defaultExtension, size_t typeCount) {
    char extension[kLFixedBufferSize];
    LFile::_GetFileExtensionFromPath(extension, chosen);
    LGuiQuestion alert;
    alert.kind = LGuiQuestionKind::kAlert;
    if (!*extension) {
        alert.caption = "選択したファイルに拡張子がありません";
        alert.text = "ファイルに拡張子がありません。再度選択して拡張子を追加しますか？";
        alert.choices.Add("再度選択する");
        alert.choices.Add("拡張子なしのまま続ける");
    } else if (typeCount <= 1 &&
               strcasecmp(WithoutDot(extension), WithoutDot(defaultExtension)) != 0) {
        // Both shown with their dot; the chosen name is data, never a format.
        const std::string expected = std::string(".") + WithoutDot(defaultExtension);
        // With default "pdf" and at most one type, "a.txt" comes here, while "a.PDF" does not
        // because case is ignored.
        alert.caption = "選択したファイルの拡張子が異なります";
        alert.text = (std::string("拡張子が") + extension +
                      "のファイルが選択されましたが、デフォルトの拡張子は" + expected +
                      "です。再度選択しますか？")
                         .c_str();
        alert.choices.Add("再度選択する");
        alert.choices.Add((std::string(extension) + "を使う").c_str());
    } else {
        return ExtensionAnswer::kAccept;
    }
    // Both branches have added two choices, so this one is index 2, matching cancelChoice below.
    alert.choices.Add("キャンセル");
    alert.defaultChoice = 0;
    alert.cancelChoice = 2;
    switch (AskModal(parent, alert).choice) {
    case 0:
        return ExtensionAnswer::kChooseAgain;
    case 1:
        return ExtensionAnswer::kAccept;
    // Takes in choice 2 and a negative answer alike.
    default:
        return ExtensionAnswer::kCancel;
    }
}

} // namespace

bool LFilePanel::BrowseReadFilePath(LMacWindow* parent, char* path, const char* title, char* folder,
                                    const char* filter, const char* defaultExtension,
                                    const char* prompt, int* groupIndex, const char*) {
    const FileTypes types(filter, defaultExtension, groupIndex ? *groupIndex : 0);
    LGuiQuestion question;
    question.kind = LGuiQuestionKind::kOpenFile;
    question.caption = title ? title : "";
    question.text = prompt ? prompt : "";
    if (IsUsableFolder(folder))
        question.path = folder;
    types.Offer(question);
    const LGuiAnswer answer = AskModal(parent, question);
    // The length test stands last because it raises an alert, which a cancelled panel must not do.
    if (answer.choice < 0 || !*answer.path.c_str() || !FitsPathBuffer(parent, answer.path))
        return false;
    Accept(answer.path, path, folder);
    // Choice 1 is reported as group 2. Without a type choice the caller's number stays as it was.
    if (types.HasChoice() && groupIndex)
        *groupIndex = answer.choice + 1;
    return true;
}

bool LFilePanel::BrowseFolder(LMacWindow* parent, char* path, const char* title,
                              const LBrowseFolderFlags& flags, const char* prompt,
                              const char* initialFolder) {
    LGuiQuestion question;
    question.kind = LGuiQuestionKind::kChooseFolder;
    question.caption = title ? title : "";
    question.text = prompt ? prompt : "選択";
    question.canCreateFolders = flags.bCanCreateFolders;
    // path is both a fallback starting point and the output, so it is read here and overwritten
    // only after a choice.
    if (IsUsableFolder(initialFolder)) {
        question.path = initialFolder;
    } else if (IsUsableFolder(path)) {
        question.path = path;
    } else {
        char documents[kLFixedBufferSize];
        GetUserSpecialFolder(documents, kLFolderDocuments, "Documents");
        question.path = documents;
    }
    const LGuiAnswer answer = AskModal(parent, question);
    if (answer.choice < 0 || !*answer.path.c_str() || !FitsPathBuffer(parent, answer.path))
        return false;
    Accept(answer.path, path, nullptr);
    return true;
}

bool LFilePanel::BrowseFolder(LMacWindow* parent, char* path, const char* title, const char* prompt,
                              const char* initialFolder) {
    return BrowseFolder(parent, path, title, LBrowseFolderFlags{}, prompt, initialFolder);
}

bool LFilePanel::BrowseSaveFilePathOverwrite(LMacWindow* parent, char* path, const char* title,
                                             char* folder, const char* filter,
                                             const char* defaultExtension, int* groupIndex) {
    // The group starts from 0, so the caller's *groupIndex is not read; the default extension
    // decides which is selected.
    const FileTypes types(filter, defaultExtension, 0);
    // Worked out once, so each round proposes this same name and not the one just turned down.
    const std::string proposed = ProposedName(path, defaultExtension);
    for (;;) {
        // A new question each round; reusing one would make Offer append the filters a second
        // time.
        LGuiQuestion question;
        question.kind = LGuiQuestionKind::kSaveFile;
        question.caption = title ? title : "";
        question.path = IsUsableFolder(folder) ? (std::string(folder) + "/" + proposed).c_str()
                                               : proposed.c_str();
        types.Offer(question);
        const LGuiAnswer answer = AskModal(parent, question);
        // Set before the cancel test, so it holds a value even when the call answers false: the
        // default group if a choice was offered, otherwise 0.
        if (groupIndex)
            *groupIndex = !types.HasChoice()   ? 0
                          : answer.choice >= 0 ? answer.choice + 1
                                               : types.defaultGroup;
        if (answer.choice < 0 || !*answer.path.c_str() || !FitsPathBuffer(parent, answer.path))
            return false;
        // Without a default extension there is nothing to compare with, and the name is taken as
        // chosen.
        if (defaultExtension && *defaultExtension) {
            switch (
                AskAboutExtension(parent, answer.path, defaultExtension, types.types.GetCount())) {
            case ExtensionAnswer::kChooseAgain:
                continue;
            case ExtensionAnswer::kCancel:
                return false;
            case ExtensionAnswer::kAccept:
                // Leaves only the switch and goes on to Accept, whereas the continue above
                // restarts the loop.
                break;
            }
        }
        Accept(answer.path, path, folder);
        return true;
    }
}

bool LFilePanel::BrowseSaveFilePathOverwrite(LMacWindow* parent, char* path, const char* title,
                                             char* folder, const char* filter,
                                             const char* defaultExtension) {
    // Receives the group number, which this overload drops.
    int groupIndex = 0;
    return BrowseSaveFilePathOverwrite(parent, path, title, folder, filter, defaultExtension,
                                       &groupIndex);
}

bool LFilePanel::BrowseSaveFilePath(LMacWindow* parent, char* path, const char* title, char* folder,
                                    const char* filter, const char* defaultExtension) {
    return BrowseSaveFilePathOverwrite(parent, path, title, folder, filter, defaultExtension);
}
