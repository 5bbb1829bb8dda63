#pragma once
// The template-thumbnail thread: renders a small picture of a sample invoice in every
// invoice style template of the business for the settings' template gallery. The
// rendering comes with the template gallery; until then a run ends at once and leaves
// no thumbnail.

#include "llib/gen/LSignalObject.h"
#include "llib/gen/LThread.h"

class LProfile;

class LoadTemplatesPreviewThread : public LThread {
public:
    // Set by the main window before the first start.
    LProfile* pProfile = nullptr;
    const LSignalObject* pGeneratedSignal = nullptr;

protected:
    void ThreadFunction() override;
};
