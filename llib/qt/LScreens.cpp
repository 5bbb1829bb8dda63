/*
 * Converts rectangles between points, whose y runs up from the primary screen's lower left corner,
 * and pixels, whose y runs down from its upper left corner, when screens differ in scale. The
 * first list entry must be the primary: its height flips y and its pixel size offsets the screens
 * to its right or below. LCurrentScreens builds such a list from Qt, and the monitor queries
 * convert its frames or work areas into integer rectangles.
 */
#include "llib/qt/LScreens.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

LScreenRect Scaled(const LScreenRect& r, double s) {
    return {r.x * s, r.y * s, r.w * s, r.h * s};
}

// Shared edges count as inside; an empty rectangle is inside nothing.
bool Contains(const LScreenRect& outer, const LScreenRect& inner) {
    return inner.w > 0 && inner.h > 0 && inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.w <= outer.x + outer.w && inner.y + inner.h <= outer.y + outer.h;
}

double IntersectionArea(const LScreenRect& a, const LScreenRect& b) {
    double w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    double h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

bool IsRightOfPrimary(const LScreenInfo& s, const LScreenRect& p) {
    return s.frame.x >= p.w;
}

// The primary's lower edge is y = 0, so a frame with y -1080 and height 1080 lies below it.
bool IsBelowPrimary(const LScreenInfo& s) {
    return s.frame.y + s.frame.h <= 0;
}

LScreenRect PrimaryPixelsToPoints(const LScreenList& screens, const LScreenRect& px) {
    const LScreenInfo& primary = screens.front();
    LScreenRect r = Scaled(px, 1 / primary.scale);
    // Flips after scaling: on a primary 1080 points high at scale 2, pixel y 100 with height 300
    // becomes 50 and 150, so y = 1080 - 200 = 880.
    r.y = primary.frame.h - (r.y + r.h);
    return r;
}

// Edges moved inward to whole pixels of the screen.
LScreenRect AlignInward(const LScreenRect& r, double s) {
    double left = std::ceil(r.x * s) / s;
    double bottom = std::ceil(r.y * s) / s;
    double right = std::floor((r.x + r.w) * s) / s;
    double top = std::floor((r.y + r.h) * s) / s;
    // A rectangle lying within one pixel would get a negative size: at scale 2, 10.1 to 10.4 gives
    // left 10.5 and right 10. It becomes empty instead.
    return {left, bottom, std::max(0.0, right - left), std::max(0.0, top - bottom)};
}

void Store(const LScreenRect& r, LRectangle& out) {
    out.left = static_cast<int>(r.x);
    out.top = static_cast<int>(r.y);
    // Adds the truncated width instead of truncating the right edge, so the size does not depend
    // on the position: x 10.6 and width 100.6 give 10 and 110, not 111.
    out.right = out.left + static_cast<int>(r.w);
    out.bottom = out.top + static_cast<int>(r.h);
}

} // namespace

LScreenRect LConvertScreenRectPointsToPixels(const LScreenList& screens, const LScreenRect& rect,
                                             const LScreenInfo* screen) {
    if (screens.empty())
        return {};
    // Without a given screen the rectangle's lower left corner decides. Right and upper frame
    // edges are exclusive, so a corner on a shared border belongs to one screen; a corner on no
    // screen falls to the primary.
    if (!screen) {
        screen = &screens.front();
        for (const LScreenInfo& candidate : screens) {
            const LScreenRect& f = candidate.frame;
            if (rect.x >= f.x && rect.x < f.x + f.w && rect.y >= f.y && rect.y < f.y + f.h) {
                screen = &candidate;
                break;
            }
        }
    }
    const LScreenInfo& primary = screens.front();
    const LScreenRect& p = primary.frame;
    const LScreenRect pb = Scaled(p, primary.scale);
    if (screen != &primary && IsRightOfPrimary(*screen, p)) {
        // Only the distance past the primary is scaled by this screen. With a primary 1440 points
        // wide at scale 2 and this screen at scale 1, x 1540 becomes 100 + 2880 = 2980.
        LScreenRect r =
            Scaled({rect.x - p.w, p.h - (rect.y + rect.h), rect.w, rect.h}, screen->scale);
        r.x += pb.w;
        return r;
    }
    if (screen != &primary && IsBelowPrimary(*screen)) {
        // The distance below the primary's lower edge is scaled, then the primary's pixel height
        // is added.
        LScreenRect r = Scaled({rect.x, -(rect.y + rect.h), rect.w, rect.h}, screen->scale);
        r.y += pb.h;
        return r;
    }
    return Scaled({rect.x, p.h - (rect.y + rect.h), rect.w, rect.h}, screen->scale);
}

// The pixels do not tell which scale applies, so each screen's inverse conversion is tried. The
// first result lying wholly in its own screen wins, else the one with the largest overlap. chosen
// gets the index, or -1 for an empty list.
LScreenRect LConvertScreenRectPixelsToPoints(const LScreenList& screens, const LScreenRect& px,
                                             int* chosen) {
    if (chosen)
        *chosen = -1;
    if (screens.empty())
        return {};
    const LScreenInfo& primary = screens.front();
    const LScreenRect& p = primary.frame;
    const LScreenRect pb = Scaled(p, primary.scale);
    LScreenRect best = PrimaryPixelsToPoints(screens, px);
    if (chosen)
        *chosen = 0;
    if (screens.size() == 1 || Contains(p, best))
        return best;
    const LScreenRect primaryAnswer = best;
    double bestArea = IntersectionArea(best, p);
    // -1 records that the primary does not overlap its own conversion.
    int bestIndex = bestArea > 0 ? 0 : -1;
    for (size_t i = 1; i < screens.size(); ++i) {
        const LScreenInfo& s = screens[i];
        LScreenRect r;
        if (IsRightOfPrimary(s, p)) {
            r = Scaled({px.x - pb.w, px.y, px.w, px.h}, 1 / s.scale);
            r.x += p.w;
            r.y = p.h - (r.y + r.h);
        } else if (IsBelowPrimary(s)) {
            r = Scaled({px.x, px.y - pb.h, px.w, px.h}, 1 / s.scale);
            r.y = -(r.y + r.h);
        } else {
            r = Scaled(px, 1 / s.scale);
            r.y = p.h - (r.y + r.h);
            // May shrink the rectangle slightly before the containment test.
            r = AlignInward(r, s.scale);
        }
        if (Contains(s.frame, r)) {
            if (chosen)
                *chosen = static_cast<int>(i);
            return r;
        }
        double area = IntersectionArea(r, s.frame);
        // On equal overlap the earlier screen stays, so the primary wins ties.
        if (area > bestArea) {
            bestArea = area;
            best = r;
            bestIndex = static_cast<int>(i);
        }
    }
    if (bestIndex < 0) {
        if (chosen)
            *chosen = 0;
        return primaryAnswer;
    }
    if (chosen)
        *chosen = bestIndex;
    return best;
}

// Screens count from 1; 0 asks for the rectangle around all of them. Any other number leaves out
// empty.
void LMonitorRectByNumber(const LScreenList& screens, int n, LRectangle& out) {
    out = {};
    if (screens.empty() || n < 0 || n > static_cast<int>(screens.size()))
        return;
    if (n >= 1 || screens.size() == 1) {
        const LScreenInfo& s = screens[std::max(n - 1, 0)];
        Store(LConvertScreenRectPointsToPixels(screens, s.frame, &s), out);
        return;
    }
    const LScreenInfo& primary = screens.front();
    // Grows from the primary at the pixel origin: 2880 x 1800 joined with 1920 x 1080 at x 2880, y
    // 0 gives 4800 x 1800.
    LScreenRect u = Scaled({0, 0, primary.frame.w, primary.frame.h}, primary.scale);
    for (size_t i = 1; i < screens.size(); ++i) {
        if (screens[i].mirrors)
            continue;
        LScreenRect r = LConvertScreenRectPointsToPixels(screens, screens[i].frame, &screens[i]);
        double left = std::min(u.x, r.x), top = std::min(u.y, r.y);
        double right = std::max(u.x + u.w, r.x + r.w), bottom = std::max(u.y + u.h, r.y + r.h);
        u = {left, top, right - left, bottom - top};
    }
    Store(u, out);
}

void LMonitorWorkArea(const LScreenList& screens, const LScreenInfo& screen, LRectangle& out) {
    out = {};
    if (screens.empty())
        return;
    // Passing the screen fixes the scale, whatever screen the work area's corner would select.
    Store(LConvertScreenRectPointsToPixels(screens, screen.visible, &screen), out);
}

LScreenList LCurrentScreens() {
    LScreenList screens;
    QScreen* primaryScreen = QGuiApplication::primaryScreen();
    if (!primaryScreen)
        return screens;
    const QRect pg = primaryScreen->geometry();
    // Qt's top-left logical pixels as points with a bottom-left origin at the primary.
    auto toPoints = [&pg](const QRect& g) {
        // With a primary 1080 high, a screen 1024 high directly below it gets y = 1080 - (1080 +
        // 1024) = -1024.
        return LScreenRect{double(g.x() - pg.x()),
                           double(pg.height() - (g.y() - pg.y() + g.height())), double(g.width()),
                           double(g.height())};
    };
    QList<QScreen*> all = QGuiApplication::screens();
    all.removeOne(primaryScreen);
    // The conversions take the first entry as the primary. Scale 1 makes Qt's logical pixels serve
    // as both points and pixels.
    all.prepend(primaryScreen);
    for (QScreen* screen : all)
        screens.push_back(
            {toPoints(screen->geometry()), toPoints(screen->availableGeometry()), 1, false});
    return screens;
}

void LMonitorInfo::GetMonitorRect(QWidget* view, LRectangle& out) {
    out = {};
    LScreenList screens = LCurrentScreens();
    if (screens.empty())
        return;
    QScreen* screen = view && view->window() ? view->window()->screen() : nullptr;
    QList<QScreen*> all = QGuiApplication::screens();
    size_t index = 0;
    if (screen && screen != QGuiApplication::primaryScreen()) {
        all.removeOne(QGuiApplication::primaryScreen());
        // Removing the primary and adding 1 matches the order of LCurrentScreens: for A, primary,
        // B in Qt's list, B has index 1 and becomes 2. A screen not found gives -1 + 1 = 0, the
        // primary.
        index = static_cast<size_t>(all.indexOf(screen)) + 1;
    }
    LMonitorWorkArea(screens, screens[std::min(index, screens.size() - 1)], out);
}

void LMonitorInfo::GetMonitorRect(int n, LRectangle& out) {
    // Gives whole frames, unlike the widget overload, which gives the work area.
    LMonitorRectByNumber(LCurrentScreens(), n, out);
}
