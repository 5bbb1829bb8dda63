#pragma once
// The "Invoice" and "Order" records: numbering, titles and labels, watermarks, seal
// stamps, notes and footer of invoices and orders.

#include "app/data/LOptionRecord.h"

class LInvoiceOptions : public LOptionRecordView<LInvoiceOptions> {
public:
    static constexpr const char* kRecordKey = kLInvoiceOptionsRecord;

    // A stamp that is missing where its path says is looked for under its file name in
    // the images folder.
    void CheckLeftStampPath();
    void CheckMiddleStampPath();
    void CheckRightStampPath();
    // A stamp's path when it lies in the images folder; false otherwise.
    bool GetLeftStampPath(char* out) const;
    bool GetMiddleStampPath(char* out) const;
    bool GetRightStampPath(char* out) const;
};

class LOrderOptions : public LOptionRecordView<LOrderOptions> {
public:
    static constexpr const char* kRecordKey = kLOrderOptionsRecord;
};

// Publishes a stamp image to the web folder as "<prefix>invoicestamp<extension>" for the
// HTML invoice, which refers to it by that name. Only a PNG or JPEG file of the images
// folder is published, under the extension of its kind (".png" or ".jpg"), given back in
// extension (kLFixedBufferSize bytes). False when nothing was published.
bool LInvoiceImageCopyWeb(const char* imagePath, char* extension, const char* prefix);
