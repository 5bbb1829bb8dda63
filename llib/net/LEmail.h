#pragma once
// E-mail addresses as the program accepts them (a plain local part and a host name; no
// quoted local parts, comments or display names), address lists joined by commas, and
// the first-run defaults and settings entry points of sending.

#include "llib/gen/LString.h"

class QWidget;

class LEmail {
public:
    // Characters allowed unquoted in a local part.
    static bool IsAtextCharacter(char c);
    static bool ValidateAddressSingle(const char* address);
    // Addresses separated by commas; blanks only around the commas.
    static bool ValidateAddress(const char* list);

    // Once per user ("Email"/"DefaultsSet"): the mail client's server and address and a
    // silent test of that server.
    static void CheckInstallDefaults();

    // Open the settings dialogs of the settings layer; true when closed with OK. False
    // while that layer has not registered them.
    static bool SendSettingsDialog(QWidget* parent);

    using SettingsDialogHook = bool (*)(QWidget* parent);
    static void SetSendSettingsDialogHook(SettingsDialogHook hook);
};

class LFax {
public:
    static bool OpenSettingsDialog(QWidget* parent);
    static void SetSettingsDialogHook(LEmail::SettingsDialogHook hook);
    // Whether the settings layer registered its dialog.
    static bool HasSettingsDialog();
};

// The desktop mail client's server and mail account; there is no such shared setting on
// Linux, so both come back empty. Always true.
bool LEmailGetDefaultSettingsAppleMail(char* smtpHost, char* mailAccount);

// Walks an address list: the current address (260 bytes) is empty once the list ends.
class LEmailAddressListIterator {
public:
    explicit LEmailAddressListIterator(const char* list);
    bool Next();
    const char* GetAddress() const { return m_szAddress; }

private:
    void TakeAddress();
    void SkipBlanks();

    const char* m_pPosition;
    char m_szAddress[kLFixedBufferSize];
};

// True when the text holds CR, LF or another control character below 0x20 except tab:
// such a text must never reach a mail header or an SMTP command.
bool LEmailHasControlCharacters(const char* text);
