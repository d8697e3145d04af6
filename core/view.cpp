#include "view.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace core {

bool boundsAreValid(double xmn, double xmx, double ymn, double ymx) {
  // Written so that not-a-number fails; infinite extents would give zero scales.
  return xmn < xmx && ymn < ymx && std::isfinite(xmx - xmn) && std::isfinite(ymx - ymn);
}

bool viewIsShowable(double xmn, double xmx, double ymn, double ymx) {
  if (!boundsAreValid(xmn, xmx, ymn, ymx) || !std::isfinite(xmn) || !std::isfinite(ymn)) return false;
  // A subnormal extent passes the order test but gives infinite pixels per unit.
  const double dh = kLargestPictureSide / (xmx - xmn);
  const double dv = kLargestPictureSide / (ymx - ymn);
  return std::isfinite(dh) && std::isfinite(dv);
}

bool viewIsDeep(DD xmn, DD xmx) {
  if (xmn.lo != 0 || xmx.lo != 0) return true;
  return xmx.hi - xmn.hi < kDeepExtent * std::max(std::fabs(xmn.hi), std::fabs(xmx.hi));
}

bool viewIsShowable(DD xmn, DD xmx, double ymn, double ymx) {
  if (xmn.lo == 0 && xmx.lo == 0 && viewIsShowable(xmn.hi, xmx.hi, ymn, ymx)) return true;
  // The vertical axis by the rule for doubles, with a view of it alone.
  if (!viewIsShowable(0.0, 1.0, ymn, ymx)) return false;
  for (const DD b : {xmn, xmx}) {
    // Finite, and the pair as its text writes it: hi the double nearest the sum.
    if (!std::isfinite(b.hi) || !std::isfinite(b.lo) || b.hi + b.lo != b.hi) return false;
  }
  if (!(xmn < xmx)) return false;
  const DD extent = xmx - xmn;
  return std::isfinite(extent.hi) && extent.hi >= kDeepestExtent * std::max(std::fabs(xmn.hi), std::fabs(xmx.hi)) &&
         std::isfinite(kLargestPictureSide / extent.hi);
}

namespace {

DD xOf(const vect& p) { return DD(p.x, p.xLo); }

void setX(ViewBounds& b, DD low, DD high) {
  b.xmn = low.hi;
  b.xmnLo = low.lo;
  b.xmx = high.hi;
  b.xmxLo = high.lo;
}

bool hasLowParts(const ViewBounds& b) { return b.xmnLo != 0 || b.xmxLo != 0; }

bool showable(const ViewBounds& b, bool deep) {
  if (!deep) return viewIsShowable(b.xmn, b.xmx, b.ymn, b.ymx);
  return viewIsShowable(DD(b.xmn, b.xmnLo), DD(b.xmx, b.xmxLo), b.ymn, b.ymx);
}

// One axis of zooming out: the view scaled about the rectangle's centre.
std::pair<double, double> zoomOutAxis(double low, double high, double from, double to) {
  const double origin = (from + to) * 0.5;
  const double scale = (high - low) / (to - from);
  return {(low - origin) * scale + origin, (high - origin) * scale + origin};
}

}  // namespace

ZoomOutcome zoomBounds(int type, vect v, vect w, ViewBounds& view, bool deep) {
  if (!deep) v.xLo = w.xLo = 0;
  if (xOf(w) < xOf(v)) {
    std::swap(v.x, w.x);
    std::swap(v.xLo, w.xLo);
  }
  if (w.y < v.y) std::swap(v.y, w.y);
  // Written so that not-a-number counts as no extent.
  if (!(xOf(v) < xOf(w)) || !(v.y < w.y)) return ZoomOutcome::noExtent;
  ViewBounds next;
  if (type == 1) {
    next = ViewBounds{v.x, w.x, v.y, w.y, v.xLo, w.xLo};
  } else {
    std::tie(next.xmn, next.xmx) = zoomOutAxis(view.xmn, view.xmx, v.x, w.x);
    std::tie(next.ymn, next.ymx) = zoomOutAxis(view.ymn, view.ymx, v.y, w.y);
  }
  deep = deep && (v.xLo != 0 || w.xLo != 0 || hasLowParts(view) || hasLowParts(next) ||
                  viewIsDeep(view.xmn, view.xmx) || viewIsDeep(next.xmn, next.xmx));
  if (deep && type != 1) {
    const DD low(view.xmn, view.xmnLo), high(view.xmx, view.xmxLo), from = xOf(v), to = xOf(w);
    const DD origin = (from + to) * 0.5;
    const DD scale = (high - low) / (to - from);
    setX(next, (low - origin) * scale + origin, (high - origin) * scale + origin);
  }
  if (!showable(next, deep)) return ZoomOutcome::outOfRange;
  view = next;
  return ZoomOutcome::applied;
}

ZoomOutcome wheelBounds(vect at, int notches, ViewBounds& view, bool deep) {
  if (notches == 0) return ZoomOutcome::noExtent;
  const double scale = notches > 0 ? 1 / kWheelFactor : kWheelFactor;
  auto axis = [&](double low, double high, double c) {
    return std::pair<double, double>{c + (low - c) * scale, c + (high - c) * scale};
  };
  ViewBounds next;
  std::tie(next.xmn, next.xmx) = axis(view.xmn, view.xmx, at.x);
  std::tie(next.ymn, next.ymx) = axis(view.ymn, view.ymx, at.y);
  deep = deep && (at.xLo != 0 || hasLowParts(view) || viewIsDeep(view.xmn, view.xmx) ||
                  viewIsDeep(next.xmn, next.xmx));
  if (deep) {
    const DD c = xOf(at);
    const DD factor = notches > 0 ? DD(1) / kWheelFactor : DD(kWheelFactor);
    setX(next, c + (DD(view.xmn, view.xmnLo) - c) * factor, c + (DD(view.xmx, view.xmxLo) - c) * factor);
  }
  // Near the smallest views the numbers run out and a bound stays put.
  const bool xStays = next.xmn == view.xmn && next.xmx == view.xmx &&
                      (!deep || (next.xmnLo == view.xmnLo && next.xmxLo == view.xmxLo));
  if (!showable(next, deep) || xStays || (next.ymn == view.ymn && next.ymx == view.ymx)) {
    return ZoomOutcome::outOfRange;
  }
  view = next;
  return ZoomOutcome::applied;
}

}  // namespace core
