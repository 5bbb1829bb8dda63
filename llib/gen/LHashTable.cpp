/*
 * Keeps named texts in a tree and converts the whole table to and from a URL query string. The
 * typed getters read through GetParm, so they share its view of absent and null texts, and they
 * parse the text anew at each call. The setters go through UpdateOrAdd, whereas loading a query
 * string uses Add, so names repeated in the input stay as separate entries.
 */
#include "llib/gen/LHashTable.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LEscape.h"
#include "llib/gen/LPrintf.h"

#include <cstdlib>
#include <cstring>
#include <utility>

const char* LHashTableTemplate<char>::GetParm(const char* name, const char* defaultText) const {
    Node* node = m_tree.FindNode(name);
    if (!node)
        return defaultText;
    return node->pValue ? node->pValue->c_str() : "";
}

void LHashTableTemplate<char>::SetString(const char* name, const char* text) {
    m_tree.UpdateOrAdd(name, new LStringLongTemplate<char>(text));
}

void LHashTableTemplate<char>::AssignString(const char* name, LStringLongTemplate<char>& string) {
    m_tree.UpdateOrAdd(name, new LStringLongTemplate<char>(std::move(string)));
}

int LHashTableTemplate<char>::GetInt(const char* name, int defaultValue) const {
    const char* text = GetParm(name, nullptr);
    // Absent, null and empty texts all give the default; text without leading digits does not:
    // "abc" gives 0 and "12px" gives 12.
    if (!text || !*text)
        return defaultValue;
    char cut[kLFixedBufferSize];
    LCharsetsCopyCut(cut, sizeof cut, text, strlen(text));
    return static_cast<int>(strtol(cut, nullptr, 10));
}

bool LHashTableTemplate<char>::GetBool(const char* name, bool defaultValue) const {
    const char* text = GetParm(name, nullptr);
    if (!text || !*text)
        return defaultValue;
    // Only the first character counts: "1" and "10" are true, "true" is false.
    return text[0] == '1';
}

void LHashTableTemplate<char>::LoadHTTPString(const char* text) {
    const char* p = text;
    while (*p) {
        LStringLongTemplate<char> name;
        LStringLongTemplate<char> value;
        {
            LStringLongTemplateWriter<char> writer(name);
            p += LURIDecodeToWriterDirect(writer, p, "=&");
            writer.Terminate();
        }
        if (*p == '=')
            ++p;
        {
            LStringLongTemplateWriter<char> writer(value);
            // Only "&" ends a value, so "a=b=c" stores "b=c" under "a"; a name without "=" gets an
            // empty value.
            p += LURIDecodeToWriterDirect(writer, p, '&');
            writer.Terminate();
        }
        // Skipping "&" even after an empty pair moves p on, so "&&" cannot stall the loop.
        if (*p == '&')
            ++p;
        if (!name.IsEmpty())
            m_tree.Add(name.c_str(), new LStringLongTemplate<char>(value.c_str()));
    }
}

void LHashTableTemplate<char>::LoadHTTPStringUTF8(const char* text) {
    LoadHTTPString(text);
}

void LHashTableTemplate<char>::SaveHTTPString(LStringLongTemplate<char>& string) const {
    LStringLongTemplateWriter<char> writer(string);
    for (Node* node = m_tree.GetFirstNode(); node; node = Tree::GetNextNode(node)) {
        if (node != m_tree.GetFirstNode())
            writer.Put('&');
        LURIEncodeToWriter(writer, node->key.c_str());
        writer.Put('=');
        if (node->pValue)
            LURIEncodeToWriter(writer, node->pValue->c_str());
    }
    writer.Terminate();
}
