/*
 * Turns customer keys into envelopes, one LEnvelopePrinterData for each key, and sends them to the
 * printer or to PDF files. The PDF path reads the remembered folder first, then either saves a
 * single envelope through a panel or asks for a folder and walks the keys. One EnvelopeOverwrite
 * object lasts for that whole walk, so an answer that the operator lets stand carries from one
 * file to the next.
 */
#include "app/desktop/LCustomerEnvelopes.h"

#include "app/net/LOutputSave.h"
#include "app/net/LOutputTemplates.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LUserSettings.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LFilePanel.h"
#include "llib/qt/LMacWindow.h"

namespace {

constexpr const char* kFolderSection = "Envelope";
constexpr const char* kFolderKey = "SaveFolder";
constexpr const char* kFilePrefix = "封筒印刷";
constexpr const char* kChooseFolderTitle = "PDFの封筒をフォルダに保存";
constexpr const char* kChooseFolderButton = "OK";

// The question for each file already there; once the operator checks the box, the
// answer given then stands for every later file.
class EnvelopeOverwrite {
public:
    explicit EnvelopeOverwrite(QWidget* view) : m_view(view) {}

    bool ShouldWrite(const char* name, bool exists) {
        if (!exists)
            return true;
        // A standing answer covers existing files only: after a standing "いいえ", a file that is not
        // there yet is still written, because the test above returns first.
        if (m_answerStands)
            return m_overwrite;
        LStringLongTemplate<char> text;
        text.tsprintfappend("ファイル「%s」を上書きしますか？", name);
        LAlertWithButtonTextAndCheckBox alert(m_view, text.c_str(), "ファイルが存在しています");
        alert.iStyle = kLAlertStyleWarning;
        alert.SetButtonText(1, "上書きする");
        alert.SetButtonText(2, "いいえ");
        alert.bCheckBoxShown = true;
        LAlert::SetField(alert.szCheckBoxText, "今後ファイルが重複した際はいつもこの作業を行う");
        // Only button 1 means overwrite. The check box is read after the alert has run, and it
        // makes a no stand just as it does a yes.
        m_overwrite = alert._Run() == 1;
        m_answerStands = alert.bCheckBoxState;
        return m_overwrite;
    }

private:
    QWidget* m_view;
    bool m_answerStands = false;
    bool m_overwrite = false;
};

void SaveIntoFolder(QWidget* view, LProfile& business, const std::vector<std::string>& customers,
                    const char* folder) {
    EnvelopeOverwrite overwrite(view);
    for (const std::string& key : customers) {
        char name[kLFixedBufferSize], path[kLFixedBufferSize];
        // This path serves the existence test and the question; the save below is given the prefix
        // and the folder instead. A key that is empty or gives no name or path is passed over and
        // the walk goes on.
        if (key.empty() || !LOutputNameFromPrefix(name, kFilePrefix, key.c_str()) ||
            !LOutputPDFPathInFolder(path, folder, name))
            continue;
        char fileName[kLFixedBufferSize];
        LFile::_GetFileFromPath(fileName, path);
        if (!overwrite.ShouldWrite(fileName, LFile::TestFileExists(path)))
            continue;
        LEnvelopePrinterData data(business, key.c_str());
        LAppSaveToPDFInFolder(view, data, kFilePrefix, folder);
    }
}

} // namespace

void LCustomerEnvelopesPrint(LMacWindow& window, LProfile& business,
                             const std::vector<std::string>& customers) {
    for (const std::string& key : customers) {
        if (key.empty())
            continue;
        LEnvelopePrinterData data(business, key.c_str());
        LQVPrintToPrinterCopySettings(business, window.hWindow, data);
    }
}

void LCustomerEnvelopesSaveToPDF(LMacWindow& window, LProfile& business, const std::string& current,
                                 const std::vector<std::string>& customers) {
    char folder[kLFixedBufferSize], documents[kLFixedBufferSize];
    LFile::GetUserDocumentsFolder(documents);
    _LUserSettingGetString(kFolderSection, kFolderKey, documents, folder);
    // With fewer than two keys the list is not read at all: even a list of one gives way to
    // current.
    if (customers.size() < 2) {
        if (current.empty())
            return;
        LEnvelopePrinterData data(business, current.c_str());
        LAppSaveToPDF(window.hWindow, data);
    } else {
        // A cancelled panel returns here, before the setting is written, so the remembered folder
        // stays as it was.
        if (!LFilePanel::BrowseFolder(&window, folder, kChooseFolderTitle, kChooseFolderButton,
                                      folder))
            return;
        SaveIntoFolder(window.hWindow, business, customers, folder);
    }
    // After a single save the buffer still holds what was read above, so only a folder picked in
    // the panel changes the value.
    LUserSettingSetString(kFolderSection, kFolderKey, folder);
}
