/*
 * Turns starting at login on and off by writing, reading and deleting a desktop entry in the
 * user's autostart folder. The writing side quotes and escapes the program's path into the Exec
 * line; the reading side undoes this in reverse order and compares the result with the path of the
 * running program. The two must stay mirror images, or the program would no longer recognize its
 * own entry. Beside the entry, the setting DisableLaunchAtLogin records a removal and is deleted
 * when the start at login is asked for again; the removal at exit leaves it alone.
 */
#include "llib/platform/LLaunchAtLogin.h"

#include "llib/gen/LBundleIdentifier.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LProductInfo.h"
#include "llib/gen/LString.h"
#include "llib/gen/LUnixCommand.h"
#include "llib/gen/LUserSettings.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kAutostartFolder = "autostart";
constexpr const char* kEntryExtension = ".desktop";
constexpr const char* kEntryGroup = "[Desktop Entry]";
// An entry is a few lines; anything far larger is not one of ours.
constexpr std::streamsize kMaxEntryBytes = 64 * 1024;
constexpr mode_t kFolderMode = 0700;
constexpr mode_t kEntryMode = 0644;

// The absolute path of this program; empty when it cannot be read.
std::string GetProgramPath() {
    char path[PATH_MAX];
    // readlink adds no terminator, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return "";
    return std::string(path, size_t(length));
}

// One argument of Exec: quoted when it holds a reserved character, with the double quote,
// backquote, dollar and backslash escaped inside the quotes; then the value's own escape of
// backslashes and the field codes' of "%". False for a path with control characters, which
// an entry cannot carry.
bool QuoteExecArgument(const std::string& argument, std::string& out) {
    // Works in two passes, as a reader undoes two layers. The path /a$b becomes "/a\$b" with its
    // quotes in the first pass and "/a\\$b" in the second; /opt/a b/50% ends as "/opt/a b/50%%".
    // An empty argument gives an empty result and true, which the caller has to check.
    static const char kReserved[] = " \t\n\"'\\><~|&;$*?#()`";
    bool quote = false;
    // Unsigned, so that the bytes of UTF-8 characters, negative where char is signed, are not
    // taken for control characters.
    for (unsigned char c : argument) {
        if (c < 0x20 || c == 0x7f)
            return false;
        // strchr would also match a zero byte, as the list's terminator, but the test above has
        // already turned that away.
        if (strchr(kReserved, c))
            quote = true;
    }
    std::string quoted = quote ? "\"" : "";
    for (char c : argument) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\'))
            quoted += '\\';
        quoted += c;
    }
    if (quote)
        quoted += '"';
    out.clear();
    for (char c : quoted) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '%')
            out += "%%";
        else
            out += c;
    }
    return true;
}

// A value with the string escapes of desktop entries undone.
std::string UnescapeValue(const std::string& value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const char next = value[++i];
        switch (next) {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            // Covers the doubled backslash; any other unknown escape loses its backslash and keeps
            // its character.
            out += next;
        }
    }
    return out;
}

// The program that an unescaped Exec value runs: its first argument, unquoted, with "%%"
// read as "%".
std::string ExecProgram(const std::string& exec) {
    std::string program;
    size_t i = 0;
    while (i < exec.size() && exec[i] == ' ')
        ++i;
    // Inside quotes a backslash makes the next character literal, so "/a\$b" gives /a$b and an
    // escaped quote does not end the argument. Without a closing quote the rest of the line is
    // taken. An unquoted argument ends at the first space.
    if (i < exec.size() && exec[i] == '"') {
        for (++i; i < exec.size() && exec[i] != '"'; ++i) {
            if (exec[i] == '\\' && i + 1 < exec.size())
                ++i;
            program += exec[i];
        }
    } else {
        for (; i < exec.size() && exec[i] != ' '; ++i)
            program += exec[i];
    }
    std::string out;
    for (size_t j = 0; j < program.size(); ++j) {
        out += program[j];
        // Steps over the second sign of a pair, so "%%%%" becomes "%%" and not "%". A single "%"
        // stays as it is.
        if (program[j] == '%' && j + 1 < program.size() && program[j + 1] == '%')
            ++j;
    }
    return out;
}

// A key absent from the entry leaves its string empty. LIsLaunchAtLogin relies on this: an empty
// hidden or autostartEnabled does not switch the entry off, while an empty type does not pass.
struct EntryKeys {
    bool found = false;
    std::string type;
    std::string exec;
    std::string hidden;
    std::string autostartEnabled;
};

// The keys of the main group of the entry; found false when the file cannot be read, is too
// large or has no main group.
EntryKeys ReadEntry(const char* filePath) {
    EntryKeys keys;
    std::ifstream file(filePath, std::ios::binary);
    if (!file)
        return keys;
    std::string text(size_t(kMaxEntryBytes) + 1, '\0');
    // One byte more than the limit is asked for, so an oversized file shows itself: 65536 bytes
    // are accepted, 65537 are not. A shorter file sets the stream's fail state, but gcount still
    // gives the bytes read.
    file.read(text.data(), kMaxEntryBytes + 1);
    if (file.gcount() > kMaxEntryBytes)
        return keys;
    text.resize(size_t(file.gcount()));
    std::istringstream lines(text);
    std::string line;
    bool inMainGroup = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            // Keys count only while the main group is the current one, since other groups may
            // carry an Exec of their own. found stays true once the group has been seen.
            inMainGroup = line == kEntryGroup;
            keys.found = keys.found || inMainGroup;
            continue;
        }
        const size_t equals = line.find('=');
        if (!inMainGroup || equals == std::string::npos)
            continue;
        std::string key = line.substr(0, equals);
        while (!key.empty() && key.back() == ' ')
            key.pop_back();
        size_t start = equals + 1;
        while (start < line.size() && line[start] == ' ')
            ++start;
        // Unescaped once here, so ExecProgram sees only the quoting layer. If a key is repeated,
        // the last one wins.
        const std::string value = UnescapeValue(line.substr(start));
        if (key == "Type")
            keys.type = value;
        else if (key == "Exec")
            keys.exec = value;
        else if (key == "Hidden")
            keys.hidden = value;
        else if (key == "X-GNOME-Autostart-enabled")
            keys.autostartEnabled = value;
    }
    return keys;
}

// Whether the program still exists: a path, or a name looked up in PATH.
bool IsRunnableProgram(const std::string& program) {
    if (program.empty())
        return false;
    if (program.find('/') == std::string::npos) {
        char path[kLFixedBufferSize];
        LUnixExecutableGetAbsolutePath(path, program.c_str());
        return path[0] != 0;
    }
    struct stat status;
    // The file type is tested as well because a folder too can pass the X_OK check.
    return stat(program.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           access(program.c_str(), X_OK) == 0;
}

bool WriteWhole(int descriptor, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        // write may take only part of the text, so each round goes on from what has been written.
        // An interrupted call is repeated; a result of 0 counts as failure, which keeps the loop
        // from running forever.
        const ssize_t put = write(descriptor, text.data() + written, text.size() - written);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        written += size_t(put);
    }
    return true;
}

} // namespace

// Both buffers must hold kLFixedBufferSize bytes, and both are "" when the answer is false. A
// relative XDG_CONFIG_HOME is passed over in favour of HOME.
bool LLaunchAtLoginGetEntryPath(char* folder, char* filePath) {
    folder[0] = filePath[0] = 0;
    std::string config;
    const char* configHome = getenv("XDG_CONFIG_HOME");
    const char* home = getenv("HOME");
    if (configHome && configHome[0] == '/')
        config = configHome;
    else if (home && home[0] == '/')
        config = std::string(home) + "/.config";
    else
        return false;
    const std::string entryFolder = config + "/" + kAutostartFolder;
    const std::string entry = entryFolder + "/" + kLBundleIdentifier + kEntryExtension;
    // The folder is a prefix of the entry's path, so this one check covers both copies, which
    // would otherwise be cut short.
    if (entry.size() >= kLFixedBufferSize)
        return false;
    utf8strlcpy(folder, entryFolder.c_str(), kLFixedBufferSize);
    utf8strlcpy(filePath, entry.c_str(), kLFixedBufferSize);
    return true;
}

bool LCreateLaunchAtLoginPlist(const char* folder, const char* filePath) {
    std::string exec;
    // Tested before anything is created, so a path that cannot be written as Exec leaves the disk
    // untouched.
    if (!QuoteExecArgument(GetProgramPath(), exec) || exec.empty())
        return false;
    const std::string text = std::string(kEntryGroup) +
                             "\nType=Application\n"
                             "Name=" +
                             kLProductName + "\nExec=" + exec +
                             "\nX-GNOME-Autostart-enabled=true\n";
    struct stat status;
    if (stat(folder, &status) != 0) {
        // The parents as the user's own folders, the entry's folder private.
        std::string partial;
        // Creates each prefix that ends before a slash or at the end: for
        // "/home/u/.config/autostart" that is /home, /home/u, /home/u/.config and then the full
        // path. Results are ignored because existing parents make mkdir fail; the stat afterwards
        // decides.
        for (const char* c = folder; *c; ++c) {
            partial += *c;
            if (c[1] == '/' || !c[1])
                mkdir(partial.c_str(), c[1] ? 0777 : kFolderMode);
        }
        if (stat(folder, &status) != 0)
            return false;
    }
    // The entry appears whole or not at all.
    std::string temporary = std::string(filePath) + ".XXXXXX";
    // The temporary file lies beside the entry because rename replaces a file in one step only
    // within a file system. mkostemp puts the real name into the string, which rename and unlink
    // then use.
    const int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0)
        return false;
    // mkostemp creates the file readable by its owner alone, hence the explicit mode. fsync comes
    // before the rename, so that after a power cut the entry's name does not stand for unwritten
    // data.
    bool written = WriteWhole(descriptor, text) && fchmod(descriptor, kEntryMode) == 0 &&
                   fsync(descriptor) == 0;
    // close stands first so that it runs even after a failed write, and its own error counts as
    // well.
    written = close(descriptor) == 0 && written;
    if (!written || rename(temporary.c_str(), filePath) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool LLaunchAtLoginUser() {
    char folder[kLFixedBufferSize], filePath[kLFixedBufferSize];
    if (!LLaunchAtLoginGetEntryPath(folder, filePath))
        return false;
    LUserSettingDeleteItem("Settings", "DisableLaunchAtLogin");
    return LCreateLaunchAtLoginPlist(folder, filePath);
}

bool LIsLaunchAtLogin(const char* filePath) {
    const EntryKeys keys = ReadEntry(filePath);
    const std::string program = GetProgramPath();
    // The program's path must be known: an empty one would equal the program of an entry without
    // Exec. An entry that starts another copy of the program gives false.
    return keys.found && keys.type == "Application" && keys.hidden != "true" &&
           keys.autostartEnabled != "false" && !program.empty() &&
           ExecProgram(keys.exec) == program;
}

bool LIsLaunchAtLoginUser() {
    char folder[kLFixedBufferSize], filePath[kLFixedBufferSize];
    if (!LLaunchAtLoginGetEntryPath(folder, filePath) || access(filePath, F_OK) != 0)
        return false;
    const EntryKeys keys = ReadEntry(filePath);
    // This query can change things: an entry whose program is gone is deleted, and
    // LLaunchAtLoginUserRemove then sets DisableLaunchAtLogin too. A file without a readable main
    // group is left in place, as is an entry whose program still exists.
    if (keys.found && !IsRunnableProgram(ExecProgram(keys.exec))) {
        LLaunchAtLoginUserRemove();
        return false;
    }
    return LIsLaunchAtLogin(filePath);
}

bool LLaunchAtLoginUserRemove() {
    char folder[kLFixedBufferSize], filePath[kLFixedBufferSize];
    // The setting below is written only if an entry was really deleted; a missing one gives false
    // and leaves the setting as it was.
    if (!LLaunchAtLoginGetEntryPath(folder, filePath) || unlink(filePath) != 0)
        return false;
    LUserSettingSetString("Settings", "DisableLaunchAtLogin", "1");
    return true;
}

// Unlike LLaunchAtLoginUserRemove, this does not touch DisableLaunchAtLogin, so the removal is not
// recorded as a choice to switch the start at login off. A missing entry is no error here.
void LLaunchAtLoginRemoveAtExit() {
    char folder[kLFixedBufferSize], filePath[kLFixedBufferSize];
    if (LLaunchAtLoginGetEntryPath(folder, filePath))
        unlink(filePath);
}
