#pragma once
// One argument of the formatted output engine. Arguments are captured with their
// type, so a format never reads an argument as something it is not.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>

struct LPrintfArg {
    enum class Kind : unsigned char { None, Signed, Unsigned, Double, LongDouble, String, Pointer };

    Kind kind = Kind::None;
    union {
        long long i;
        unsigned long long u;
        double d;
        long double ld;
        const char* s;
        const void* p;
    };

    constexpr LPrintfArg() : i(0) {}

    template <class T>
    requires(std::is_integral_v<T> || std::is_enum_v<T>) constexpr LPrintfArg(T v) : i(0) {
        if constexpr (std::is_enum_v<T>) {
            kind = Kind::Signed;
            i = static_cast<long long>(v);
        } else if constexpr (std::is_signed_v<T>) {
            kind = Kind::Signed;
            i = v;
        } else {
            kind = Kind::Unsigned;
            u = v;
        }
    }
    constexpr LPrintfArg(float v) : kind(Kind::Double), d(v) {}
    constexpr LPrintfArg(double v) : kind(Kind::Double), d(v) {}
    constexpr LPrintfArg(long double v) : kind(Kind::LongDouble), ld(v) {}
    constexpr LPrintfArg(const char* v) : kind(Kind::String), s(v) {}
    LPrintfArg(const unsigned char* v) : kind(Kind::String), s(reinterpret_cast<const char*>(v)) {}
    constexpr LPrintfArg(std::nullptr_t) : kind(Kind::String), s(nullptr) {}

    // The program's own string types.
    template <class T>
    requires requires(const T& t) {
        { t.c_str() } -> std::convertible_to<const char*>;
    }
    LPrintfArg(const T& v) : kind(Kind::String), s(v.c_str()) {}

    template <class T>
    requires(!std::is_same_v<std::remove_cv_t<T>, char> &&
             !std::is_same_v<std::remove_cv_t<T>, unsigned char>) constexpr LPrintfArg(T* v)
        : kind(Kind::Pointer), p(v) {}
};

// The arguments of one call, as the array the engine reads.
template <class... A>
struct LPrintfArgs {
    LPrintfArg items[sizeof...(A) + 1];
    explicit LPrintfArgs(const A&... args) : items{LPrintfArg(args)..., LPrintfArg()} {}
    static constexpr size_t kCount = sizeof...(A);
};
