/*
 * Defines the print preview's key map and, at startup, clears the shared key state before
 * installing the help message.
 */
#include "llib/qt/LLibraryStartup.h"

#include "llib/qt/LHelpUnavailable.h"
#include "llib/qt/LKeyHandler.h"

const LKeyToCommandMap LPreviewWindowKeyToCommandMapList[] = {
    {LKey(kLKeyCommand | 'P', false), 1001},
    {LKey(0x74000000, false), 1003}, // Page Up
    {LKey(0x79000000, false), 1002}, // Page Down
};

void LLibraryStartupInit() {
    LKeyHandler::KeyDown = LKey();
    LHelpInstallUnavailableMessage();
}
