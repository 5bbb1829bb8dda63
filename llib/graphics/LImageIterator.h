#pragma once
// Per-pixel access to an image in one of eight scan orders. The whole-image and region
// constructors map the orders of a bottom-up buffer so that every order refers to the
// picture as seen. Readers expand 5- and 6-bit channels to the nearest 8-bit value;
// writers truncate. An iterator on an invalid buffer or region visits nothing, and its
// accessors never touch memory.
//
//     for (LImageIterator it(buffer, kLImageScanRowsFromTopLeft); !it.IsDone(); it.Next())
//         it.Write(colour);

#include "llib/graphics/LImageBuffer.h"
#include "llib/graphics/LImageFormat.h"

#include <cstdint>

// Which pixel comes first and how lines run; a line is a row or a column.
using LImageScanOrder = int;
inline constexpr LImageScanOrder kLImageScanRowsFromTopLeft = 0;
inline constexpr LImageScanOrder kLImageScanColumnsFromTopRight = 1;
inline constexpr LImageScanOrder kLImageScanRowsFromBottomRight = 2;
inline constexpr LImageScanOrder kLImageScanColumnsFromBottomLeft = 3;
inline constexpr LImageScanOrder kLImageScanColumnsFromTopLeft = 4;
inline constexpr LImageScanOrder kLImageScanRowsFromBottomLeft = 5;
inline constexpr LImageScanOrder kLImageScanColumnsFromBottomRight = 6;
inline constexpr LImageScanOrder kLImageScanRowsFromTopRight = 7;

class LImageConstIterator {
public:
    using ReadFunction = LPixelColour (*)(const LImageConstIterator&);

    LImageConstIterator() = default;
    LImageConstIterator(const LImageBuffer& buffer, LImageScanOrder order);
    LImageConstIterator(const LImageBuffer& buffer, int x, int y, int width, int height,
                        LImageScanOrder order);

    // Sets up the walk over memory as it lies, without regard to the bottom-up flag.
    void Init(const unsigned char* data, pixelformat_t format, int stride, int width, int height,
              LImageScanOrder order);
    // The accessors of a format; an iterator that visits nothing keeps the invalid ones.
    void SetPixelAccessorFunctionsForFormat(pixelformat_t format);

    bool IsDone() const { return m_index >= m_count; }
    LPixelColour Read() const { return m_pfnRead(*this); }
    // The address never leaves the image: after the last pixel it stays put.
    void Next() {
        if (m_index >= m_count || ++m_index == m_count)
            return;
        if (++m_position == m_lineLength) {
            m_position = 0;
            m_pCurrent += m_pixelStep + m_lineWrap;
        } else {
            m_pCurrent += m_pixelStep;
        }
    }
    uint64_t GetCount() const { return m_count; }
    uint64_t GetIndex() const { return m_index; }
    const unsigned char* GetCurrent() const { return m_pCurrent; }

    static LPixelColour ReadB8G8R8A8(const LImageConstIterator& it);
    static LPixelColour ReadR8G8B8A8(const LImageConstIterator& it);
    static LPixelColour ReadB8G8R8(const LImageConstIterator& it);
    static LPixelColour ReadR8G8B8(const LImageConstIterator& it);
    static LPixelColour ReadB5G5R5A1(const LImageConstIterator& it);
    static LPixelColour ReadB5G5R5X1(const LImageConstIterator& it);
    static LPixelColour ReadB5G6R5(const LImageConstIterator& it);
    static LPixelColour ReadI8(const LImageConstIterator& it);
    static LPixelColour ReadInvalid(const LImageConstIterator& it);

protected:
    void InitRegion(const LImageBuffer& buffer, int x, int y, int width, int height,
                    LImageScanOrder order);

    uint64_t m_count = 0; // pixels to visit; 0 for an invalid iterator
    uint64_t m_lineLength = 0;
    int64_t m_lineWrap = 0;  // bytes added after the last pixel step of a line
    int64_t m_pixelStep = 0; // bytes between neighbours along a line
    int64_t m_lineStep = 0;  // bytes between the starts of successive lines
    uint64_t m_index = 0;
    const unsigned char* m_pCurrent = nullptr;
    uint64_t m_position = 0; // within the current line
    ReadFunction m_pfnRead = ReadInvalid;
    const unsigned char* m_pStart = nullptr;
};

class LImageIterator : public LImageConstIterator {
public:
    using WriteFunction = void (*)(LImageIterator&, LPixelColour);

    // Pixel memory is made first when the buffer has a format but none yet.
    LImageIterator(LImageBuffer& buffer, LImageScanOrder order);
    LImageIterator(LImageBuffer& buffer, int x, int y, int width, int height,
                   LImageScanOrder order);

    void SetPixelAccessorFunctionsForFormat(pixelformat_t format);
    void Write(LPixelColour colour) { m_pfnWrite(*this, colour); }
    // The iterator was made on a writable buffer.
    unsigned char* GetCurrentWritable() { return const_cast<unsigned char*>(m_pCurrent); }

    static void WriteB8G8R8A8(LImageIterator& it, LPixelColour colour);
    static void WriteR8G8B8A8(LImageIterator& it, LPixelColour colour);
    static void WriteB8G8R8(LImageIterator& it, LPixelColour colour);
    static void WriteR8G8B8(LImageIterator& it, LPixelColour colour);
    static void WriteB5G5R5A1(LImageIterator& it, LPixelColour colour);
    static void WriteB5G5R5X1(LImageIterator& it, LPixelColour colour);
    static void WriteB5G6R5(LImageIterator& it, LPixelColour colour);
    static void WriteI8(LImageIterator& it, LPixelColour colour);
    static void WriteInvalid(LImageIterator& it, LPixelColour colour);

private:
    WriteFunction m_pfnWrite = WriteInvalid;
};

// Memory rows first to last, whatever the bottom-up flag; a caller that cares about
// orientation reads the flag. Done at once on a buffer without pixel memory.
class LImageScanlineConstIterator {
public:
    void Reset(const LImageBuffer& buffer, uint64_t offset);
    const unsigned char* GetCurrent() const { return m_pCurrent; }
    bool IsDone() const { return m_pCurrent == nullptr; }
    void Next() { m_pCurrent = m_pCurrent == m_pLast ? nullptr : m_pCurrent + m_step; }
    bool IsBottomUp() const { return m_bottomUp; }

private:
    const unsigned char* m_pLast = nullptr;
    const unsigned char* m_pCurrent = nullptr;
    uint64_t m_step = 0;
    bool m_bottomUp = false;
};

class LImageScanlineIterator {
public:
    void Reset(LImageBuffer& buffer, uint64_t offset);
    unsigned char* GetCurrent() const { return m_pCurrent; }
    bool IsDone() const { return m_pCurrent == nullptr; }
    void Next() { m_pCurrent = m_pCurrent == m_pLast ? nullptr : m_pCurrent + m_step; }
    bool IsBottomUp() const { return m_bottomUp; }

private:
    unsigned char* m_pLast = nullptr;
    unsigned char* m_pCurrent = nullptr;
    uint64_t m_step = 0;
    bool m_bottomUp = false;
};
