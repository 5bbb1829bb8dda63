#pragma once
// The status window's model: the latest log lines in a 4,096-byte buffer that any thread
// appends to, and the colour of the level last shown. The window itself lives on the
// main thread and comes from the window framework, which derives from this class: it
// runs the colour change on the main thread, shows GetText when its queued notification
// arrives there, and sets its text view's colour.

#include "llib/gen/LLockObject.h"
#include "llib/gen/LString.h"

#include <cstddef>

class LStatusWindow {
public:
    static constexpr size_t kBufferSize = 4096;

    LStatusWindow() = default;
    virtual ~LStatusWindow() = default;
    LStatusWindow(const LStatusWindow&) = delete;
    LStatusWindow& operator=(const LStatusWindow&) = delete;

    // Appends "time<TAB>text<LF>", the text cut so that the line takes at most 259
    // bytes, first dropping the older half of
    // the buffer when the line might not fit; then has the main thread colour the text
    // for the level and show the buffer.
    void DisplayStatus(const char* time, const char* text, int level);
    // Channels of 16 bits with the value in the high byte.
    void SetTextColor(unsigned short red, unsigned short green, unsigned short blue);
    // A copy of the buffer, for the main thread to show.
    void GetText(LStringLongTemplate<char>& out);

protected:
    // Runs SetTextColor with the colour on the main thread, later.
    virtual void QueueTextColor(unsigned short red, unsigned short green, unsigned short blue) = 0;
    // Has the main thread show GetText: at once on the main thread, later from others.
    virtual void PostQueueNotify() = 0;
    // Channels from 0 to 1.
    virtual void SetTextViewColor(double red, double green, double blue, double alpha) = 0;

private:
    void DropOlderHalf();

    LLockObject m_mutex;
    char m_szText[kBufferSize] = {};
    size_t m_length = 0;
};
