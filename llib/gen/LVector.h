#pragma once
// Arrays. LVector<T> grows by at least doubling; elements of class type are
// default-constructed when an array is allocated and moved by assignment when it is
// reallocated; plain elements are not initialised. LArray<T> keeps no size,
// LSizedArray<T> a size its owner sets, LVectorRef<T> a fixed count. The Large forms
// allocate through LMemoryLargeArrayNew and report refusal by a null array.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

// How many bytes of memory are free, for LMemoryLargeArrayNew; set by the system services.
using LMemoryFreeHeapSizeFunction = unsigned long long (*)();
void LMemorySetFreeHeapSizeFunction(LMemoryFreeHeapSizeFunction function);
// What that function reports; unlimited while none is set.
unsigned long long LMemoryReportedFreeHeapSize();
// False when a request of this many bytes is more than 1,000,000 bytes and more than
// half of the free memory.
bool LMemoryLargeArrayAllowed(size_t bytes);

template <class T>
T* LMemoryLargeArrayNew(size_t n) {
    if (n > SIZE_MAX / sizeof(T) || !LMemoryLargeArrayAllowed(n * sizeof(T)))
        return nullptr;
    return new (std::nothrow) T[n];
}

// qsort comparison that puts numbers in descending order.
template <class T>
int LArrayDescendingCompare(const void* a, const void* b) {
    T first = *static_cast<const T*>(a);
    T second = *static_cast<const T*>(b);
    if (first == second)
        return 0;
    return first > second ? -1 : 1;
}

template <class T>
class LVector {
public:
    LVector() = default;
    ~LVector() { delete[] m_pArray; }
    LVector(const LVector& other) { *this = other; }
    LVector& operator=(const LVector& other) {
        if (this != &other) {
            SetArrayCapacityNoCopy(other.m_size);
            m_size = other.m_size;
            std::copy(other.m_pArray, other.m_pArray + other.m_size, m_pArray);
        }
        return *this;
    }
    LVector(LVector&& other) noexcept { Swap(other); }
    LVector& operator=(LVector&& other) noexcept {
        Swap(other);
        return *this;
    }

    void SetSize(size_t n) {
        if (n == m_size)
            return;
        if (n > m_capacity)
            SetArrayCapacity(std::max(2 * m_capacity, n));
        m_size = n;
    }
    void SetArrayCapacity(size_t c) {
        if (c == m_capacity)
            return;
        Replace(c ? new T[c] : nullptr, c);
    }
    void SetArrayCapacityNoCopy(size_t c) {
        if (c == m_capacity)
            return;
        delete[] m_pArray;
        m_pArray = c ? new T[c]() : nullptr;
        m_capacity = c;
        m_size = 0;
    }
    bool SetSizeLarge(size_t n) {
        if (n > m_capacity && !SetArrayCapacityLarge(std::max(2 * m_capacity, n)))
            return false;
        m_size = n;
        return true;
    }
    bool SetArrayCapacityLarge(size_t c) {
        if (c == m_capacity)
            return true;
        T* array = c ? LMemoryLargeArrayNew<T>(c) : nullptr;
        if (c && !array) {
            delete[] m_pArray;
            m_pArray = nullptr;
            m_size = m_capacity = 0;
            return false;
        }
        Replace(array, c);
        return true;
    }
    void Add(const T& value) {
        SetSize(m_size + 1);
        m_pArray[m_size - 1] = value;
    }

    T& operator[](size_t i) { return m_pArray[i]; }
    const T& operator[](size_t i) const { return m_pArray[i]; }
    T* GetArray() { return m_pArray; }
    const T* GetArray() const { return m_pArray; }
    size_t GetSize() const { return m_size; }
    size_t GetCapacity() const { return m_capacity; }

private:
    void Replace(T* array, size_t c) {
        size_t keep = std::min(m_size, c);
        for (size_t i = 0; i < keep; ++i)
            array[i] = std::move(m_pArray[i]);
        delete[] m_pArray;
        m_pArray = array;
        m_size = keep;
        m_capacity = c;
    }
    void Swap(LVector& other) {
        std::swap(m_pArray, other.m_pArray);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

    T* m_pArray = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

template <class T>
class LArray {
public:
    LArray() = default;
    ~LArray() { delete[] m_pArray; }
    LArray(const LArray&) = delete;
    LArray& operator=(const LArray&) = delete;

    // Frees the old array and allocates c new elements; nothing is copied.
    void SetArrayCapacity(size_t c) {
        delete[] m_pArray;
        m_pArray = c ? new T[c] : nullptr;
    }
    bool SetArrayCapacityLarge(size_t c) {
        delete[] m_pArray;
        m_pArray = c ? LMemoryLargeArrayNew<T>(c) : nullptr;
        return m_pArray != nullptr || c == 0;
    }

    T& operator[](size_t i) { return m_pArray[i]; }
    const T& operator[](size_t i) const { return m_pArray[i]; }
    T* GetArray() { return m_pArray; }
    const T* GetArray() const { return m_pArray; }

protected:
    T* m_pArray = nullptr;
};

// An array and the number of its valid elements, which its owner keeps.
template <class T>
class LSizedArray : public LArray<T> {
public:
    size_t GetSize() const { return m_size; }
    void SetSize(size_t n) { m_size = n; }

private:
    size_t m_size = 0;
};

template <class T>
class LVectorRef {
public:
    explicit LVectorRef(size_t count)
        : m_pArray(count ? new T[count]() : nullptr), m_count(count) {}
    ~LVectorRef() { delete[] m_pArray; }
    LVectorRef(const LVectorRef&) = delete;
    LVectorRef& operator=(const LVectorRef&) = delete;

    T& operator[](size_t i) { return m_pArray[i]; }
    const T& operator[](size_t i) const { return m_pArray[i]; }
    size_t GetCount() const { return m_count; }

private:
    T* m_pArray;
    size_t m_count;
};
