/*
 * Searches a list for a text and keeps that text and the search position between calls. Find
 * prompts and then hands over to FindText, which starts at row 0; FindNext goes on from
 * m_iFindPosition. That position is moved by LQVLVFindString through its last argument, not by the
 * code here.
 */
#include "llib/qt/LListViewFinder.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LStringFunctions.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LMacWindowListViews.h"
#include "llib/qt/LStockDialogs.h"

#include <string>

namespace {
constexpr const char* kFindPrompt = "検索ワードをここに入力してください：";
constexpr const char* kFindHelpTopic = "findstring";
constexpr const char* kFindEndCaption = "検索終了";

void ShowWithFindText(LMacWindow& window, const char* format, const char* text,
                      const char* caption) {
    std::string message = format ? format : "";
    // Plain replacement of the first "%s" only, so a percent sign in the find text is shown as
    // typed.
    if (size_t at = message.find("%s"); at != std::string::npos)
        message.replace(at, 2, text);
    PopupBoxInfo(window.hWindow, message.c_str(), caption);
}
} // namespace

bool LListViewFinder::Find(LMacWindow& window, int list, const int* columns,
                           const LListFindTexts& texts) {
    if (window.LVGetCount(list) == 0)
        return false;
    // The prompt edits a copy, so cancelling leaves the kept find text unchanged.
    char text[kLFixedBufferSize];
    utf8strlcpy(text, m_szFindText, sizeof text);
    if (!LTextEdit(text, texts.askCaption, window.hWindow, kFindPrompt, kFindHelpTopic, nullptr,
                   "OK"))
        return false;
    return FindText(window, list, columns, text, texts);
}

bool LListViewFinder::FindText(LMacWindow& window, int list, const int* columns, const char* text,
                               const LListFindTexts& texts) {
    // The text is stored before the search, so it becomes the one FindNext uses even when nothing
    // is found.
    utf8strlcpy(m_szFindText, text ? text : "", sizeof m_szFindText);
    LStringTrimWhiteSpace(m_szFindText);
    if (LQVLVFindString(window, list, columns, m_szFindText, 0, m_iFindPosition))
        return true;
    ShowWithFindText(window, texts.notFoundText, m_szFindText, texts.notFoundCaption);
    return false;
}

bool LListViewFinder::FindNext(LMacWindow& window, int list, const int* columns,
                               const LListFindTexts& texts) {
    if (!HasFindText() || window.LVGetCount(list) == 0)
        return false;
    if (LQVLVFindString(window, list, columns, m_szFindText, m_iFindPosition, m_iFindPosition))
        return true;
    ShowWithFindText(window, texts.noMoreText, m_szFindText, kFindEndCaption);
    return false;
}
