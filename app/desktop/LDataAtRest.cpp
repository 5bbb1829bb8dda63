#include "app/desktop/LDataAtRest.h"

#include "app/desktop/ProcessDialogs.h"
#include "llib/platform/LServiceAgent.h"

namespace {

// Unloads or loads the agent and waits for the service to follow; the web access switch
// stays as the user set it.
void RunAgent(QWidget* parentView, bool load) {
    ProcessLoadUnloadAgent job;
    job.load = load;
    LProcessDialog<ProcessLoadUnloadAgent> progress(
        load ? "サービスを開始しています" : "サービスを停止しています", job);
    progress.Open(parentView);
}

} // namespace

LDataAtRest::LDataAtRest(QWidget* parentView) : m_pParentView(parentView) {
    m_bServiceWasRunning = LServiceIsRunning();
    if (m_bServiceWasRunning)
        RunAgent(m_pParentView, false);
}

LDataAtRest::~LDataAtRest() {
    if (m_bServiceWasRunning)
        RunAgent(m_pParentView, true);
}
