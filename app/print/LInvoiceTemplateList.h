#pragma once
// The style templates: named invoice styles in the list "Templates" of the store that
// all businesses share, with their images in the same folder.

#include "app/print/LInvoiceStyleOptions.h"
#include "llib/gen/LFileStore.h"

inline constexpr const char* kLTemplatesListName = "Templates";

// The style store, made once per process on first use.
const LFileStoreDataStoreAppFolder& LStyleOptionsGetDataStoreFolder();

class LInvoiceTemplateList : public LFileStoreListBase {
public:
    LInvoiceTemplateList();

    // Opens the first template whose name (a template without one is "デフォルト")
    // equals name ignoring ASCII case into the style, which is then bound to it;
    // whether one was found and opened.
    bool OpenByName(LInvoiceStyleOptions& style, const char* name) const;
};
