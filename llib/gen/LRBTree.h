#pragma once
// A red-black tree keyed by text (strcmp order, case-sensitive). Keys may repeat: an
// equal key goes right, so equal keys keep the order they were added in. Find, insert
// and delete cost O(log n). Each node owns a copy of its key and its value object.

#include "llib/gen/LString.h"

template <class T>
using LStringLongKeyTemplate = LStringLongTemplate<T>;

struct LRBTreeNodeItem {
    LStringLongTemplate<char> key;
    LStringLongTemplate<char>* pValue = nullptr;
    unsigned char colour = 1; // 1 red, 0 black
    LRBTreeNodeItem* pLeft = nullptr;
    LRBTreeNodeItem* pRight = nullptr;
    LRBTreeNodeItem* pParent = nullptr;
};

template <class K, class V>
class LRBTree;

template <>
class LRBTree<LStringLongKeyTemplate<char>, LStringLongTemplate<char>> {
public:
    using Node = LRBTreeNodeItem;

    LRBTree() = default;
    ~LRBTree() { Clear(); }
    LRBTree(const LRBTree&) = delete;
    LRBTree& operator=(const LRBTree&) = delete;

    // Takes ownership of value.
    Node* Add(const char* key, LStringLongTemplate<char>* value);
    // Replaces (and frees) the value of the key's node, or adds a node.
    Node* UpdateOrAdd(const char* key, LStringLongTemplate<char>* value);
    // Of repeated keys, the one added first.
    Node* FindNode(const char* key) const;
    void DeleteNode(Node* node);
    // Frees node and its whole subtree.
    static void DeleteNodeTree(Node* node);
    void Clear();

    Node* GetRoot() const { return m_pRoot; }
    Node* GetFirstNode() const;
    static Node* GetNextNode(Node* node);

private:
    void RotateLeft(Node* x);
    void RotateRight(Node* x);
    void InsertFixUp(Node* z);
    void DeleteFixUp(Node* x, Node* xParent);
    void Transplant(Node* u, Node* v);

    Node* m_pRoot = nullptr;
};
