/*
 * Gives the thread an empty body, so it does nothing.
 */
#include "app/desktop/LAutomatedEmailThread.h"

void LAutomatedEmailThread::ThreadFunction() {}
