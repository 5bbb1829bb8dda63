/*
 * Installs, starts and stops the program's background service, through a systemd user unit where
 * the user manager answers and as a detached process otherwise. Load and Unload just issue the
 * start or stop; ProcessLoadAgent and ProcessUnloadAgent call them and then wait until the service
 * has changed state. LServiceStartSoon, LServiceStopSoon and Uninstall run that work in a dialog
 * or directly. Whether the service runs is judged by the lock on its pipe, and whether it is ready
 * by connecting to the pipe. SetProgram has to come first, as an empty program path makes Install,
 * IsInstalled and Load fail.
 */
#include "llib/platform/LServiceAgent.h"

#include "llib/gen/LBundleIdentifier.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LLog.h"
#include "llib/gen/LMD5.h"
#include "llib/gen/LMainLoop.h"
#include "llib/gen/LNamedPipe.h"
#include "llib/gen/LProductInfo.h"
#include "llib/gen/LServiceMessage.h"
#include "llib/gen/LUnixCommand.h"
#include "llib/platform/LServiceControl.h"
#include "llib/platform/LServiceEngineProxy.h"
#include "llib/platform/LWebletServerDesktop.h"
#include "llib/unix/LPipeLock.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

std::atomic<void*> LServiceAgent::hwndDlg{nullptr};

namespace {

constexpr const char* kUnitSuffix = ".agent.service";
constexpr const char* kInstallSubFolder = "TEV Software/Tallion";
// systemd ignores unit keys that start with "X-", so the digest and the version can travel in the
// unit for IsInstalled to compare.
constexpr const char* kDigestKey = "X-Tallion-MD5=";
constexpr const char* kVersionKey = "X-Tallion-Version=";
constexpr unsigned kPollMs = 100;
constexpr unsigned kAnswerMs = 3000;
constexpr unsigned kSystemctlTimeoutMs = 15000;
constexpr const char* kStartingStatus = "Webサーバーを開始中...";
constexpr const char* kStoppingStatus = "Webサーバーを停止中...";
constexpr const char* kStartingCaption = "Webサーバーを開始中。";
constexpr const char* kStoppingCaption = "Webサーバーを停止中。";

std::atomic<LServiceAgent::ProcessDialogHook> gDialogHook{nullptr};
std::mutex gProgramMutex;
std::string gProgram;
// -1: ask systemctl; 0 or 1: the tests' answer.
std::atomic<int> gUserManagerForTest{-1};

// Returns a copy made under the lock, so the caller can go on using it while SetProgram stores
// another path.
std::string ProgramPath() {
    std::lock_guard<std::mutex> guard(gProgramMutex);
    return gProgram;
}

std::string UnitName() {
    return std::string(kLBundleIdentifier) + kUnitSuffix;
}

// Refuses a text that does not fit instead of cutting it, since a cut path would name another
// file. The terminating NUL needs a place as well, hence >=, and on failure out is the empty
// string.
bool CopyWhole(char* out, const std::string& text) {
    out[0] = 0;
    if (text.size() >= kLFixedBufferSize)
        return false;
    memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

std::string DataHome() {
    char folder[kLFixedBufferSize];
    GetUserSpecialFolder(folder, kLFolderApplicationSupport, ".local/share");
    return folder;
}

// The folder above the program's own config folder: "$XDG_CONFIG_HOME" or "~/.config".
std::string ConfigHome() {
    char folder[kLFixedBufferSize];
    LFile::GetUserConfigFolderAppPath(folder);
    std::string path = folder;
    // Trailing slashes go first so that the last part found is the program's folder:
    // "/home/u/.config/App/" gives "/home/u/.config". A path with no folder above it gives an
    // empty string, which GetLaunchAgentsFolder turns into a failure.
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    const size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

// The executable of an ExecStart line: in double quotes, "%" (the specifiers) doubled.
// systemd takes no quote, apostrophe, backslash or control character in an executable's
// name, and "$" there is literal. False for a name it would not take.
bool QuoteUnitExecutable(const char* text, std::string& out) {
    out = "\"";
    // The bytes are read as unsigned, since the bytes of UTF-8 text from 0x80 up would be negative
    // as signed characters and fail the control character test.
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
        if (*c < 0x20 || *c == 0x7f || *c == '"' || *c == '\'' || *c == '\\')
            return false;
        // "/opt/a%b" is written as "/opt/a%%b", which systemd reads back as the single character.
        if (*c == '%')
            out += '%';
        out += char(*c);
    }
    out += '"';
    return true;
}

bool ReadWholeFile(const char* path, std::string& out, size_t maxBytes) {
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link.
    int descriptor = open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return false;
    out.clear();
    char buffer[4096];
    ssize_t got;
    while ((got = read(descriptor, buffer, sizeof buffer)) != 0) {
        if (got < 0 && errno == EINTR)
            continue;
        // The size is tested before the append, so out does not grow past maxBytes; a file of
        // exactly maxBytes is accepted.
        if (got < 0 || out.size() + size_t(got) > maxBytes) {
            close(descriptor);
            return false;
        }
        out.append(buffer, size_t(got));
    }
    close(descriptor);
    return true;
}

// Writes a file beside the target and renames it over the target, so the path holds either the old
// text or the whole new one.
bool WriteWholeFileAtomically(const char* path, const std::string& text) {
    const std::string temporary = std::string(path) + ".new";
    int descriptor =
        open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (descriptor < 0)
        return false;
    size_t written = 0;
    while (written < text.size()) {
        ssize_t put = write(descriptor, text.data() + written, text.size() - written);
        // A write can be interrupted or take just part of the text, so the loop goes on from the
        // count written so far.
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            break;
        written += size_t(put);
    }
    // The data is flushed before the rename; otherwise a crash could leave the new name on a file
    // whose text had not reached the disk.
    const bool whole = written == text.size() && fsync(descriptor) == 0;
    close(descriptor);
    if (!whole || rename(temporary.c_str(), path) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool MakeFolder(const std::string& path) {
    char folder[kLFixedBufferSize];
    return CopyWhole(folder, path) && (LFile::IsFolder(folder) || LFile::CreateFolderTree(folder));
}

// Runs systemctl and answers whether it exited with 0.
bool Systemctl(const char* verb, const char* unit) {
    // For a verb without a unit the null unit ends the argument list early.
    const char* arguments[] = {"systemctl", "--user", "--no-ask-password", verb, unit, nullptr};
    pid_t pid = -1;
    int readEnd = kLPipeNotAsked, writeEnd = kLPipeNotAsked;
    if (!OpenPipe(pid, readEnd, writeEnd, arguments))
        return false;
    int status = 0;
    const long long deadline = ServiceMessageNowMs() + kSystemctlTimeoutMs;
    for (;;) {
        // Polls without blocking so that the deadline can be kept, with the 10 ms sleep below
        // between tries.
        pid_t done = waitpid(pid, &status, WNOHANG);
        // An exit code is valid just for a normal exit, so a systemctl ended by a signal counts as
        // a failure.
        if (done == pid)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (done < 0 && errno != EINTR)
            return false;
        if (ServiceMessageNowMs() >= deadline) {
            kill(pid, SIGKILL);
            // The killed child must still be waited for, or it would remain as a zombie.
            waitpid(pid, &status, 0);
            return false;
        }
        usleep(10000);
    }
}

bool UserManagerAnswers() {
    const int forced = gUserManagerForTest.load();
    if (forced >= 0)
        return forced != 0;
    // systemctl has to reach the user manager to print its environment, so an exit code of 0 shows
    // that the manager is there. Each call runs a process.
    return Systemctl("show-environment", nullptr);
}

// Opens a connection and closes it at once; being able to connect is the whole test.
bool ServicePipeAnswers() {
    LNamedPipeRef pipe;
    LNamedPipeRef::_Open(pipe, kLServicePipeName);
    if (pipe.GetDescriptor() < 0)
        return false;
    close(pipe.GetDescriptor());
    return true;
}

// The holder of the service's lock when it is this program run by this user.
pid_t OurServiceProcess() {
    const pid_t pid = LPipeLock::GetHolder(kLServicePipeName);
    if (pid <= 0)
        return 0;
    char link[64];
    snprintf(link, sizeof link, "/proc/%d/exe", static_cast<int>(pid));
    char target[PATH_MAX];
    const ssize_t length = readlink(link, target, sizeof target - 1);
    // readlink adds no terminating NUL, so the length it returns bounds the text. When the running
    // executable has been replaced on disk, Linux adds " (deleted)" to the link's target, the
    // comparison fails and the process is not taken as ours.
    const std::string program = ProgramPath();
    if (length <= 0 || program.empty() || std::string(target, size_t(length)) != program)
        return 0;
    char folder[64];
    snprintf(folder, sizeof folder, "/proc/%d", static_cast<int>(pid));
    struct stat status {};
    // The owner of the process's folder in /proc tells whose process it is. StopByPipeOrSignal
    // relies on both checks before it sends a signal to the pid.
    if (stat(folder, &status) != 0 || status.st_uid != getuid())
        return 0;
    return pid;
}

// Asks the service over a connection of its own (the desktop's proxy, just closed, stays
// closed) to stop; true when it agreed.
bool AskServiceToStop() {
    LNamedPipeRef pipe;
    LNamedPipeRef::_Open(pipe, kLServicePipeName);
    const int descriptor = pipe.GetDescriptor();
    if (descriptor < 0)
        return false;
    constexpr uint32_t kSequence = 1;
    const ServiceMessageHeader request{
        kServiceMessageMagic, ServiceMessageRequestKind(kServiceKindControlWithResult, nullptr, 0),
        kServiceCommandStopSoon, 0, kSequence};
    // Stays false when the request cannot be sent, the connection fails or the time runs out, so
    // the caller goes on to its next means.
    bool agreed = false;
    if (ServiceMessageSend(descriptor, request, nullptr, 0, kAnswerMs)) {
        auto payload = std::make_unique<ServiceMessagePayload>();
        const long long deadline = ServiceMessageNowMs() + kAnswerMs;
        // Notices and log lines may come first.
        for (long long left; (left = deadline - ServiceMessageNowMs()) > 0;) {
            ServiceMessageHeader answer{};
            // Each wait gets just what is left of the 3 seconds, so a stream of other messages
            // cannot extend the total.
            if (ServiceMessageWaitReadable(descriptor, -1, int(left)) != ServiceReceiveResult::Ok ||
                ServiceMessageReceive(descriptor, answer, *payload, -1, unsigned(left)) !=
                    ServiceReceiveResult::Ok)
                break;
            // Messages of another kind or sequence are dropped and the loop reads on. In the
            // matching reply the command field carries the answer, 1 for agreed.
            if (answer.kind == kServiceKindReply && answer.sequence == kSequence) {
                agreed = answer.command == 1;
                break;
            }
        }
    }
    close(descriptor);
    return agreed;
}

// Asks over the pipe first and falls back to SIGTERM. True means that the stop was requested or
// that the service is gone, so ProcessUnloadAgent still waits for the lock to be released.
bool StopByPipeOrSignal() {
    if (AskServiceToStop())
        return true;
    const pid_t pid = OurServiceProcess();
    // With no process to signal this is a success just when the lock is free, as when the service
    // ended in the meantime.
    if (!pid)
        return !LServiceIsRunning();
    if (kill(pid, SIGTERM) != 0) {
        LOGWARNF("バックグラウンド サービスに終了を送れません (%d)", static_cast<int>(pid));
        return false;
    }
    return true;
}

// Waits while the service is (running) or is not yet (!running) what it should become.
LProcessResult WaitForService(LProcessInterface& process, bool starting) {
    const long long deadline = ServiceMessageNowMs() + kLServiceAgentWaitMs;
    for (;;) {
        // A start is done when the pipe accepts a connection, as the caller wants to connect next;
        // a stop is done when the lock is free. This test comes before the stop request and the
        // deadline, so a state already reached counts as done.
        if (starting ? ServicePipeAnswers() : !LServiceIsRunning())
            return kLProcessDone;
        if (process.IsToStop())
            return kLProcessStopped;
        if (ServiceMessageNowMs() >= deadline)
            return kLProcessFailed;
        process.SetStatus(starting ? kStartingStatus : kStoppingStatus, 0);
        if (process.ProcessWait(kPollMs) == kLProcessStopped)
            return kLProcessStopped;
    }
}

// A dialog needs a parent window, a hook and the main thread. If one of them is missing, the
// callers do the work directly with a process interface of their own.
bool UsesDialog() {
    return LServiceAgent::hwndDlg.load() && gDialogHook.load() && LMainLoopIsMainThread();
}

// Calls the hook without testing it, so UsesDialog must have answered true before.
LProcessResult RunInDialog(const char* caption, bool load) {
    return gDialogHook.load()(LServiceAgent::hwndDlg.load(), caption, load);
}

void MarkerPath(char* out) {
    char shared[kLFixedBufferSize];
    LFile::GetUserDataFolderAppSubFolder("Shared", shared);
    LFile::_MakeFilePath(out, shared, kLServiceDisabledMarker, "");
}

} // namespace

void LServiceAgent::SetProcessDialogHook(ProcessDialogHook hook) {
    gDialogHook = hook;
}

void LServiceAgent::SetProgram(const char* path) {
    std::lock_guard<std::mutex> guard(gProgramMutex);
    // A null or relative path is stored as empty, which Install, IsInstalled and Load treat as no
    // program.
    gProgram = path && path[0] == '/' ? path : "";
}

void LServiceAgent::SetProgramToThisExecutable() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    // readlink writes no terminating NUL, and the buffer keeps one byte free for it. On failure
    // the path becomes empty and SetProgram stores no program.
    path[length > 0 ? length : 0] = 0;
    SetProgram(path);
}

void LServiceAgent::SetUserManagerForTest(bool available) {
    gUserManagerForTest = available ? 1 : 0;
}

bool LServiceAgent::GetInstallFolder(char* out) {
    const std::string base = DataHome();
    // The data folder must be an absolute path; anything else is a failure.
    return base[0] == '/' && CopyWhole(out, base + "/" + kInstallSubFolder + "/");
}

// systemd's user manager looks for a user's own units in "systemd/user" below the config folder,
// so the unit has to be written there.
bool LServiceAgent::GetLaunchAgentsFolder(char* out) {
    const std::string base = ConfigHome();
    return !base.empty() && CopyWhole(out, base + "/systemd/user/");
}

bool LServiceAgent::GetUnitPath(char* out) {
    char folder[kLFixedBufferSize];
    return GetLaunchAgentsFolder(folder) && CopyWhole(out, folder + UnitName());
}

// The same program, digest and version must give the same text, because IsInstalled compares the
// stored unit with it whole. A change of the layout here therefore makes existing units count as
// not installed.
bool LServiceAgent::MakeUnitText(const char* program, const char* digest, std::string& out) {
    std::string executable;
    if (!program || program[0] != '/' || !QuoteUnitExecutable(program, executable))
        return false;
    out = std::string("[Unit]\n"
                      "Description=") +
          kLProductName + " background service\n" + kDigestKey + digest + "\n" + kVersionKey +
          kServiceVersion +
          "\n\n[Service]\n"
          "Type=simple\n"
          "ExecStart=" +
          executable +
          " -service\n"
          "Restart=no\n";
    return true;
}

// True when the stored unit is exactly what Install would write now. A changed program file
// changes the digest, and a new service version changes its line, so either one calls for a new
// install.
bool LServiceAgent::IsInstalled() {
    char folder[kLFixedBufferSize], unit[kLFixedBufferSize];
    if (!GetInstallFolder(folder) || !LFile::IsFolder(folder) || !GetUnitPath(unit))
        return false;
    const std::string program = ProgramPath();
    if (program.empty())
        return false;
    char digest[LMD5::kTextSize];
    LMD5::GetMD5FromFile(program.c_str(), digest);
    std::string wanted, stored;
    return digest[0] && MakeUnitText(program.c_str(), digest, wanted) &&
           ReadWholeFile(unit, stored, 64 * 1024) && stored == wanted;
}

bool LServiceAgent::Install() {
    char folder[kLFixedBufferSize], agents[kLFixedBufferSize], unit[kLFixedBufferSize];
    if (!GetInstallFolder(folder) || !GetLaunchAgentsFolder(agents) || !GetUnitPath(unit))
        return false;
    const std::string program = ProgramPath();
    if (program.empty())
        return false;
    char digest[LMD5::kTextSize];
    LMD5::GetMD5FromFile(program.c_str(), digest);
    std::string text;
    // The text is made before a folder is created, so a program path that cannot go into a unit
    // leaves nothing on disk.
    if (!digest[0] || !MakeUnitText(program.c_str(), digest, text)) {
        LOGERRORF("サービスのユニットにこのプログラムのパスを書けません。");
        return false;
    }
    if (!MakeFolder(folder) || !MakeFolder(agents) || !WriteWholeFileAtomically(unit, text)) {
        LOGERRORF("サービスのユニットを書けません: %s", unit);
        return false;
    }
    // The manager keeps units in memory and has to be told of the new file. Without a manager the
    // unit is still written, and Load then starts the program itself.
    if (UserManagerAnswers())
        Systemctl("daemon-reload", nullptr);
    return true;
}

bool LServiceAgent::Uninstall() {
    if (UsesDialog()) {
        // If the dialog ends in any way but done, the setting is left as it was. On the direct way
        // the result of the unload is not looked at, and Stop follows in any case.
        if (RunInDialog(kStoppingCaption, false) != kLProcessDone)
            return false;
    } else if (LServiceIsRunning()) {
        LProcessInterfaceVoid process;
        ProcessUnloadAgent(process);
    }
    Stop();
    return true;
}

bool LServiceAgent::Load() {
    // A unit that does not name this program (one that could not be written) is not used.
    if (UserManagerAnswers() && IsInstalled()) {
        // Reloads first, so that the start goes by the unit file just compared and not by an older
        // one the manager still has in memory.
        Systemctl("daemon-reload", nullptr);
        return Systemctl("start", UnitName().c_str());
    }
    const std::string program = ProgramPath();
    // The fallback passes the same "-service" argument as the unit's ExecStart line.
    const char* arguments[] = {program.c_str(), "-service", nullptr};
    return !program.empty() && LUnixStartDetached(arguments, true);
}

bool LServiceAgent::Unload() {
    // Stopping a unit that is not active also succeeds, so the lock is checked too: a service
    // started outside the unit still holds it and goes on to the pipe or signal.
    if (UserManagerAnswers() && Systemctl("stop", UnitName().c_str()) && !LServiceIsRunning())
        return true;
    // Started by hand or without the user manager.
    return StopByPipeOrSignal();
}

bool LServiceAgent::Start() {
    // Read before the unload, so the value written back at the end is the one from before this
    // call.
    const bool enabled = LWebletServerIsEnabled();
    if (LServiceIsRunning()) {
        if (LServiceIsRunningAndActiveAndMatchingVersionString())
            return true;
        // Another version: it goes, and this one starts as the setting says.
        LProcessInterfaceVoid process;
        ProcessUnloadAgent(process);
    }
    LWebletServerEnable(enabled);
    return true;
}

// Changes just the setting, and writes it only when it is on; the process is unloaded by other
// functions.
bool LServiceAgent::Stop() {
    if (LWebletServerIsEnabled())
        LWebletServerEnable(false);
    return true;
}

LProcessResult ProcessLoadAgent(LProcessInterface& process) {
    if (process.IsToStop())
        return kLProcessStopped;
    // Load returning true means that the start was issued. The wait that follows finds out whether
    // the service really answers.
    if (!LServiceAgent::Load())
        return kLProcessFailed;
    return WaitForService(process, true);
}

LProcessResult ProcessUnloadAgent(LProcessInterface& process) {
    if (process.IsToStop())
        return kLProcessStopped;
    // A stop that could not be requested fails here at once, without the wait.
    if (!LServiceAgent::Unload())
        return kLProcessFailed;
    return WaitForService(process, false);
}

LProcessResult Process(LProcessInterface& process, ProcessLoadUnloadAgent& data) {
    process.SetProgressIndeterminateOn();
    return data.load ? ProcessLoadAgent(process) : ProcessUnloadAgent(process);
}

// The setting is the presence of a marker file that means disabled: enabling removes it and
// disabling creates it. A state that already holds counts as success.
bool LServiceSetAutoRun(bool enable) {
    char path[kLFixedBufferSize];
    MarkerPath(path);
    const bool present = LFile::TestFileExists(path);
    if (enable)
        return !present || unlink(path) == 0;
    if (present)
        return true;
    // O_EXCL lets the open succeed just for a file it creates itself, so existing content is not
    // written over.
    int descriptor = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (descriptor < 0)
        return false;
    const size_t length = strlen(kLServiceDisabledMarkerText);
    const bool whole = write(descriptor, kLServiceDisabledMarkerText, length) == ssize_t(length);
    close(descriptor);
    return whole;
}

// Tells that a process holds the lock, not that it answers;
// LServiceIsRunningAndActiveAndMatchingVersionString asks for an answer too.
bool LServiceIsRunning() {
    return LPipeLock::IsHeld(kLServicePipeName);
}

bool LServiceGetVersionString(char* out) {
    // Cleared first, so each failure below leaves an empty string.
    out[0] = 0;
    if (!LServiceIsRunning())
        return false;
    LServiceEngineProxyHandle handle;
    LServiceEngineProxy* proxy = LServiceEngineProxy::pInstance.load();
    LSizedArray<unsigned char> answer;
    if (!proxy || !proxy->ControlWithReturnData(kServiceCommandGetVersion, nullptr, 0, answer))
        return false;
    const size_t size = answer.GetSize();
    // The answer may come without a terminating NUL, so the search for one is bounded by its size
    // and skipped for an empty answer.
    const std::string text(reinterpret_cast<const char*>(answer.GetArray()),
                           size ? strnlen(reinterpret_cast<const char*>(answer.GetArray()), size)
                                : 0);
    utf8strlcpy(out, text.c_str(), kLFixedBufferSize);
    return true;
}

// The version is compared first, and a service of another version is not asked whether it is
// alive. Start replaces the service when this answers false.
bool LServiceIsRunningAndActiveAndMatchingVersionString() {
    char version[kLFixedBufferSize];
    if (!LServiceGetVersionString(version) || strcmp(version, kServiceVersion) != 0)
        return false;
    LServiceEngineProxyHandle handle;
    LServiceEngineProxy* proxy = LServiceEngineProxy::pInstance.load();
    return proxy && proxy->ControlWithResult(kServiceCommandAlive, nullptr, 0) == 1;
}

// Switches the setting off when a service runs. True does not mean that the service has ended.
bool LServiceStop() {
    if (LServiceIsRunning())
        LServiceAgent::Stop();
    return true;
}

// Tries the short way first: when the service agrees to stop, this returns without waiting for its
// end and without touching the setting. The unload with its wait is for a service that does not
// agree, and there the setting is switched off as well.
bool LServiceStopSoon() {
    // 1.
    if (!LServiceIsRunning())
        return false;
    // 2.
    if (AskServiceToStop())
        return true;
    // 3.
    if (UsesDialog()) {
        if (RunInDialog(kStoppingCaption, false) != kLProcessDone)
            return false;
    } else {
        LProcessInterfaceVoid process;
        ProcessUnloadAgent(process);
    }
    LServiceAgent::Stop();
    return true;
}

// True when this call brought the service up. A service that was already running gives false, just
// as a failed start does.
bool LServiceStartSoon() {
    // 1.
    if (LServiceIsRunning())
        return false;
    // 3.
    if (UsesDialog())
        return RunInDialog(kStartingCaption, true) == kLProcessDone;
    // 4. The caller connects next: it waits (bounded) for the pipe.
    LProcessInterfaceVoid process;
    return ProcessLoadAgent(process) == kLProcessDone;
}
