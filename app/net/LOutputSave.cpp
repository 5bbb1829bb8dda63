/*
 * Prepares the saving of a PDF and talks to the user about it: it builds file names and paths that
 * fit their buffers, reads and keeps the chosen folder, asks or warns, and checks the written
 * file. The alerts and the overwrite question go through LOutputAlert, which makes them harmless
 * to call without a window.
 */
#include "app/net/LOutputSave.h"

#include "app/data/LCompanyOptions.h"
#include "app/data/LProfile.h"
#include "app/net/LOutputPDF.h"
#include "app/net/LSendWindowSteps.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LUserSettings.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

constexpr const char* kSaveCaption = "PDFに保存";
constexpr const char* kOK = "OK";
constexpr const char* kPDFExtension = ".pdf";
// The length of kPDFExtension without its terminating null; the two have to change together.
constexpr size_t kPDFExtensionBytes = 4;
// A report's proposed file name, company and title, without extension, in characters:
// a limit in bytes would leave a Japanese title without the report's kind.
constexpr size_t kReportNameChars = 49;
// The longest file name the file system keeps.
constexpr size_t kFileNameMaxBytes = 255;

bool IsBlank(const char* text) {
    for (const char* p = text; *p; ++p)
        if (*p != ' ')
            return false;
    return true;
}

} // namespace

bool LOutputNameFromPrefix(char* out, const char* prefix, const char* key) {
    char name[kLFixedBufferSize];
    tplsnprintf(name, sizeof name, "%s %s", prefix ? prefix : "", key ? key : "");
    // The space between prefix and key is there even when both are empty, so a test for an empty
    // string would not be enough.
    return LFile::PreprocessName(name, out) && !IsBlank(out);
}

void LOutputReportFileName(LProfile& business, const char* title, char* out) {
    char company[kLFixedBufferSize], name[kLFixedBufferSize];
    LCompanyOptions options;
    LOptionRecordOpen(business, options);
    options.GetOptionText("Name", company);
    tplsnprintf(name, sizeof name, "%s %s", company, title);
    // The limit is turned from characters into bytes: 49 kana or kanji take 147 bytes in UTF-8.
    LCharsetsCopyCut(out, kLFixedBufferSize, name,
                     LCharsetsUTF8CharIndexToByteIndex(name, kReportNameChars));
    // A slash would be read as a folder separator. Going byte by byte is sound, as UTF-8 does not
    // use this byte inside a longer character.
    for (char* c = out; *c; ++c)
        if (*c == '/')
            *c = '-';
}

bool LOutputPDFPathInFolder(char* out, const char* folder, const char* name) {
    size_t folderBytes = strlen(folder);
    size_t used = folderBytes + 1 + kPDFExtensionBytes;
    // Compared before subtracting, since size_t would wrap round to a huge room for a long folder.
    // The name gets at most 255 - 4 = 251 bytes, which holds 83 characters of three bytes.
    size_t room = used < kLFixedBufferSize - 1 ? kLFixedBufferSize - 1 - used : 0;
    if (room > kFileNameMaxBytes - kPDFExtensionBytes)
        room = kFileNameMaxBytes - kPDFExtensionBytes;
    char base[kLFixedBufferSize];
    LCharsetsCopyCut(base, room + 1, name, strlen(name));
    // With no room left base is empty, and the answer is false before a path is made.
    return base[0] && LFile::MakeFilePathWhole(out, folder, base, kPDFExtension);
}

void LOutputGetSavePDFFolder(char* out) {
    char documents[kLFixedBufferSize];
    LFile::GetUserDocumentsFolder(documents);
    _LUserSettingGetString("Settings", "SavePDFFolder", documents, out);
    // A setting that is present but empty also falls back to the Documents folder.
    if (!out[0])
        memcpy(out, documents, strlen(documents) + 1);
}

void LOutputKeepSavePDFFolder(const char* folder) {
    LUserSettingSetString("Settings", "SavePDFFolder", folder);
}

int LOutputAlert(QWidget* parent, const char* text, const char* caption, const char* firstButton,
                 const char* secondButton) {
    LSendWindowSteps* steps = parent ? LSendGetWindowSteps() : nullptr;
    return steps ? steps->Alert(parent, text, caption, firstButton, secondButton) : 2;
}

void LOutputAlertNoFileName(QWidget* parent) {
    LOutputAlert(parent, "PDFのファイル名を作れません。名前と番号を確かめてください。",
                 kSaveCaption, kOK, nullptr);
}

void LOutputAlertPDFFailed(QWidget* parent, const char* reason) {
    LStringLongTemplate<char> text;
    text.sprintf("PDFファイルを作成できませんでした：%s", reason);
    LOutputAlert(parent, text.c_str(), kSaveCaption, kOK, nullptr);
}

bool LOutputRefuseLockedFile(QWidget* parent, const char* path) {
    if (!LFile::TestFileShareWriteBlocked(path))
        return false;
    LOutputAlert(parent, "この文書は別のプログラムで使われているためアクセスできません",
                 kSaveCaption, kOK, nullptr);
    return true;
}

// Does not look whether the file exists; the caller asks once it knows that.
bool LOutputAskOverwrite(QWidget* parent, const char* path) {
    LStringLongTemplate<char> text;
    text.sprintf("「%s」ファイルは既に存在しています。上書きしますか？", path);
    return LOutputAlert(parent, text.c_str(), "ファイルが既に存在します", "上書きする",
                        "キャンセル") == 1;
}

bool LOutputCheckPDFWritten(const char* path, LStringLongTemplate<char>& reason) {
    struct stat status;
    if (stat(path, &status) != 0) {
        reason.sprintf("「%s」（%s）", path, strerror(errno));
        return false;
    }
    // A folder or device at that path is refused with the same text as an empty file.
    if (!S_ISREG(status.st_mode) || status.st_size == 0) {
        reason.sprintf("「%s」が空です", path);
        return false;
    }
    return true;
}
