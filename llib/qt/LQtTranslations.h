#pragma once
// Qt's own windows (the print dialog, the standard buttons of its panels) speak the
// program's language: Japanese, whatever the system locale.

class QCoreApplication;

// Installs Qt's Japanese translations on the application; false when they are not
// installed on this system (Qt's windows then stay in English).
bool LQtInstallJapaneseTranslations(QCoreApplication& application);
