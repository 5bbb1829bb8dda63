#pragma once
// Small geometric values of the drawing layer.

template <class T>
struct LPointTemplate {
    T x = 0;
    T y = 0;

    constexpr LPointTemplate() = default;
    constexpr LPointTemplate(T px, T py) : x(px), y(py) {}
    constexpr bool operator==(const LPointTemplate&) const = default;
};

// Left, top, right and bottom edges.
template <class T>
struct LBoundingBox2T {
    T left = 0;
    T top = 0;
    T right = 0;
    T bottom = 0;

    constexpr LBoundingBox2T() = default;
    constexpr LBoundingBox2T(T l, T t, T r, T b) : left(l), top(t), right(r), bottom(b) {}
    constexpr T GetWidth() const { return right - left; }
    constexpr T GetHeight() const { return bottom - top; }
};

// An affine transform: device x = a x + c y + tx, device y = b x + d y + ty.
struct LAffineTransform {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    constexpr bool operator==(const LAffineTransform&) const = default;
};
