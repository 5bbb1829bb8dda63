/*
 * Checks how a message is handed to xdg-email, using a recording script on a PATH that contains
 * only the test's own folder. A test puts the script in place or leaves it out, calls the sender
 * with a PlatformTestProcess that collects the error texts, and compares either those errors or
 * the recorded arguments. A missing record shows that the script was not reached. The last test
 * goes through the Process() dispatcher instead, which needs the mail client route installed
 * before it can deliver.
 */
#include "llib/platform/LEmailSendProcessAppleMail.h"

#include "llib/gen/LUserSettings.h"
#include "llib/net/LEmailSend.h"

#include "tests/common/LTestEnvironment.h"
#include "tests/llib/platform/PlatformStandIns.h"
#include "tests/llib/platform/PlatformTestProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform_test::ReadRecordedArguments;
using platform_test::WriteStandIn;
using Strings = std::vector<std::string>;

// xdg-email on a PATH of its own, recording what it is given and answering as told.
class LEmailSendProcessAppleMailTest : public tallion_test::TestWithTemporaryHome {
protected:
    void SetUp() override {
        TestWithTemporaryHome::SetUp();
        // The folder's path comes from Home(), so the variable can be set only after the base
        // class has set up.
        m_path = std::make_unique<tallion_test::ScopedVariable>("PATH", Home().Path("bin").c_str());
        fs::create_directories(Home().Path("bin"));
    }
    void TearDown() override {
        // PATH is put back before the home that holds its folder is torn down, the reverse of the
        // order in SetUp().
        m_path.reset();
        TestWithTemporaryHome::TearDown();
    }
    std::string Record() const { return Home().Path("record"); }
    // The body is extra shell text for the script, such as "exit 3" for an xdg-email that fails.
    void StandIn(const std::string& body = "") {
        WriteStandIn(Home().Path("bin/xdg-email"), Record(), body);
    }
    std::string Attachment(const std::string& name) {
        const std::string path = Home().Path("pdf/" + name);
        fs::create_directories(fs::path(path).parent_path());
        // The file's own name is part of its content, so a copy can be recognized later: INV1.pdf
        // holds "%PDF INV1.pdf".
        std::ofstream(path) << "%PDF " << name;
        return path;
    }

private:
    // Held by pointer so that its life starts and ends inside SetUp() and TearDown(), not with the
    // fixture object.
    std::unique_ptr<tallion_test::ScopedVariable> m_path;
};

TEST_F(LEmailSendProcessAppleMailTest, FailuresInTheOrderOfTheChecks) {
    const std::string missing = Home().Path("pdf/none.pdf");
    const std::string present = Attachment("INV1.pdf");
    // The attachment pointers refer to the strings missing and present above, which must outlive
    // the cases. The error is a std::string because one text is built around a path.
    struct Case {
        const char* name;
        const char* to;
        const char* subject;
        std::vector<const char*> attachments;
        bool send;
        bool standIn;
        const char* standInBody;
        std::string error;
    };
    // Early cases break several conditions at once, so the text shows which check comes first. The
    // first has no subject, no address, a missing file and no script, yet only the subject is
    // reported. The second shows the missing file going before the empty address. With an empty
    // address the text also depends on the rest: attachments without send give one message, send
    // without attachments another.
    const Case cases[] = {
        {"empty subject first",
         "",
         "",
         {missing.c_str()},
         true,
         false,
         "",
         "Subject must not be empty"},
        {"missing attachment",
         "",
         "件名",
         {present.c_str(), missing.c_str()},
         false,
         false,
         "",
         "添付（" + missing + "）がありません"},
        {"attachments, no address",
         "",
         "件名",
         {present.c_str()},
         false,
         true,
         "",
         "Email address must not be empty"},
        {"send, no address",
         "",
         "件名",
         {},
         true,
         true,
         "",
         "Email address must not be empty when we are using the send action"},
        {"no xdg-email",
         "a@example.jp",
         "件名",
         {},
         true,
         false,
         "",
         "電子メールを送信するためのスクリプトが、プログラムバンドル内に見つかりませんでした"},
        {"xdg-email fails",
         "a@example.jp",
         "件名",
         {},
         true,
         true,
         "exit 3",
         "スクリプトを実行中に問題が発生"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without script and record; a script left from the case before would
        // hide the "no xdg-email" error.
        fs::remove(Home().Path("bin/xdg-email"));
        fs::remove(Record());
        if (c.standIn)
            StandIn(c.standInBody);
        PlatformTestProcess process;
        EXPECT_EQ(LEmailSendProcessAppleMail(process, c.to, c.subject, "本文", c.attachments.data(),
                                             int(c.attachments.size()), c.send),
                  kLProcessFailed);
        // Exactly one error is expected, so the first failed check must end the work.
        EXPECT_EQ(process.errors, Strings{c.error});
        // In the excluded case the script does run, so a record may exist there.
        if (std::string(c.name) != "xdg-email fails") {
            EXPECT_FALSE(fs::exists(Record()));
        }
    }
}

TEST_F(LEmailSendProcessAppleMailTest, RecordTextArrivesAsArgumentsAndRunsNothing) {
    StandIn();
    const std::string marker = Home().Path("x");
    // Subject and body contain shell substitutions, both kinds of quotes and a CR LF. They have to
    // arrive byte for byte as single arguments, which they would not after a pass through a shell.
    const std::string subject = "$(touch " + marker + ")";
    const std::string body = "`touch " + marker + "` \"quoted\" 'single'\r\n二行目";
    const std::string first = Attachment("INV1.pdf"), second = Attachment("a b.pdf");
    const char* attachments[] = {first.c_str(), second.c_str()};
    PlatformTestProcess process;
    ASSERT_EQ(LEmailSendProcessAppleMail(process, "-x@example.jp, 山田 <b+c@example.jp>",
                                         subject.c_str(), body.c_str(), attachments, 2, true),
              kLProcessDone);
    EXPECT_TRUE(process.errors.empty());
    const Strings arguments = ReadRecordedArguments(Record());
    // Five arguments for --utf8, subject and body, two pairs of --attach and a path, and one
    // address: 5 + 4 + 1 = 10.
    ASSERT_EQ(arguments.size(), 10u);
    EXPECT_EQ(Strings(arguments.begin(), arguments.begin() + 5),
              (Strings{"--utf8", "--subject", subject, "--body", body}));
    // The attachments in order, as copies that outlive the caller's files.
    EXPECT_EQ(arguments[5], "--attach");
    // Only the file name is compared, since the folder of the copy is not known to the test.
    EXPECT_EQ(fs::path(arguments[6]).filename(), "INV1.pdf");
    EXPECT_EQ(arguments[7], "--attach");
    EXPECT_EQ(fs::path(arguments[8]).filename(), "a b.pdf");
    // With the original deleted, the read below can succeed only if argument 6 names a separate
    // copy.
    fs::remove(first);
    std::ifstream copy(arguments[6]);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), "%PDF INV1.pdf");
    EXPECT_EQ(arguments[9], "mailto:-x%40example.jp,%E5%B1%B1%E7%94%B0%20%3Cb%2Bc%40example.jp%3E");
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(LEmailSendProcessAppleMailTest, ANewMessageWithoutAddressOrBody) {
    StandIn();
    PlatformTestProcess process;
    ASSERT_EQ(LEmailSendProcessAppleMail(process, "", "<title>", "", nullptr, 0, false),
              kLProcessDone);
    // An empty body is passed as one space, and without an address there is no mailto argument at
    // the end. An empty address is accepted here because there is neither an attachment nor the
    // send action.
    EXPECT_EQ(ReadRecordedArguments(Record()),
              (Strings{"--utf8", "--subject", "<title>", "--body", " "}));
}

TEST_F(LEmailSendProcessAppleMailTest, TheDispatcherHandsTheMessageToTheClientOnceInstalled) {
    StandIn();
    LUserSettingSetString("Email", "UseAppleMail", "1");
    const std::string pdf = Attachment("INV7.pdf");
    const char* attachments[] = {pdf.c_str()};
    LEmailSendProcess job;
    job.recipients = "a@example.jp";
    job.subject = "請求書";
    job.textBody = "本文";
    job.attachments = attachments;
    job.attachmentCount = 1;
    PlatformTestProcess withoutRoute;
    // The route is state of the whole process, so it is cleared explicitly instead of relying on
    // what ran before.
    LEmailSetSendProcessAppleMail(nullptr);
    EXPECT_EQ(Process(withoutRoute, job), kLProcessFailed);
    EXPECT_FALSE(fs::exists(Record()));

    LEmailInstallMailClientRoute();
    PlatformTestProcess process;
    EXPECT_EQ(Process(process, job), kLProcessDone);
    // Cleared again so that the route does not stay installed for tests that run later in this
    // process.
    LEmailSetSendProcessAppleMail(nullptr);
    const Strings arguments = ReadRecordedArguments(Record());
    ASSERT_FALSE(arguments.empty());
    EXPECT_EQ(arguments.back(), "mailto:a%40example.jp");
}

} // namespace
