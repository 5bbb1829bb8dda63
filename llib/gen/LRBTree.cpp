/*
 * Implements a red-black tree that maps strings, ordered by strcmp, to heap values it owns.
 * Insertion and deletion first relink nodes as in a plain search tree, then a fix-up recolours and
 * rotates until the rules hold again: the root is black, a red node has no red child, and every
 * path from a node down to a missing child passes the same number of black nodes. Missing children
 * are null pointers and count as black. Parent links must stay exact throughout, because stepping
 * to the next node climbs them.
 */
#include "llib/gen/LRBTree.h"

#include <cstring>

namespace {

constexpr unsigned char kRed = 1;
constexpr unsigned char kBlack = 0;

bool IsRed(const LRBTreeNodeItem* node) {
    return node && node->colour == kRed;
}

LRBTreeNodeItem* Minimum(LRBTreeNodeItem* node) {
    while (node->pLeft)
        node = node->pLeft;
    return node;
}

void FreeNode(LRBTreeNodeItem* node) {
    delete node->pValue;
    delete node;
}

} // namespace

using LStringTree = LRBTree<LStringLongKeyTemplate<char>, LStringLongTemplate<char>>;

// Takes over value, which is deleted with its node. Equal keys are allowed: a tie goes right, so
// duplicates stand in the order they were added. The fix-up relies on a new node starting out red,
// with null children.
LRBTreeNodeItem* LStringTree::Add(const char* key, LStringLongTemplate<char>* value) {
    Node* z = new Node;
    z->key = key;
    z->pValue = value;
    Node* parent = nullptr;
    Node* x = m_pRoot;
    bool left = false;
    while (x) {
        parent = x;
        left = strcmp(key, x->key.c_str()) < 0;
        x = left ? x->pLeft : x->pRight;
    }
    z->pParent = parent;
    if (!parent)
        m_pRoot = z;
    else if (left)
        parent->pLeft = z;
    else
        parent->pRight = z;
    InsertFixUp(z);
    return z;
}

// Among duplicates the first one added is changed. The old value is deleted first, so value must
// not be the object that node already holds.
LRBTreeNodeItem* LStringTree::UpdateOrAdd(const char* key, LStringLongTemplate<char>* value) {
    if (Node* node = FindNode(key)) {
        delete node->pValue;
        node->pValue = value;
        return node;
    }
    return Add(key, value);
}

// A match does not end the search: going on to the left finds the first of several equal keys,
// from which GetNextNode reaches the others.
LRBTreeNodeItem* LStringTree::FindNode(const char* key) const {
    Node* found = nullptr;
    Node* x = m_pRoot;
    while (x) {
        int c = strcmp(key, x->key.c_str());
        if (c == 0) {
            // Earlier equal keys lie to the left.
            found = x;
            x = x->pLeft;
        } else {
            x = c < 0 ? x->pLeft : x->pRight;
        }
    }
    return found;
}

// Needs a right child. The subtree between x and y changes sides, so key order stays the same; x's
// old parent must be read before x is hung under y.
void LStringTree::RotateLeft(Node* x) {
    Node* y = x->pRight;
    x->pRight = y->pLeft;
    if (y->pLeft)
        y->pLeft->pParent = x;
    y->pParent = x->pParent;
    if (!x->pParent)
        m_pRoot = y;
    else if (x == x->pParent->pLeft)
        x->pParent->pLeft = y;
    else
        x->pParent->pRight = y;
    y->pLeft = x;
    x->pParent = y;
}

void LStringTree::RotateRight(Node* x) {
    Node* y = x->pLeft;
    x->pLeft = y->pRight;
    if (y->pRight)
        y->pRight->pParent = x;
    y->pParent = x->pParent;
    if (!x->pParent)
        m_pRoot = y;
    else if (x == x->pParent->pRight)
        x->pParent->pRight = y;
    else
        x->pParent->pLeft = y;
    y->pRight = x;
    x->pParent = y;
}

// Only z and its parent can break a rule here, both being red. A red parent is never the root, so
// grand is not null. A red uncle is settled by recolouring, which moves the problem up two levels;
// otherwise one or two rotations end the loop.
void LStringTree::InsertFixUp(Node* z) {
    while (IsRed(z->pParent)) {
        Node* parent = z->pParent;
        Node* grand = parent->pParent;
        if (parent == grand->pLeft) {
            Node* uncle = grand->pRight;
            if (IsRed(uncle)) {
                parent->colour = uncle->colour = kBlack;
                grand->colour = kRed;
                z = grand;
                continue;
            }
            if (z == parent->pRight) {
                z = parent;
                RotateLeft(z);
                parent = z->pParent;
            }
            parent->colour = kBlack;
            grand->colour = kRed;
            RotateRight(grand);
        } else {
            Node* uncle = grand->pLeft;
            if (IsRed(uncle)) {
                parent->colour = uncle->colour = kBlack;
                grand->colour = kRed;
                z = grand;
                continue;
            }
            // An inner grandchild is first turned into an outer one. Adding a, c, b gives c a red
            // left child b under a: rotating c puts b above it, then rotating a leaves b as the
            // black root with red a and c.
            if (z == parent->pLeft) {
                z = parent;
                RotateRight(z);
                parent = z->pParent;
            }
            parent->colour = kBlack;
            grand->colour = kRed;
            RotateLeft(grand);
        }
    }
    m_pRoot->colour = kBlack;
}

// Changes only the link from above and v's parent. The children of u and v are left for the caller
// to join.
void LStringTree::Transplant(Node* u, Node* v) {
    if (!u->pParent)
        m_pRoot = v;
    else if (u == u->pParent->pLeft)
        u->pParent->pLeft = v;
    else
        u->pParent->pRight = v;
    if (v)
        v->pParent = u->pParent;
}

// Nodes are relinked and never have their contents swapped, so pointers to the other nodes stay
// valid. The parent of x is tracked separately because x is often null and cannot name it.
void LStringTree::DeleteNode(Node* z) {
    Node* x;
    Node* xParent;
    unsigned char removedColour = z->colour;
    if (!z->pLeft) {
        x = z->pRight;
        xParent = z->pParent;
        Transplant(z, z->pRight);
    } else if (!z->pRight) {
        x = z->pLeft;
        xParent = z->pParent;
        Transplant(z, z->pLeft);
    } else {
        // The in-order successor takes z's place.
        Node* y = Minimum(z->pRight);
        // The successor takes over z's colour, so the colour lost to the tree is the one it had in
        // its old place.
        removedColour = y->colour;
        x = y->pRight;
        if (y->pParent == z) {
            xParent = y;
        } else {
            xParent = y->pParent;
            Transplant(y, y->pRight);
            y->pRight = z->pRight;
            y->pRight->pParent = y;
        }
        Transplant(z, y);
        y->pLeft = z->pLeft;
        y->pLeft->pParent = y;
        y->colour = z->colour;
    }
    FreeNode(z);
    if (removedColour == kBlack)
        DeleteFixUp(x, xParent);
}

// Paths through x are one black node short. The sibling w cannot be null, since its side still has
// the full count. The loop pushes the shortage upwards until a rotation absorbs it, or x is red
// and can be blackened, or x is the root.
void LStringTree::DeleteFixUp(Node* x, Node* xParent) {
    while (x != m_pRoot && !IsRed(x)) {
        if (x == xParent->pLeft) {
            Node* w = xParent->pRight;
            // A red sibling is rotated above xParent, which gives x a black sibling for the cases
            // below.
            if (IsRed(w)) {
                w->colour = kBlack;
                xParent->colour = kRed;
                RotateLeft(xParent);
                w = xParent->pRight;
            }
            if (!IsRed(w->pLeft) && !IsRed(w->pRight)) {
                w->colour = kRed;
                x = xParent;
                xParent = x->pParent;
            } else {
                // The last rotation needs a red child on w's far side, so a red near child is
                // moved there first.
                if (!IsRed(w->pRight)) {
                    w->pLeft->colour = kBlack;
                    w->colour = kRed;
                    RotateRight(w);
                    w = xParent->pRight;
                }
                w->colour = xParent->colour;
                xParent->colour = kBlack;
                if (w->pRight)
                    w->pRight->colour = kBlack;
                RotateLeft(xParent);
                // The shortage is gone; pointing x at the root ends the loop.
                x = m_pRoot;
            }
        } else {
            Node* w = xParent->pLeft;
            if (IsRed(w)) {
                w->colour = kBlack;
                xParent->colour = kRed;
                RotateRight(xParent);
                w = xParent->pLeft;
            }
            if (!IsRed(w->pLeft) && !IsRed(w->pRight)) {
                w->colour = kRed;
                x = xParent;
                xParent = x->pParent;
            } else {
                if (!IsRed(w->pLeft)) {
                    w->pRight->colour = kBlack;
                    w->colour = kRed;
                    RotateLeft(w);
                    w = xParent->pLeft;
                }
                w->colour = xParent->colour;
                xParent->colour = kBlack;
                if (w->pLeft)
                    w->pLeft->colour = kBlack;
                RotateRight(xParent);
                x = m_pRoot;
            }
        }
    }
    // Null here means that the last node was removed.
    if (x)
        x->colour = kBlack;
}

void LStringTree::DeleteNodeTree(Node* node) {
    if (!node)
        return;
    DeleteNodeTree(node->pLeft);
    DeleteNodeTree(node->pRight);
    FreeNode(node);
}

void LStringTree::Clear() {
    DeleteNodeTree(m_pRoot);
    m_pRoot = nullptr;
}

LRBTreeNodeItem* LStringTree::GetFirstNode() const {
    return m_pRoot ? Minimum(m_pRoot) : nullptr;
}

// Without a right subtree, the next node is the first ancestor reached from its left side; null
// follows the last node. A caller that deletes while walking must fetch the next node before
// DeleteNode frees the current one.
LRBTreeNodeItem* LStringTree::GetNextNode(Node* node) {
    if (node->pRight)
        return Minimum(node->pRight);
    Node* parent = node->pParent;
    while (parent && node == parent->pRight) {
        node = parent;
        parent = parent->pParent;
    }
    return parent;
}
