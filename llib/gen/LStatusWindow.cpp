/*
 * Collects log lines from any thread in a fixed text buffer and passes colour and redraw on to the
 * main thread. The mutex guards the buffer and its length. The redraw is posted after the mutex is
 * released, because on the main thread it may call GetText at once, which takes the same mutex.
 */
#include "llib/gen/LStatusWindow.h"

#include "llib/gen/LLog.h"
#include "llib/gen/LPrintf.h"

#include <cstring>

namespace {

// The room a line may take.
constexpr size_t kLineSize = kLFixedBufferSize;
constexpr size_t kKeptFrom = LStatusWindow::kBufferSize / 2;
constexpr double kChannelMax = 255.0;

struct LevelColor {
    unsigned char red, green, blue;
};
constexpr LevelColor kErrorColor = {246, 40, 80};
constexpr LevelColor kOtherColor = {240, 240, 240};

// Repeats the byte in both halves: 246 (0xF6) becomes 0xF6F6, and SetTextColor gets 246 back from
// the high byte.
constexpr unsigned short Channel16(unsigned char value) {
    return static_cast<unsigned short>(value << 8 | value);
}

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

void LStatusWindow::DisplayStatus(const char* time, const char* text, int level) {
    {
        LLockObjectGuard guard(m_mutex);
        // Room for one more line.
        if (m_length + kLineSize > kBufferSize - 1)
            DropOlderHalf();
        // The line, cut so that it still ends the line.
        char line[kLineSize];
        // The length returned is used as an index, so it must be what was stored: at most 258
        // bytes, with the line feed overwriting the terminator.
        size_t n = tplsnprintf(line, sizeof line - 1, "%s\t%s", time, text);
        line[n++] = '\n';
        memcpy(m_szText + m_length, line, n);
        m_length += n;
        m_szText[m_length] = 0;
        // Its colour.
        const LevelColor& color = level == kLLogError ? kErrorColor : kOtherColor;
        QueueTextColor(Channel16(color.red), Channel16(color.green), Channel16(color.blue));
    }
    // Shown by the main thread.
    PostQueueNotify();
}

// The caller holds the mutex. Starting past continuation bytes keeps a UTF-8 character from being
// split, and the extra byte moved is the terminator.
void LStatusWindow::DropOlderHalf() {
    size_t start = kKeptFrom;
    while (start < m_length && IsContinuationByte(m_szText[start]))
        ++start;
    memmove(m_szText, m_szText + start, m_length - start + 1);
    m_length -= start;
}

void LStatusWindow::SetTextColor(unsigned short red, unsigned short green, unsigned short blue) {
    SetTextViewColor((red >> 8) / kChannelMax, (green >> 8) / kChannelMax,
                     (blue >> 8) / kChannelMax, 1.0);
}

void LStatusWindow::GetText(LStringLongTemplate<char>& out) {
    LLockObjectGuard guard(m_mutex);
    out = m_szText;
}
