#pragma once
// The window-flavoured timer mix-in: windows arm their timers through LTimerHandlerBase
// and give them up when they are destroyed.

#include "llib/gen/LTimerHandler.h"

class LMacWindow;

class LTimerHandler : public LTimerHandlerBase {
public:
    void TimerInit(LMacWindow& window) { (void)window; }
    void TimerDestroy(LMacWindow& window) {
        (void)window;
        LTimerHandlerBase::TimerDestroy();
    }
    using LTimerHandlerBase::TimerDestroy;
};
