#pragma once
// The daily automated e-mail thread: quote follow-ups and automatic statements of every
// business. The sending itself comes with the document e-mail windows; until then a run
// ends at once.

#include "llib/gen/LThread.h"

class LAutomatedEmailThread : public LThread {
protected:
    void ThreadFunction() override;
};
