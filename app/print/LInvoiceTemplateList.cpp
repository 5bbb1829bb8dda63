/*
 * Looks up a style template by its name and opens it into a style. The walk uses a scratch record
 * and keeps only the key of the match, so the caller's style is opened once, after the search has
 * ended.
 */
#include "app/print/LInvoiceTemplateList.h"

#include "app/data/LOptionFields.h"
#include "llib/gen/LCharsets.h"

#include <strings.h>

#include <memory>

const LFileStoreDataStoreAppFolder& LStyleOptionsGetDataStoreFolder() {
    static const LFileStoreDataStoreAppFolder store;
    return store;
}

LInvoiceTemplateList::LInvoiceTemplateList()
    : LFileStoreListBase(LStyleOptionsGetDataStoreFolder(), kLTemplatesListName) {}

bool LInvoiceTemplateList::OpenByName(LInvoiceStyleOptions& style, const char* name) const {
    if (!name)
        return false;
    char key[kLFixedBufferSize] = {};
    LRecord candidate;
    std::unique_ptr<LFileStoreIteratorBase> walk(CreateIteratorBase(candidate));
    for (; candidate.IsBound(); walk->Next(candidate)) {
        char templateName[kLFixedBufferSize];
        candidate.GetString("Name", kLDefaultStyleTemplateName, templateName);
        if (strcasecmp(templateName, name) == 0) {
            utf8strlcpy(key, candidate.GetPrimaryKey(), sizeof key);
            break;
        }
    }
    // An empty key means that no template matched; Open is not called then.
    return key[0] && Open(style, key);
}
