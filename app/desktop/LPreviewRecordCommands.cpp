#include "app/desktop/LPreviewRecordCommands.h"

#include "llib/qt/LNotYetAvailable.h"

void LPreviewCmEdit(LPreviewRecordHost& host, LProfile&, const char*, const char*) {
    LShowNotYetAvailable(host.PreviewView());
}

void LPreviewCmSetAsRecurring(LPreviewRecordHost& host, LProfile&, const char*, const char*) {
    LShowNotYetAvailable(host.PreviewView());
}

void LPreviewCmApplyPayment(LPreviewRecordHost& host, LProfile&, const char*, const char*) {
    LShowNotYetAvailable(host.PreviewView());
}

void LPreviewCmDelete(LPreviewRecordHost& host, LProfile&, const char*, const char*) {
    LShowNotYetAvailable(host.PreviewView());
}
