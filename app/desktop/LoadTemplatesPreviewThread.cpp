/*
 * Gives the thread an empty body, so neither pProfile nor pGeneratedSignal is used here.
 */
#include "app/desktop/LoadTemplatesPreviewThread.h"

void LoadTemplatesPreviewThread::ThreadFunction() {}
