#pragma once
// A tree of JSON values. A value owns its text, its named members (a list, in the order
// their names first appeared) and its unnamed elements (an array that grows by doubling).
// Values move and never copy: moving leaves the source empty (kind 0, no text, no
// children). Members are found by a walk over the list.

#include "llib/gen/LList.h"
#include "llib/gen/LString.h"
#include "llib/gen/LVector.h"

#include <cstdint>

enum LJSONKind : int {
    kLJSONKindEmpty = 0, // its content was moved away
    kLJSONKindNull = 1,
    kLJSONKindNumber = 2,
    kLJSONKindString = 3,
    kLJSONKindBoolean = 4,
    kLJSONKindArray = 5,
    kLJSONKindObject = 6,
};

enum LJSONNumberKind : int {
    kLJSONNumberNone = 0,
    kLJSONNumberFloating = 1,
    kLJSONNumberInteger = 2,
};

template <class T>
class LJSONValueTemplate;
template <class T>
class LJSONValueNamedTemplate;

template <>
class LJSONValueTemplate<char> {
public:
    using Named = LJSONValueNamedTemplate<char>;

    // A new value is an empty object.
    LJSONValueTemplate() = default;
    LJSONValueTemplate(LJSONValueTemplate&& other) noexcept;
    LJSONValueTemplate& operator=(LJSONValueTemplate&& other) noexcept;
    LJSONValueTemplate(const LJSONValueTemplate&) = delete;
    LJSONValueTemplate& operator=(const LJSONValueTemplate&) = delete;
    ~LJSONValueTemplate();

    // Moves the value's content into a new last element and answers that element.
    LJSONValueTemplate* AddChild(LJSONValueTemplate& value);
    // Takes the element out as a heap value the caller owns; null for an index outside
    // the elements. The remaining elements keep their order.
    LJSONValueTemplate* DetachChild(int index);
    // The member of that name (compared with strcmp), or null.
    Named* FindMember(const char* name) const;
    // The member of that name, created at the end of the members when absent.
    Named* FindOrAddMember(const char* name);

    void SetNull();
    void SetInteger(long long value);
    void SetFloating(double value);
    void SetBoolean(bool value);
    void SetString(LStringLongTemplate<char>&& text);
    // Makes the value an array or an object; its text and children stay.
    void SetContainer(LJSONKind kind);

    LJSONKind GetKind() const { return m_kind; }
    LJSONNumberKind GetNumberKind() const { return m_numberKind; }
    long long GetInteger() const { return m_scalar.integer; }
    double GetFloating() const { return m_scalar.floating; }
    bool GetBoolean() const { return m_scalar.boolean; }
    const LStringLongTemplate<char>& GetText() const { return m_text; }
    const LList<Named>& GetMembers() const { return m_members; }
    size_t GetElementCount() const { return m_elements.GetSize(); }
    LJSONValueTemplate& GetElement(size_t index) { return m_elements[index]; }
    const LJSONValueTemplate& GetElement(size_t index) const { return m_elements[index]; }

private:
    union Scalar {
        double floating;
        long long integer;
        bool boolean;
    };

    void SetScalar(LJSONKind kind, LJSONNumberKind numberKind);
    void Swap(LJSONValueTemplate& other) noexcept;

    LJSONKind m_kind = kLJSONKindObject;
    LJSONNumberKind m_numberKind = kLJSONNumberNone;
    Scalar m_scalar{.integer = 0};
    LStringLongTemplate<char> m_text;
    LList<Named> m_members;
    LVector<LJSONValueTemplate> m_elements;
};

// A member of an object: its value, the link to the next member and its name, cut to
// 259 bytes at a whole character.
template <>
class LJSONValueNamedTemplate<char> {
public:
    LJSONValueNamedTemplate() = default;
    explicit LJSONValueNamedTemplate(const char* name);

    LJSONValueTemplate<char> value;
    LJSONValueNamedTemplate* pNext = nullptr;
    char szName[kLFixedBufferSize] = {};
};
