#pragma once
// Something told of every text drawn into one platform context, just before it is
// drawn. Shapes can be watched through cairo's own surface observer; text cannot, since
// cairo sees only glyphs there, so tests record painted text through this.

#include "llib/graphics/LDrawTextFormat.h"

typedef struct _cairo cairo_t;

class LPaintContext;

class LPaintTextObserver {
public:
    virtual ~LPaintTextObserver() = default;
    // The text, its rectangle and format; the context holds its font and colour.
    virtual void WillDrawText(const LPaintContext& context, const char* text, float x, float y,
                              float width, float height, const LDrawTextFormat& format) = 0;

    // Attaches the observer to the context (null detaches); the caller keeps both.
    static void Attach(cairo_t* cr, LPaintTextObserver* observer);
    static LPaintTextObserver* Of(cairo_t* cr);
};
