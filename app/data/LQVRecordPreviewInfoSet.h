#pragma once
// The fixed sample of the previews and template thumbnails: placeholder addresses, seven
// lines of 1,000 at the business's default tax. Any document type with line items.

class LOptions;
class LProfile;
class LQVItemCollectionRecord;

// Writes the sample into the document; options is the business's "Options" record
// (only "DontShowDiscountColumn" is read). Nothing is saved: the caller totals and
// flushes.
void LQVRecordPreviewInfoSet(LProfile& business, const LOptions& options,
                             LQVItemCollectionRecord& document);
