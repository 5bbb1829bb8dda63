#pragma once
// LMap<K, V>: a small map held as an LList of nodes. Every lookup and every new key
// walks the list (linear); new keys go to the front. Keys are LMapStringKeyTemplate<char>
// (text cut to 259 bytes, strcmp order) or integers. Values are held by value, or as an
// LMapPtrValue<T> that the map owns and deletes.

#include "llib/gen/LList.h"
#include "llib/gen/LPtr.h"
#include "llib/gen/LString.h"

#include <utility>

template <class T>
struct LMapStringKeyTemplate;

template <>
struct LMapStringKeyTemplate<char> {
    char sz[kLFixedBufferSize];
};

template <class K>
struct LMapKeyTraits {
    using Arg = K;
    static void Assign(K& key, Arg value) { key = value; }
    static bool Equal(const K& key, Arg value) { return key == value; }
    static bool Less(const K& a, const K& b) { return a < b; }
};

template <>
struct LMapKeyTraits<LMapStringKeyTemplate<char>> {
    using Arg = const char*;
    static void Assign(LMapStringKeyTemplate<char>& key, const char* value);
    static bool Equal(const LMapStringKeyTemplate<char>& key, const char* value);
    static bool Less(const LMapStringKeyTemplate<char>& a, const LMapStringKeyTemplate<char>& b);
};

// An owning pointer value: replaced, deleted or cleared values delete their object.
template <class T>
using LMapPtrValue = LPtr<T>;

template <class K, class V>
class LMap {
public:
    using Traits = LMapKeyTraits<K>;
    using KeyArg = typename Traits::Arg;

    struct Node {
        Node* pNext = nullptr;
        K key;
        V value;
        bool operator<(const Node& other) const { return Traits::Less(key, other.key); }
    };

    // Replaces the value of an existing key in place, or links a new node at the front.
    void SetValue(KeyArg key, V value) {
        if (Node* node = FindNode(key)) {
            node->value = std::move(value);
            return;
        }
        Node* node = new Node;
        Traits::Assign(node->key, key);
        node->value = std::move(value);
        m_nodes.AddHead(node);
    }
    // The stored value, or the caller's own default object.
    V& GetValue(KeyArg key, V& defaultValue) {
        Node* node = FindNode(key);
        return node ? node->value : defaultValue;
    }
    const V& GetValue(KeyArg key, const V& defaultValue) const {
        const Node* node = FindNode(key);
        return node ? node->value : defaultValue;
    }
    bool HasKey(KeyArg key) const { return FindNode(key) != nullptr; }
    void Delete(KeyArg key) {
        for (LListIterator<Node> it(m_nodes); !it.IsEnd(); it.Next()) {
            if (Traits::Equal(it->key, key)) {
                delete m_nodes.Detach(it);
                return;
            }
        }
    }
    void Clear() { m_nodes.Clear(); }
    // Orders the nodes by key, ascending.
    bool Sort() { return m_nodes.Sort(); }

    Node* FindNode(KeyArg key) const {
        for (Node* node = m_nodes.GetFirst(); node; node = node->pNext)
            if (Traits::Equal(node->key, key))
                return node;
        return nullptr;
    }
    LList<Node>& GetNodes() { return m_nodes; }
    const LList<Node>& GetNodes() const { return m_nodes; }

private:
    LList<Node> m_nodes;
};
