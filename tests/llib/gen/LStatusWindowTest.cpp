/*
 * Checks how a status window turns displayed lines into its text: line layout, the cut of long
 * lines, the loss of old text when the buffer is full, the colours, and appends from several
 * threads. The tests each drive their own RecordingStatusWindow through DisplayStatus or
 * SetTextColor, then read back Text, Posts or Colors. Where text is dropped from a full buffer,
 * IsWholeUTF8 shows that the cut split no character.
 */
#include "llib/gen/LStatusWindow.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LLog.h"

#include "tests/llib/gen/LLogTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using tallion_test::RecordingStatusWindow;

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Every character whole: no stray continuation byte at the start, none missing at the end.
bool IsWholeUTF8(const std::string& text) {
    // At each turn i stands where a character must begin, so a continuation byte here is a stray
    // one.
    for (size_t i = 0; i < text.size();) {
        const size_t n = LCharsetsUTF8LeadLength(static_cast<unsigned char>(text[i]));
        // A length of 0 must end the loop, as i would never move on. The size check comes before
        // the inner loop, which reads up to text[i + n - 1].
        if (IsContinuation(text[i]) || n == 0 || i + n > text.size())
            return false;
        for (size_t k = 1; k < n; ++k)
            if (!IsContinuation(text[i + k]))
                return false;
        i += n;
    }
    return true;
}

TEST(LStatusWindow, LinesAreAppendedWithATabAndCutTo259BytesWithTheirLineFeed) {
    RecordingStatusWindow window;
    std::string kana;
    for (int i = 0; i < 100; ++i)
        kana += "か";
    window.DisplayStatus("09:05:07", "first", kLLogInformation);
    window.DisplayStatus("09:05:08", kana.c_str(), kLLogInformation);
    // 259 bytes: the time, the tab, 83 whole characters and the line feed.
    window.DisplayStatus("09:05:09", "next", kLLogInformation);
    // 249 is 83 times 3 bytes: 8 + 1 + 249 + 1 = 259. One more character would make 262.
    EXPECT_EQ(window.Text(),
              "09:05:07\tfirst\n09:05:08\t" + kana.substr(0, 249) + "\n09:05:09\tnext\n");
    EXPECT_EQ(window.Posts(), 3);
}

TEST(LStatusWindow, AFullBufferDropsItsOlderHalfAtAWholeCharacter) {
    RecordingStatusWindow window;
    // Lines of 187 bytes, mostly 3-byte characters: byte 2,048 falls inside one.
    std::string kana;
    // 61 characters are 183 bytes; the two-digit time, the tab and the line feed make 187. Byte
    // 2,048 is byte 178 of the eleventh line, the second byte of a character.
    for (int i = 0; i < 61; ++i)
        kana += "き";
    std::string all;
    for (int i = 0; i < 40; ++i) {
        const std::string time = std::to_string(10 + i);
        window.DisplayStatus(time.c_str(), kana.c_str(), kLLogInformation);
        all += time + "\t" + kana + "\n";
        const std::string text = window.Text();
        ASSERT_LE(text.size(), LStatusWindow::kBufferSize - 1);
        ASSERT_TRUE(IsWholeUTF8(text)) << i;
        // What is shown is always the end of everything displayed.
        ASSERT_EQ(all.compare(all.size() - text.size(), text.size(), text), 0) << i;
    }
    // 40 lines are 7,480 bytes, so fewer than 3,740 may remain.
    EXPECT_LT(window.Text().size(), all.size() / 2);
}

TEST(LStatusWindow, ErrorsAreShownInRedAndOtherLinesInLightGrey) {
    RecordingStatusWindow window;
    window.DisplayStatus("t", "error", kLLogError);
    window.DisplayStatus("t", "warning", kLLogWarning);
    window.DisplayStatus("t", "information", kLLogInformation);
    const std::vector<tallion_test::TextColor> colors = window.Colors();
    const double expected[][3] = {{246, 40, 80}, {240, 240, 240}, {240, 240, 240}};
    // This must stop the test on a wrong count, because the loop indexes expected by the number of
    // colours.
    ASSERT_EQ(colors.size(), 3u);
    for (size_t i = 0; i < colors.size(); ++i) {
        EXPECT_DOUBLE_EQ(colors[i].red, expected[i][0] / 255) << i;
        EXPECT_DOUBLE_EQ(colors[i].green, expected[i][1] / 255) << i;
        EXPECT_DOUBLE_EQ(colors[i].blue, expected[i][2] / 255) << i;
        EXPECT_DOUBLE_EQ(colors[i].alpha, 1.0) << i;
    }
}

TEST(LStatusWindow, OnlyTheHighByteOfAChannelCounts) {
    RecordingStatusWindow window;
    // Green 0x80FF counts as 0x80, which is 128 of 255, and blue 0x00FF as 0. Scaling all 16 bits
    // would give blue a little above 0.
    window.SetTextColor(0xFF00, 0x80FF, 0x00FF);
    const std::vector<tallion_test::TextColor> colors = window.Colors();
    ASSERT_EQ(colors.size(), 1u);
    EXPECT_DOUBLE_EQ(colors[0].red, 1.0);
    EXPECT_DOUBLE_EQ(colors[0].green, 128.0 / 255);
    EXPECT_DOUBLE_EQ(colors[0].blue, 0.0);
}

TEST(LStatusWindow, ThreadsAppendWholeLines) {
    constexpr int kThreads = 8, kLines = 300;
    RecordingStatusWindow window;
    std::vector<std::thread> threads;
    // t is captured by value, since the loop changes it while threads run. Odd threads write
    // multi-byte lines and even ones ASCII, so mixed pieces would show.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&window, t] {
            for (int i = 0; i < kLines; ++i)
                window.DisplayStatus("12:00:00", t % 2 ? "ログの行" : "a log line",
                                     kLLogInformation);
        });
    for (std::thread& thread : threads)
        thread.join();
    const std::string text = window.Text();
    EXPECT_TRUE(IsWholeUTF8(text));
    EXPECT_EQ(window.Posts(), kThreads * kLines);
    // After the first dropped half, the text starts inside some line: skip to the next.
    size_t start = text.find('\n') + 1;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = text.substr(start, end - start);
        EXPECT_TRUE(line == "12:00:00\tログの行" || line == "12:00:00\ta log line") << line;
    }
    // start has moved past the last line feed, so it equals the size only if no unfinished line
    // follows.
    EXPECT_EQ(start, text.size());
}

} // namespace
