#pragma once
// A small XML tree. An element has attributes (a table in key order), children (a singly
// linked list of owned elements), a name and data. A text node is an element without a
// name whose data holds the text. A comment ("!--"), CDATA section ("![CDATA[") or
// DOCTYPE ("!DOCTYPE") holds its content as one text-node child; a declaration ("?xml")
// holds only attributes. Reading is forgiving (LXMLLoader.h); writing indents with tabs.

#include "llib/gen/LHashTable.h"
#include "llib/gen/LList.h"
#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LString.h"

template <class T>
class LXMLLoaderTemplate;

class LXMLElement {
public:
    // A new element; no name (null or empty) makes a text node. With whitespace set, text
    // read into it is kept as it is.
    explicit LXMLElement(const char* name = nullptr, bool whitespace = false);
    // Reads the rest of a start tag whose name the loader has just read (endChar is the
    // character that ended the name), then the element's content.
    LXMLElement(const char* name, char endChar, LXMLLoaderTemplate<char>& loader, bool whitespace);
    LXMLElement(const LXMLElement&) = delete;
    LXMLElement& operator=(const LXMLElement&) = delete;

    // Reads the content up to the matching end tag, replacing any children.
    void LoadData(LXMLLoaderTemplate<char>& loader);

    // The first child with exactly this name, or null.
    LXMLElement* GetElement(const char* name) const;
    // The element's data, else its first child's (the text of <a>text</a>), else "".
    const char* GetElementData() const;
    // The element's data, else its text: the text of its text children and of its CDATA
    // sections, in order.
    void GetText(LStringLongTemplate<char>& out) const;
    bool IsCDATA() const;
    // Appends the element as text at depth tabs; a depth of -1 writes no line breaks and
    // no indentation inside the element.
    void SaveToBuffer(LStringLongTemplate<char>& out, int depth) const;

    // Takes ownership of child and links it after the last child.
    void AppendChild(LXMLElement* child);
    // Appends a text node.
    void AppendText(const char* text);

    bool IsText() const { return m_name.IsEmpty(); }
    const char* GetName() const { return m_name.c_str(); }
    const char* GetData() const { return m_data.c_str(); }
    bool IsWhitespaceKept() const { return m_bWhitespace; }
    LHashTableTemplate<char>& GetAttributes() { return m_attributes; }
    const LHashTableTemplate<char>& GetAttributes() const { return m_attributes; }
    const LList<LXMLElement>& GetChildren() const { return m_children; }
    LXMLElement* GetFirstChild() const { return m_children.GetFirst(); }

    // Walks the children of one name. The name is the caller's and must outlive the walk.
    class NamedElementIterator {
    public:
        NamedElementIterator(const LXMLElement& element, const char* name);
        // Moves to the next sibling with the name; false when there is none.
        bool Next();
        LXMLElement* Get() const { return m_pCurrent; }
        LXMLElement* operator->() const { return m_pCurrent; }

    private:
        LXMLElement* m_pCurrent;
        const char* m_pName;
    };

    LXMLElement* pNext = nullptr;

private:
    // Reads the attributes; answers whether the element has content to read.
    bool LoadStartTag(LXMLLoaderTemplate<char>& loader, char endChar);
    void StoreAttribute(const char* name, LStringLongTemplate<char>& value, char endChar);
    void LoadSpecialContent(LXMLLoaderTemplate<char>& loader);
    void LoadEndTag(LXMLLoaderTemplate<char>& loader);
    void EndTextRun(LStringLongTemplate<char>& run, LXMLElement*& last);
    bool HasNamedChild() const;
    bool HasVisibleText() const;

    bool m_bWhitespace;
    LHashTableTemplate<char> m_attributes;
    LList<LXMLElement> m_children;
    LStringLongTemplate<char> m_name;
    LStringLongTemplate<char> m_data;
};

// The root: an element without a name whose children are the top-level elements.
class LXMLDocument : public LXMLElement {
public:
    // The shared settings file is read with whitespace set, which every element inherits.
    explicit LXMLDocument(bool whitespace = false) : LXMLElement(nullptr, whitespace) {}

    // Parses text (UTF-8) into the document. Errors do not stop loading: the first one is
    // described in errorText (260 bytes) as "Ln %d, Col %d: %s". Answers 0 loaded, also
    // with errors, or 1 when the process interface asked to stop (the tree keeps what was
    // read).
    LProcessResult LoadFromText(LProcessInterface& process, const char* text, char* errorText);
    // Loads the whole file, read in the encoding it declares (LXMLEncoding.h), and parses
    // it as LoadFromText does; answers 2 with errorText set when the file is missing, too
    // large for the free memory, unreadable or not text in its encoding.
    LProcessResult LoadFromFile(LProcessInterface& process, const char* path, char* errorText);

    using LXMLElement::SaveToBuffer;
    // Appends every top-level element at depth 0.
    void SaveToBuffer(LStringLongTemplate<char>& out) const;
};
