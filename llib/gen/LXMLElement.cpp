/*
 * Builds and reads a tree of XML elements whose text may lie in an element's own data or in its
 * children. Plain text is appended as a child without a name, and a CDATA section is a child named
 * "![CDATA[".
 */
#include "llib/gen/LXMLElement.h"

#include <cstring>

LXMLElement::LXMLElement(const char* name, bool whitespace) : m_bWhitespace(whitespace) {
    if (name && *name)
        m_name = name;
}

LXMLElement* LXMLElement::GetElement(const char* name) const {
    for (LXMLElement* child = m_children.GetFirst(); child; child = child->pNext)
        if (strcmp(child->m_name.c_str(), name) == 0)
            return child;
    return nullptr;
}

const char* LXMLElement::GetElementData() const {
    if (!m_data.IsEmpty())
        return m_data.c_str();
    // Only the first child's own data is looked at; with a text child "x" and then a CDATA child
    // "y" this gives "x", where GetText gives "xy".
    if (const LXMLElement* first = m_children.GetFirst())
        return first->m_data.c_str();
    return "";
}

void LXMLElement::GetText(LStringLongTemplate<char>& out) const {
    out = m_data;
    if (!m_data.IsEmpty())
        return;
    for (const LXMLElement* child = m_children.GetFirst(); child; child = child->pNext) {
        if (child->IsText())
            out.Append(child->m_data);
        else if (child->IsCDATA())
            out.Append(child->GetElementData());
    }
}

bool LXMLElement::IsCDATA() const {
    return strcmp(m_name.c_str(), "![CDATA[") == 0;
}

void LXMLElement::AppendChild(LXMLElement* child) {
    m_children.AddTail(child);
}

void LXMLElement::AppendText(const char* text) {
    LXMLElement* node = new LXMLElement(nullptr, m_bWhitespace);
    node->m_data = text;
    m_children.AddTail(node);
}

LXMLElement::NamedElementIterator::NamedElementIterator(const LXMLElement& element,
                                                        const char* name)
    : m_pCurrent(element.GetElement(name)), m_pName(name) {}

bool LXMLElement::NamedElementIterator::Next() {
    if (!m_pCurrent)
        return false;
    // The constructor already stands on the first match, so the search starts at the sibling after
    // it: among children a, b, a the first call reaches the second a and the next answers false.
    for (m_pCurrent = m_pCurrent->pNext; m_pCurrent; m_pCurrent = m_pCurrent->pNext)
        if (strcmp(m_pCurrent->m_name.c_str(), m_pName) == 0)
            return true;
    return false;
}
