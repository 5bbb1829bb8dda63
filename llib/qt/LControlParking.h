#pragma once
// Where an unplaced control waits until the layout moves it: above the visible area,
// 500 x 30 unless its family gives another size.

#include <QRect>

inline constexpr int kLParkingX = 0;
inline constexpr int kLParkingY = -300;
inline constexpr int kLParkingWidth = 500;
inline constexpr int kLParkingHeight = 30;

constexpr QRect LParkingRect(int width = kLParkingWidth, int height = kLParkingHeight) {
    return QRect(kLParkingX, kLParkingY, width, height);
}
