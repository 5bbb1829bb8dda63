/*
 * Implements moving, child handling and setting of the nodes of a JSON tree. Both move assignment
 * and AddChild first take the source into a local value, so a source inside the tree being changed
 * survives the change. The setters all go through SetScalar, which resets kind and number but
 * leaves text and children alone, so a value may still hold content of its former kind.
 */
#include "llib/gen/LJSONValue.h"

#include "llib/gen/LCharsets.h"

#include <cstring>
#include <utility>

LJSONValueTemplate<char>::LJSONValueTemplate(LJSONValueTemplate&& other) noexcept
    : m_kind(other.m_kind), m_numberKind(other.m_numberKind), m_scalar(other.m_scalar),
      m_text(std::move(other.m_text)), m_members(std::move(other.m_members)),
      m_elements(std::move(other.m_elements)) {
    // The scalar and kinds are plain copies, so the source must be reset by hand to count as
    // empty.
    other.m_kind = kLJSONKindEmpty;
    other.m_numberKind = kLJSONNumberNone;
    other.m_scalar.integer = 0;
}

LJSONValueTemplate<char>& LJSONValueTemplate<char>::operator=(LJSONValueTemplate&& other) noexcept {
    if (this != &other) {
        // other may lie inside this value's subtree: take it out before the old content goes.
        LJSONValueTemplate taken(std::move(other));
        // taken now holds the old content and frees it at the end of this block.
        Swap(taken);
    }
    return *this;
}

// In the header's class body the member type is only declared; here it is complete.
LJSONValueTemplate<char>::~LJSONValueTemplate() = default;

void LJSONValueTemplate<char>::Swap(LJSONValueTemplate& other) noexcept {
    // Every field is exchanged; a new one must be added here and in the move constructor.
    std::swap(m_kind, other.m_kind);
    std::swap(m_numberKind, other.m_numberKind);
    std::swap(m_scalar, other.m_scalar);
    std::swap(m_text, other.m_text);
    std::swap(m_members, other.m_members);
    std::swap(m_elements, other.m_elements);
}

LJSONValueTemplate<char>* LJSONValueTemplate<char>::AddChild(LJSONValueTemplate& value) {
    LJSONValueTemplate taken(std::move(value));
    size_t count = m_elements.GetSize();
    // Growing may move the elements, so pointers from earlier calls must not be kept across this
    // one.
    m_elements.SetSize(count + 1);
    m_elements[count] = std::move(taken);
    return &m_elements[count];
}

LJSONValueTemplate<char>* LJSONValueTemplate<char>::DetachChild(int index) {
    size_t count = m_elements.GetSize();
    if (index < 0 || static_cast<size_t>(index) >= count)
        return nullptr;
    LJSONValueTemplate* detached = new LJSONValueTemplate(std::move(m_elements[index]));
    // Detaching index 1 of a, b, c moves c into slot 1; the last slot, now moved from, is then
    // dropped.
    for (size_t i = static_cast<size_t>(index); i + 1 < count; ++i)
        m_elements[i] = std::move(m_elements[i + 1]);
    m_elements.SetSize(count - 1);
    return detached;
}

LJSONValueTemplate<char>::Named* LJSONValueTemplate<char>::FindMember(const char* name) const {
    for (Named* member = m_members.GetFirst(); member; member = member->pNext)
        if (strcmp(member->szName, name) == 0)
            return member;
    return nullptr;
}

LJSONValueTemplate<char>::Named* LJSONValueTemplate<char>::FindOrAddMember(const char* name) {
    // One walk both looks for the name and finds the end; last stays null when there are no
    // members.
    Named* last = nullptr;
    for (Named* member = m_members.GetFirst(); member; member = member->pNext) {
        if (strcmp(member->szName, name) == 0)
            return member;
        last = member;
    }
    Named* member = new Named(name);
    m_members.AddAfter(last, member);
    return member;
}

void LJSONValueTemplate<char>::SetScalar(LJSONKind kind, LJSONNumberKind numberKind) {
    m_kind = kind;
    m_numberKind = numberKind;
    // Setters store their value after this call, as it zeroes the union.
    m_scalar.integer = 0;
}

void LJSONValueTemplate<char>::SetContainer(LJSONKind kind) {
    SetScalar(kind, kLJSONNumberNone);
}

void LJSONValueTemplate<char>::SetNull() {
    SetScalar(kLJSONKindNull, kLJSONNumberNone);
}

void LJSONValueTemplate<char>::SetInteger(long long value) {
    SetScalar(kLJSONKindNumber, kLJSONNumberInteger);
    m_scalar.integer = value;
}

void LJSONValueTemplate<char>::SetFloating(double value) {
    SetScalar(kLJSONKindNumber, kLJSONNumberFloating);
    m_scalar.floating = value;
}

void LJSONValueTemplate<char>::SetBoolean(bool value) {
    SetScalar(kLJSONKindBoolean, kLJSONNumberNone);
    m_scalar.boolean = value;
}

void LJSONValueTemplate<char>::SetString(LStringLongTemplate<char>&& text) {
    SetScalar(kLJSONKindString, kLJSONNumberNone);
    m_text = std::move(text);
}

LJSONValueNamedTemplate<char>::LJSONValueNamedTemplate(const char* name) {
    LCharsetsCopyCut(szName, sizeof szName, name, strlen(name));
}
