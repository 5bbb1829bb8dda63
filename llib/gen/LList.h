#pragma once
// LList<T>: an owning, intrusive, singly linked list. Every element carries its own
// link `T* pNext` and is allocated with new by whoever adds it; the list deletes its
// elements in Clear and its destructor. Adding at the head costs O(1), at the tail and
// in order O(n). Sort() is unstable (qsort); Sort(less) keeps equal elements in order.

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>

template <class T>
class LList;

template <class T>
class LListIterator {
public:
    explicit LListIterator(const LList<T>& list) : m_pCurrent(list.GetFirst()) {}
    explicit LListIterator(T* element) : m_pCurrent(element) {}

    T* Get() const { return m_pCurrent; }
    T* operator->() const { return m_pCurrent; }
    bool IsEnd() const { return m_pCurrent == nullptr; }
    void Next() {
        if (m_pCurrent)
            m_pCurrent = m_pCurrent->pNext;
    }

private:
    T* m_pCurrent;
};

// The qsort comparison of Sort(): never 0, so equal elements end in no defined order.
template <class T>
int LListArrayComparePtr(const void* a, const void* b) {
    const T& first = **static_cast<T* const*>(a);
    const T& second = **static_cast<T* const*>(b);
    return second < first ? 1 : -1;
}

template <class T>
class LList {
public:
    LList() = default;
    ~LList() { Clear(); }
    LList(const LList&) = delete;
    LList& operator=(const LList&) = delete;
    LList(LList&& other) noexcept : m_pFirst(other.m_pFirst) { other.m_pFirst = nullptr; }
    LList& operator=(LList&& other) noexcept {
        if (this != &other) {
            Clear();
            m_pFirst = other.m_pFirst;
            other.m_pFirst = nullptr;
        }
        return *this;
    }

    T* GetFirst() const { return m_pFirst; }
    bool IsEmpty() const { return m_pFirst == nullptr; }
    size_t GetCount() const {
        size_t n = 0;
        for (T* e = m_pFirst; e; e = e->pNext)
            ++n;
        return n;
    }
    T* GetLast() const {
        T* last = m_pFirst;
        while (last && last->pNext)
            last = last->pNext;
        return last;
    }

    void AddHead(T* element) {
        element->pNext = m_pFirst;
        m_pFirst = element;
    }
    void AddTail(T* element) {
        element->pNext = nullptr;
        if (T* last = GetLast())
            last->pNext = element;
        else
            m_pFirst = element;
    }
    // Links element after prev (at the head when prev is null): O(1) appends for
    // builders that keep their last element.
    void AddAfter(T* prev, T* element) {
        if (!prev) {
            AddHead(element);
            return;
        }
        element->pNext = prev->pNext;
        prev->pNext = element;
    }
    // In front of the first element it is less than, so after every equal one.
    void AddOrdered(T* element) {
        T** link = &m_pFirst;
        while (*link && !(*element < **link))
            link = &(*link)->pNext;
        element->pNext = *link;
        *link = element;
    }
    // In front of the iterator's element; at the head when the iterator is past the end,
    // at the tail when its element is not in the list.
    void AddBefore(T* element, const LListIterator<T>& it) {
        if (it.IsEnd()) {
            AddHead(element);
            return;
        }
        T** link = &m_pFirst;
        while (*link && *link != it.Get())
            link = &(*link)->pNext;
        element->pNext = *link;
        *link = element;
    }
    // Unlinks the iterator's element without deleting it; the iterator moves on first.
    T* Detach(LListIterator<T>& it) {
        T* element = it.Get();
        if (!element)
            return nullptr;
        it.Next();
        for (T** link = &m_pFirst; *link; link = &(*link)->pNext) {
            if (*link == element) {
                *link = element->pNext;
                element->pNext = nullptr;
                return element;
            }
        }
        return nullptr;
    }
    void Clear() {
        while (T* element = m_pFirst) {
            m_pFirst = element->pNext;
            delete element;
        }
    }

    bool Sort() {
        size_t n = GetCount();
        if (n < 2)
            return false;
        std::unique_ptr<T*[]> items = ToArray(n);
        qsort(items.get(), n, sizeof(T*), LListArrayComparePtr<T>);
        Relink(items.get(), n);
        return true;
    }
    // A stable sort by the caller's less-than; answers whether any element moved.
    bool Sort(bool (*less)(const T&, const T&)) {
        size_t n = GetCount();
        if (n < 2)
            return false;
        std::unique_ptr<T*[]> items = ToArray(n);
        std::unique_ptr<T*[]> before = ToArray(n);
        std::stable_sort(items.get(), items.get() + n,
                         [less](const T* a, const T* b) { return less(*a, *b); });
        Relink(items.get(), n);
        return !std::equal(items.get(), items.get() + n, before.get());
    }

private:
    std::unique_ptr<T* []> ToArray(size_t n) const {
        std::unique_ptr<T*[]> items(new T*[n]);
        size_t i = 0;
        for (T* e = m_pFirst; e; e = e->pNext)
            items[i++] = e;
        return items;
    } void Relink(T** items, size_t n) {
        for (size_t i = 0; i + 1 < n; ++i)
            items[i]->pNext = items[i + 1];
        items[n - 1]->pNext = nullptr;
        m_pFirst = items[0];
    }

    T* m_pFirst = nullptr;
};
