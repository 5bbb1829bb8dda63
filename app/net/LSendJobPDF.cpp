/*
 * Makes the private folder and the empty file that one send job's PDF goes into, and picks the
 * file's name. Create records m_folder once the folder exists and m_path once the file exists, so
 * the destructor removes just what was made, even after a Create that failed halfway. Call Create
 * once per object: a second call would overwrite the recorded paths and leave the first folder on
 * disk.
 */
#include "app/net/LSendJobPDF.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LPrintf.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kJobFolderTemplate = "send-XXXXXX";
constexpr const char* kPDFExtension = ".pdf";
constexpr size_t kPDFExtensionBytes = 4;
// The longest file name the file system keeps.
constexpr size_t kFileNameMaxBytes = 255;

// Reads errno, so it has to run right after the call that failed.
void SetReason(LStringLongTemplate<char>& reason, const char* format, const char* path) {
    reason.sprintf(format, path, strerror(errno));
}

} // namespace

LSendJobPDF::~LSendJobPDF() {
    // The file goes first, since rmdir removes only an empty folder.
    if (m_path[0])
        unlink(m_path);
    if (m_folder[0])
        rmdir(m_folder);
}

bool LSendJobPDF::Create(const char* name, LStringLongTemplate<char>& reason) {
    // The job's own folder.
    char caches[kLFixedBufferSize];
    LFile::GetTempFolder(caches);
    char folder[kLFixedBufferSize];
    if (!LFile::MakeFilePathWhole(folder, caches, kJobFolderTemplate, "")) {
        reason = "キャッシュフォルダーのパスが長すぎます";
        return false;
    }
    // mkdtemp replaces the X's in folder with the real name.
    if (!mkdtemp(folder)) {
        SetReason(reason, "「%s」にフォルダーを作れません（%s）", caches);
        return false;
    }
    memcpy(m_folder, folder, sizeof folder);
    // The name, cut at a whole character so that the path and ".pdf" fit.
    size_t used = strlen(m_folder) + 1 + kPDFExtensionBytes;
    // With a 260-byte buffer and a 40-byte folder path, used is 45 and room 214; the test keeps
    // the unsigned subtraction from wrapping.
    size_t room = used < kLFixedBufferSize - 1 ? kLFixedBufferSize - 1 - used : 0;
    if (room > kFileNameMaxBytes - kPDFExtensionBytes)
        room = kFileNameMaxBytes - kPDFExtensionBytes;
    char base[kLFixedBufferSize];
    LCharsetsCopyCut(base, room + 1, name, strlen(name));
    char path[kLFixedBufferSize];
    if (!base[0] || !LFile::MakeFilePathWhole(path, m_folder, base, kPDFExtension)) {
        reason = "ファイル名が入りません";
        return false;
    }
    // The file, ours alone.
    int descriptor = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        SetReason(reason, "「%s」を作れません（%s）", path);
        return false;
    }
    close(descriptor);
    memcpy(m_path, path, sizeof path);
    return true;
}

void LSendJobPDFName(char* out, const char* pdfName) {
    if (pdfName && pdfName[0] && LFile::PreprocessName(pdfName, out))
        return;
    tplsnprintf(out, kLFixedBufferSize, "Tallion%d", int(gettid()));
}

void LSendJobFaxPDFName(char* out) {
    tplsnprintf(out, kLFixedBufferSize, "Tallion%dfax", int(gettid()));
}
