#pragma once
// The kind texts of the previews whose documents the record commands change, and the
// commands' ids in the preview's toolbar and menu. Kind texts are compared as given.

#include <cstring>

inline constexpr const char* kLPreviewKindInvoice = "請求書";
inline constexpr const char* kLPreviewKindRecurringInvoice = "Recurring Invoice";
inline constexpr const char* kLPreviewKindOrder = "Order";
inline constexpr const char* kLPreviewKindRecurringOrder = "Recurring Order";
inline constexpr const char* kLPreviewKindQuote = "Quote";

inline constexpr int kLPreviewCmEdit = 1007;
inline constexpr int kLPreviewCmSetAsRecurring = 1009;
inline constexpr int kLPreviewCmApplyPayment = 1010;
inline constexpr int kLPreviewCmDelete = 1011;
// Wakes the inventory link sync of the window under the preview.
inline constexpr int kLPreviewCmWakeItemSync = 5555;

inline bool LPreviewKindIs(const char* kind, const char* wanted) {
    return kind && strcmp(kind, wanted) == 0;
}
