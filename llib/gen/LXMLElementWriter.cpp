/*
 * Turns a tree of elements back into XML text, appended to the caller's buffer. The document's
 * SaveToBuffer starts each top-level element at depth 0, and the element's SaveToBuffer calls
 * itself for the children, so the output follows the order of the child list. An element takes one
 * of four forms: raw special content, children on lines of their own, text on the line of the
 * tags, or a tag closed at once. Nothing in the tree is changed.
 */
#include "llib/gen/LXMLElement.h"

#include "llib/gen/LEscape.h"
#include "llib/gen/LPrintf.h"

#include <cstring>
#include <strings.h>

namespace {

bool IsLineBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsBlankText(const char* text) {
    for (; *text; ++text)
        if (!IsLineBlank(*text))
            return false;
    return true;
}

// A depth of -1 needs no test here, since the loop then does not run.
void AppendTabs(LStringLongTemplate<char>& out, int depth) {
    for (int i = 0; i < depth; ++i)
        out.Append('\t');
}

void AppendLineEnd(LStringLongTemplate<char>& out, int depth) {
    if (depth >= 0)
        out.Append('\n');
}

// Entities for & < > and the double quote; every line end (CR, LF, CR LF, LF CR) as LF.
void AppendEscaped(LStringLongTemplate<char>& out, const char* text) {
    LStringLongTemplateAppender<char> writer(out);
    for (const char* p = text; *p; ++p) {
        if (*p == '\r' || *p == '\n') {
            // Only two different characters make one line end: CR LF LF gives two LF, as does LF
            // LF. The skipped character must not be written, or a file with CR LF would gain blank
            // lines.
            if ((p[1] == '\r' || p[1] == '\n') && p[1] != *p)
                ++p;
            writer.Put('\n');
            continue;
        }
        const char one[2] = {*p, 0};
        LHTMLEncodeToWriterSimple(writer, one);
    }
    writer.Terminate();
}

const char* SpecialEndMarker(const char* name) {
    if (strcmp(name, "!--") == 0)
        return "-->";
    if (strcasecmp(name, "![CDATA[") == 0)
        return "]]>";
    return ">";
}

} // namespace

void LXMLElement::SaveToBuffer(LStringLongTemplate<char>& out, int depth) const {
    // A text node.
    if (IsText()) {
        if (!IsBlankText(m_data.c_str()))
            AppendEscaped(out, m_data.c_str());
        return;
    }
    const char* name = m_name.c_str();
    AppendTabs(out, depth);
    out.Append('<');
    out.Append(m_name);
    // Comments, CDATA and DOCTYPE hold their text as it is.
    if (name[0] == '!') {
        // The text must not be escaped, because the loader does not decode references in it. A
        // DOCTYPE's text still begins with the space after the name, so no space is added.
        for (const LXMLElement* child = m_children.GetFirst(); child; child = child->pNext)
            out.Append(child->m_data);
        out.Append(SpecialEndMarker(name));
        AppendLineEnd(out, depth);
        return;
    }
    // The declaration's version first, then the attributes in key order.
    bool isDeclaration = strcmp(name, "?xml") == 0;
    if (isDeclaration) {
        const char* version = m_attributes.GetParm("version", nullptr);
        if (version && *version)
            out.tsprintfappend(" version=\"%s\"", version);
    }
    for (LHashTableTemplate<char>::Node* node = m_attributes.GetFirstNode(); node;
         node = LHashTableTemplate<char>::GetNextNode(node)) {
        // This also drops an empty version, which was not written above either.
        if (isDeclaration && strcmp(node->key.c_str(), "version") == 0)
            continue;
        out.Append(' ');
        out.Append(node->key);
        out.Append("=\"");
        AppendEscaped(out, node->pValue ? node->pValue->c_str() : "");
        out.Append('"');
    }
    // Child elements, one level deeper.
    if (HasNamedChild()) {
        out.Append('>');
        AppendLineEnd(out, depth);
        for (const LXMLElement* child = m_children.GetFirst(); child; child = child->pNext)
            child->SaveToBuffer(out, depth >= 0 ? depth + 1 : -1);
        AppendTabs(out, depth);
        out.tsprintfappend("</%s>", m_name);
        AppendLineEnd(out, depth);
        return;
    }
    // Text alone stays on the line of its tags.
    if (HasVisibleText()) {
        out.Append('>');
        // The children here are all text nodes, which ignore the depth.
        for (const LXMLElement* child = m_children.GetFirst(); child; child = child->pNext)
            child->SaveToBuffer(out, depth);
        out.tsprintfappend("</%s>", m_name);
        AppendLineEnd(out, depth);
        return;
    }
    out.Append(name[0] == '?' ? "?>" : "/>");
    AppendLineEnd(out, depth);
}

bool LXMLElement::HasNamedChild() const {
    for (const LXMLElement* child = m_children.GetFirst(); child; child = child->pNext)
        if (!child->IsText())
            return true;
    return false;
}

// Blank text does not count, so an element holding only spaces or line ends is written as an empty
// tag.
bool LXMLElement::HasVisibleText() const {
    for (const LXMLElement* child = m_children.GetFirst(); child; child = child->pNext)
        if (!IsBlankText(child->m_data.c_str()))
            return true;
    return false;
}

// The document has no name, so the inherited SaveToBuffer would treat it as a text node and write
// only its data. This overload walks the children instead.
void LXMLDocument::SaveToBuffer(LStringLongTemplate<char>& out) const {
    for (const LXMLElement* child = GetFirstChild(); child; child = child->pNext)
        child->SaveToBuffer(out, 0);
}
