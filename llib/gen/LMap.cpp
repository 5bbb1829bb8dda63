/*
 * Supplies the text-key operations of LMap: a key is copied into the node's fixed buffer and then
 * compared there as a C string.
 */
#include "llib/gen/LMap.h"

#include "llib/gen/LCharsets.h"

#include <cstring>

void LMapKeyTraits<LMapStringKeyTemplate<char>>::Assign(LMapStringKeyTemplate<char>& key,
                                                        const char* value) {
    utf8strlcpy(key.sz, value, sizeof key.sz);
}

bool LMapKeyTraits<LMapStringKeyTemplate<char>>::Equal(const LMapStringKeyTemplate<char>& key,
                                                       const char* value) {
    return strcmp(key.sz, value) == 0;
}

bool LMapKeyTraits<LMapStringKeyTemplate<char>>::Less(const LMapStringKeyTemplate<char>& a,
                                                      const LMapStringKeyTemplate<char>& b) {
    // Strict order: two equal keys are not less than each other.
    return strcmp(a.sz, b.sz) < 0;
}
