// The program's own writers and the whole-folder copies: a pause waits for the writes under
// way (or its stop), writes wait for the pause's end (or their own stop), and a backup taken
// while a writer keeps appending to a record file is verified whole every time.
#include "llib/gen/LDataWriters.h"
#include "app/import/LVerifiedFolderCopy.h"
#include "tests/common/LTestEnvironment.h"
#include "tests/llib/platform/PlatformTestProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tallion_test::TestWithTemporaryHome;

class DataWritersTest : public TestWithTemporaryHome {};

TEST_F(DataWritersTest, APauseAndTheWritesWaitForEachOther) {
    std::atomic<bool> release{false}, writing{false}, wrote{false};
    std::thread writer([&] {
        LDataWriteHold hold;
        EXPECT_TRUE(hold.Begin());
        writing = true;
        while (!release)
            std::this_thread::sleep_for(1ms);
    });
    while (!writing)
        std::this_thread::sleep_for(1ms);
    {
        // A write under way: the pause waits for it, and a stop ends the wait.
        PlatformTestProcess stopped;
        stopped.StopAtCheck(3);
        LDataWritersPause pause;
        EXPECT_EQ(pause.Begin(stopped), kLProcessStopped);
    }
    release = true;
    writer.join();
    std::optional<LDataWritersPause> pause(std::in_place);
    PlatformTestProcess process;
    ASSERT_EQ(pause->Begin(process), kLProcessDone);
    // The pausing thread's own writes go on; another thread's wait for the pause's end, or
    // give up when stopped.
    LDataWriteHold own;
    EXPECT_TRUE(own.Begin());
    std::thread held([&] {
        LDataWriteHold hold;
        EXPECT_TRUE(hold.Begin());
        wrote = true;
    });
    std::thread givingUp([] {
        PlatformTestProcess stopping;
        stopping.StopAtCheck(2);
        LDataWriteHold hold;
        EXPECT_FALSE(hold.Begin(&stopping));
    });
    givingUp.join();
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(wrote);
    pause.reset();
    held.join();
    EXPECT_TRUE(wrote);
}

TEST_F(DataWritersTest, ABackupWhileAWriterAppendsIsVerifiedWhole) {
    const std::string shared = Home().Path("data/Shared");
    fs::create_directories(shared + "/Invoices");
    const std::string record = shared + "/Invoices/1001.dat";
    std::ofstream(record) << "Key=1001\r\n";
    std::atomic<bool> done{false};
    std::atomic<int> writes{0};
    std::thread writer([&] {
        while (!done) {
            LDataWriteHold hold;
            hold.Begin();
            std::ofstream out(record, std::ios::app);
            for (int part = 0; part < 64; ++part)
                out << "InvLog=" << std::string(256, 'x') << "\r\n" << std::flush;
            ++writes;
        }
    });
    fs::create_directories(Home().Path("backups"));
    for (int run = 0; run < 5; ++run) {
        while (writes.load() < run * 3)
            std::this_thread::sleep_for(1ms);
        PlatformTestProcess process;
        LBackupCopyJob job;
        snprintf(job.source, sizeof job.source, "%s", shared.c_str());
        snprintf(job.destinationFolder, sizeof job.destinationFolder, "%s",
                 Home().Path("backups").c_str());
        snprintf(job.name, sizeof job.name, "backup");
        EXPECT_EQ(Process(process, job), kLProcessDone) << "run " << run;
    }
    done = true;
    writer.join();
    EXPECT_GT(writes.load(), 5);
}

} // namespace
