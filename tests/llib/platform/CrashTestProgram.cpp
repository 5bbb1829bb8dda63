// A program that crashes on purpose, with the crash catcher installed as the program
// installs it: "<signal> main|worker" (segv, bus, ill, fpe, abrt). At the crash it holds
// a customer's name, an address and a settings password in memory and on its stack. Run
// with "-crashhandler" it notes its start in $TALLION_TEST_CRASHHANDLER_LOG.
#include "llib/gen/LDebugThreads.h"
#include "llib/gen/LThread.h"
#include "llib/platform/LCrashCatcher.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

extern "C" {
// Kept out of the optimiser's reach, and named in the dynamic symbol table.
__attribute__((noinline)) void TallionTestCrashingFunction(const char* how);
}

namespace {

const char* const kCustomer = "株式会社ヤマダ商事 山田太郎";
const char* const kAddress = "東京都千代田区丸の内9-8-7";
const char* const kPassword = "settings-pw-Zq7!x";

std::string* gHeapSecrets = nullptr;

class CrashingThread : public LThread {
public:
    explicit CrashingThread(const char* how) : m_how(how) {}
    void ThreadFunction() override {
        LDebugThreadSetName("WRKR");
        LDebugThreadSetLastDialog("customerprop");
        TallionTestCrashingFunction(m_how);
    }

private:
    const char* m_how;
};

} // namespace

extern "C" void TallionTestCrashingFunction(const char* how) {
    // On the stack at the crash.
    volatile char customer[128], address[128], password[64];
    for (size_t i = 0; i <= strlen(kCustomer); ++i)
        customer[i] = kCustomer[i];
    for (size_t i = 0; i <= strlen(kAddress); ++i)
        address[i] = kAddress[i];
    for (size_t i = 0; i <= strlen(kPassword); ++i)
        password[i] = kPassword[i];
    if (strcmp(how, "segv") == 0) {
        *static_cast<volatile int*>(nullptr) = customer[0];
    } else if (strcmp(how, "bus") == 0) {
        // A mapped page past the end of an empty file.
        char path[] = "/tmp/crashbusXXXXXX";
        const int file = mkstemp(path);
        unlink(path);
        auto* page =
            static_cast<volatile char*>(mmap(nullptr, 4096, PROT_READ, MAP_SHARED, file, 0));
        (void)page[address[0] & 1];
    } else if (strcmp(how, "ill") == 0) {
        __builtin_trap();
    } else if (strcmp(how, "fpe") == 0) {
        // Not 1 / x, which compilers compute without a division.
        volatile int dividend = 7, zero = password[0] - password[0];
        volatile int result = dividend / zero;
        (void)result;
    } else {
        abort();
    }
}

int main(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[1], kLCrashHandlerArgument) == 0) {
        if (const char* log = getenv("TALLION_TEST_CRASHHANDLER_LOG")) {
            const int file = open(log, O_WRONLY | O_CREAT | O_APPEND, 0600);
            dprintf(file, "started\n");
            close(file);
        }
        return 0;
    }
    LCrashCatcherInstall(true);
    LDebugThreadDataStartThread("MAIN");
    if (argc < 3)
        return 2;
    gHeapSecrets = new std::string(std::string(kCustomer) + kAddress + kPassword);
    LDebugThreadSetLastDialog("invoiceprop");
    if (strcmp(argv[2], "worker") == 0) {
        CrashingThread thread(argv[1]);
        thread.Start(kLThreadPriorityNormal);
        pause();
    }
    TallionTestCrashingFunction(argv[1]);
    return 0;
}
