#pragma once
// Ended browser sessions and what they left in the businesses, cleaned up beside the
// requests, never by one: every minute the sessions past their age end (their working
// copies go with them through the end hook), and a session file removed by anyone (another
// process, or this one before it could tell) takes its working copies within seconds. A
// request then reads nothing of other sessions.

#include "llib/gen/LThread.h"

class WLSessionSweepThread : public LThread {
public:
    ~WLSessionSweepThread() override { StopThreadNow(); }

protected:
    void ThreadFunction() override;
};
