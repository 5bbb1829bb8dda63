#pragma once
// A table from names to texts on a red-black tree (no hashing despite the name):
// lookups cost O(log n). Its text form is "name=value&name=value", percent-encoded, in
// ascending byte order of the names. A name may be stored twice; lookups find the one
// added first.

#include "llib/gen/LRBTree.h"
#include "llib/gen/LString.h"

template <class T>
class LHashTableTemplate;

template <>
class LHashTableTemplate<char> {
public:
    using Tree = LRBTree<LStringLongKeyTemplate<char>, LStringLongTemplate<char>>;
    using Node = Tree::Node;

    // The stored text (empty for a null string), or defaultText when the name is absent.
    const char* GetParm(const char* name, const char* defaultText) const;
    void SetString(const char* name, const char* text);
    // Moves the caller's buffer into the table; the caller's string becomes null.
    void AssignString(const char* name, LStringLongTemplate<char>& string);
    int GetInt(const char* name, int defaultValue) const;
    bool GetBool(const char* name, bool defaultValue) const;
    void LoadHTTPString(const char* text);
    void LoadHTTPStringUTF8(const char* text);
    void SaveHTTPString(LStringLongTemplate<char>& string) const;

    void Clear() { m_tree.Clear(); }
    bool IsEmpty() const { return m_tree.GetRoot() == nullptr; }
    Node* GetFirstNode() const { return m_tree.GetFirstNode(); }
    static Node* GetNextNode(Node* node) { return Tree::GetNextNode(node); }
    Tree& GetTree() { return m_tree; }

private:
    Tree m_tree;
};
