#include "llib/qt/LRevealInFinder.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LUnixCommand.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>

#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>

namespace {

constexpr const char* kFileManagerService = "org.freedesktop.FileManager1";
constexpr const char* kFileManagerPath = "/org/freedesktop/FileManager1";
constexpr int kFileManagerTimeoutMs = 5000;

// Asks the file manager to select the item; false when none answered.
bool ShowItem(const std::string& path) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(kFileManagerService, kFileManagerPath,
                                                       kFileManagerService, "ShowItems");
    call << QStringList{QUrl::fromLocalFile(QString::fromStdString(path)).toString()} << QString();
    return bus.call(call, QDBus::Block, kFileManagerTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

// The first entry of the folder, in listing order, that is neither a folder nor a link.
std::string FirstFileOf(const std::string& folder) {
    DIR* listing = opendir(folder.c_str());
    if (!listing)
        return "";
    std::string found;
    while (const dirent* entry = readdir(listing)) {
        const std::string path = folder + "/" + entry->d_name;
        struct stat status;
        if (lstat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode) &&
            !S_ISLNK(status.st_mode)) {
            found = path;
            break;
        }
    }
    closedir(listing);
    return found;
}

} // namespace

void LRevealInFinder(const char* path) {
    if (!path || !path[0])
        return;
    const bool folder = LFile::IsFolder(path);
    if (folder) {
        const std::string first = FirstFileOf(path);
        if (!first.empty() && ShowItem(first))
            return;
    }
    if (ShowItem(path))
        return;
    // A folder path that does not fit whole is not opened at all.
    char opened[kLFixedBufferSize];
    if (folder) {
        if (strlen(path) >= sizeof opened)
            return;
        utf8strlcpy(opened, path, sizeof opened);
    } else {
        LFile::_GetFolderFromPath(opened, path);
    }
    const char* arguments[] = {"xdg-open", opened, nullptr};
    char program[kLFixedBufferSize];
    LUnixExecutableGetAbsolutePath(program, arguments[0]);
    if (!program[0])
        return;
    arguments[0] = program;
    LUnixStartDetached(arguments);
}

QUrl LCreateNSURL(const char* text) {
    if (!text)
        return QUrl();
    QUrl url(QString::fromUtf8(text), QUrl::StrictMode);
    if (url.isValid() && !url.isEmpty())
        return url;
    // Characters that a URL may carry stay; everything else is escaped as UTF-8.
    const QByteArray escaped = QByteArray(text).toPercentEncoding("!*'\"();:@&=+$,/?%#[]");
    url = QUrl(QString::fromLatin1(escaped), QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}
