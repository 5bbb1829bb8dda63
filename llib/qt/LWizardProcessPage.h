#pragma once
// A wizard page that runs a job while it is shown: it is the job's process interface on
// the wizard's window and arms timer 100 when it becomes the current page; the timer
// calls Start on the main loop. Cancel or leaving the page stops the job, whose stop
// tests and waits keep the wizard's buttons working.

#include "llib/qt/LMacProcessInterfaceModal.h"
#include "llib/qt/LTimerHandler.h"
#include "llib/qt/LWizard.h"

inline constexpr int kIdWizardStatus0 = 23602;
inline constexpr int kIdWizardStatus1 = 23603;
inline constexpr int kIdWizardStatus2 = 23604;
inline constexpr int kIdWizardProgress = 23605;
// The timer that starts the job.
inline constexpr int kWizardStartTimer = 100;

class LWizardProcessBase : public LWizardPage,
                           public LMacProcessInterfaceModal,
                           public LTimerHandler {
public:
    // -1 takes the default control id.
    LWizardProcessBase(int status0Id = -1, int status1Id = -1, int status2Id = -1,
                       int progressId = -1);
    ~LWizardProcessBase() override;

    // The job.
    virtual void Start() = 0;
    bool IsProcessPage() override { return true; }

    // Empties and disables the status lines; pages that add them call it afterwards.
    void InitDialog() override;
    void Activate() override;
    void Deactivate() override;
    bool CmCancel() override;
    void DestroyDialog() override;
    void EvTimer(int id) override;

    // Lines 0 to 2; others are ignored.
    void SetStatus(const char* text, int line) override;
    void SetProgress(double fraction) override;
    void SetProgressIndeterminateOn() override;
    void SetProgressIndeterminateOff() override;
    // An error alert over the page with one button "OK".
    void SetError(const char* text) override;

    int idStatus0;
    int idStatus1;
    int idStatus2;
    int idProgress;

private:
    int StatusId(int line) const;
};
