#pragma once
// An owning pointer to one object made with new, such as the cloud-store client or a
// map's pointer value: it deletes the object through its (virtual) destructor when it
// goes or is given another. It can be moved, not copied.

template <class T>
class LPtr {
public:
    LPtr() = default;
    explicit LPtr(T* object) : m_pObject(object) {}
    ~LPtr() { delete m_pObject; }
    LPtr(const LPtr&) = delete;
    LPtr& operator=(const LPtr&) = delete;
    LPtr(LPtr&& other) noexcept : m_pObject(other.m_pObject) { other.m_pObject = nullptr; }
    LPtr& operator=(LPtr&& other) noexcept {
        if (this != &other) {
            delete m_pObject;
            m_pObject = other.m_pObject;
            other.m_pObject = nullptr;
        }
        return *this;
    }

    // Deletes the object held before, unless it is the same one.
    void Set(T* object) {
        if (object == m_pObject)
            return;
        delete m_pObject;
        m_pObject = object;
    }
    T* Get() const { return m_pObject; }
    T* operator->() const { return m_pObject; }
    T& operator*() const { return *m_pObject; }
    explicit operator bool() const { return m_pObject != nullptr; }

private:
    T* m_pObject = nullptr;
};
