#pragma once
// The adapter through which printing and the print preview run a document's composer on
// a printer surface: it holds a reference to one printer-data value (which the caller
// keeps alive as long as the adapter) and its Print calls the composer overload
// PrintingFunction(LPrintSurface&, Data&) once, with nothing before or after. The
// composer starts and ends every page itself. CanPrint is the base's: it answers true.
//
// A composer is one template for every surface; what differs on a printer is carried by
// the engine's helpers, so the printer instantiation does the PDF one's steps in the same
// order: pages start with LReportStartPage and end with PrintingFunction_EndPage (the
// style's layer-3 images, then the surface's own page end); fonts take
// LReportScaledFontSize; the page frame takes off the unprintable offsets; blocks placed
// at an x in inches from the options take LReportPositionedX.

#include "llib/graphics/LPrintSurface.h"

template <class Data>
class LPrintFunctionTemplate : public LPrintFunction {
public:
    explicit LPrintFunctionTemplate(Data& data) : m_data(data) {}

    void Print(LPrintSurface& surface) override { PrintingFunction(surface, m_data); }

private:
    Data& m_data;
};
