/*
 * Ties a job to the time its wizard page is current. Activate clears bStop and arms a timer,
 * EvTimer calls Start, and Deactivate or CmCancel sets bStop again. What the job reports goes to
 * controls found by the ids fixed in the constructor.
 */
#include "llib/qt/LWizardProcessPage.h"

#include <QWidget>

namespace {

int OrDefault(int id, int fallback) {
    return id == -1 ? fallback : id;
}

} // namespace

LWizardProcessBase::LWizardProcessBase(int status0Id, int status1Id, int status2Id, int progressId)
    : LMacProcessInterfaceModal(*static_cast<LMacWindow*>(this)),
      idStatus0(OrDefault(status0Id, kIdWizardStatus0)),
      idStatus1(OrDefault(status1Id, kIdWizardStatus1)),
      idStatus2(OrDefault(status2Id, kIdWizardStatus2)),
      idProgress(OrDefault(progressId, kIdWizardProgress)) {}

LWizardProcessBase::~LWizardProcessBase() {
    // Called here as well as in the base destructor, because virtual calls still resolve to this
    // class now.
    Destroy();
    TimerDestroy();
    if (HasModalSession())
        ModalSessionStop();
}

int LWizardProcessBase::StatusId(int line) const {
    switch (line) {
    case 0:
        return idStatus0;
    case 1:
        return idStatus1;
    case 2:
        return idStatus2;
    default:
        return -1;
    }
}

void LWizardProcessBase::InitDialog() {
    for (int line = 0; line < 3; ++line) {
        const int id = StatusId(line);
        SetStaticText(id, "");
        EnableControl(id, false);
        if (QWidget* control = GetControl(id))
            control->update();
    }
}

void LWizardProcessBase::Activate() {
    if (!hWindow || !GetCocoaWindow())
        return;
    // Without this reset, a page visited again would start its job with the stop from the last
    // Deactivate still set.
    bStop = false;
    TimerSet(kWizardStartTimer, 0);
}

void LWizardProcessBase::Deactivate() {
    bStop = true;
    ModalSessionStop();
}

// Cancel is not refused here; a derived page must override this to ask first.
bool LWizardProcessBase::CmCancel() {
    bStop = true;
    return true;
}

void LWizardProcessBase::DestroyDialog() {
    TimerDestroy();
}

void LWizardProcessBase::EvTimer(int id) {
    if (id == kWizardStartTimer)
        Start();
}

void LWizardProcessBase::SetStatus(const char* text, int line) {
    const int id = StatusId(line);
    if (id == -1)
        return;
    SetStaticText(id, text);
    // InitDialog disabled the line, so the first text also enables it.
    EnableControl(id, true);
    if (QWidget* control = GetControl(id))
        control->update();
}

void LWizardProcessBase::SetProgress(double fraction) {
    PBSetProgress(idProgress, fraction);
}

void LWizardProcessBase::SetProgressIndeterminateOn() {
    PBSetProgressIndeterminateOn(idProgress);
}

void LWizardProcessBase::SetProgressIndeterminateOff() {
    PBSetProgressIndeterminateOff(idProgress);
}

void LWizardProcessBase::SetError(const char* text) {
    PopupBoxError(text);
}
