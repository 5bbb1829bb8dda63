/*
 * Collects the terms and credits of components in one list for the whole process and joins them
 * into two texts.
 */
#include "llib/gen/LLicenseTermsAndCredits.h"

namespace {

constexpr const char* kEntrySeparator = "\r\n\r\n===================\r\n\r\n";

void AppendEntry(LStringLongTemplate<char>& out, const std::string& text) {
    if (text.empty())
        return;
    // An output without text yet gets no separator in front.
    if (!out.IsEmpty())
        out.Append(kEntrySeparator);
    out.Append(text.c_str());
}

} // namespace

LLicenseTermsAndCredits& LLicenseTermsAndCredits::Instance() {
    static LLicenseTermsAndCredits instance;
    return instance;
}

void LLicenseTermsAndCredits::Add(const char* terms, const char* credits) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Null becomes an empty text, which AppendEntry leaves out.
    m_entries.push_back({terms ? terms : "", credits ? credits : ""});
}

void LLicenseTermsAndCredits::Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
}

// Returns a copy made under the lock, so LGetLicenseTermsAndCredits can walk it while other
// threads add.
std::vector<LLicenseTermsAndCredits::Entry> LLicenseTermsAndCredits::Entries() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries;
}

void LGetLicenseTermsAndCredits(LStringLongTemplate<char>& terms,
                                LStringLongTemplate<char>& credits) {
    for (const LLicenseTermsAndCredits::Entry& entry :
         LLicenseTermsAndCredits::Instance().Entries()) {
        AppendEntry(terms, entry.terms);
        AppendEntry(credits, entry.credits);
    }
}
