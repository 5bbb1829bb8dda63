#pragma once
// The licence terms and credits of the components built into the program, shown by the
// About box after the program's own. A component adds its entry once at start; none of this
// program's components has terms of its own yet, so the list stays empty.

#include "llib/gen/LString.h"

#include <mutex>
#include <string>
#include <vector>

class LLicenseTermsAndCredits {
public:
    struct Entry {
        std::string terms;
        std::string credits;
    };

    static LLicenseTermsAndCredits& Instance();
    void Add(const char* terms, const char* credits);
    void Clear();
    std::vector<Entry> Entries() const;

private:
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

// Appends each entry's non-empty terms to terms and credits to credits, in list order, each
// after a line of "=" when its output already holds text.
void LGetLicenseTermsAndCredits(LStringLongTemplate<char>& terms,
                                LStringLongTemplate<char>& credits);
