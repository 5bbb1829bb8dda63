#pragma once
// The delivery-statement dialog: before a delivery statement goes out the user confirms
// the recipient's name, the delivery address and the date of issue, which OK stores on
// the invoice ("RecipientName", "DeliveryAddress", "IssuedDate") for the composer. Each
// run starts from the invoice's customer, its billing address and today, never from the
// values an earlier run stored.

#include "llib/qt/LDialog.h"

#include <cstddef>

class LProfile;

// The longest delivery address the composer takes, in bytes.
inline constexpr size_t kDeliveryAddressMaxBytes = 1024;

inline constexpr const char* kDeliveryRecipientMissing = "納品先名を入力";
inline constexpr const char* kDeliveryAddressMissing = "納品先住所を入力";
inline constexpr const char* kDeliveryAddressTooLong = "住所を短くしてください。";

class LDeliveryStatementDlg : public LDialog {
public:
    LDeliveryStatementDlg(LProfile& business, const char* key);

    void InitDialog() override;
    bool CmOk() override;
    void CmHelp() override;

    // The picker on today at noon, local time.
    void SetToday();

    // Whether OK stored the three values on the invoice.
    bool IsStored() const { return m_bStored; }

private:
    LProfile& m_profile;
    const char* m_pszKey;
    bool m_bStored = false;
};
