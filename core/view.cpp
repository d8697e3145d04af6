#include "view.h"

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

namespace {

// One axis of zooming out: the view scaled about the rectangle's centre.
std::pair<double, double> zoomOutAxis(double low, double high, double from, double to) {
  const double origin = (from + to) * 0.5;
  const double scale = (high - low) / (to - from);
  return {(low - origin) * scale + origin, (high - origin) * scale + origin};
}

}  // namespace

ZoomOutcome zoomBounds(int type, vect v, vect w, ViewBounds& view) {
  if (w.x < v.x) std::swap(v.x, w.x);
  if (w.y < v.y) std::swap(v.y, w.y);
  // Written so that not-a-number counts as no extent.
  if (!(v.x < w.x) || !(v.y < w.y)) return ZoomOutcome::noExtent;
  ViewBounds next;
  if (type == 1) {
    next = ViewBounds{v.x, w.x, v.y, w.y};
  } else {
    std::tie(next.xmn, next.xmx) = zoomOutAxis(view.xmn, view.xmx, v.x, w.x);
    std::tie(next.ymn, next.ymx) = zoomOutAxis(view.ymn, view.ymx, v.y, w.y);
  }
  if (!viewIsShowable(next.xmn, next.xmx, next.ymn, next.ymx)) return ZoomOutcome::outOfRange;
  view = next;
  return ZoomOutcome::applied;
}

ZoomOutcome wheelBounds(vect at, int notches, ViewBounds& view) {
  if (notches == 0) return ZoomOutcome::noExtent;
  const double scale = notches > 0 ? 1 / kWheelFactor : kWheelFactor;
  auto axis = [&](double low, double high, double c) {
    return std::pair<double, double>{c + (low - c) * scale, c + (high - c) * scale};
  };
  ViewBounds next;
  std::tie(next.xmn, next.xmx) = axis(view.xmn, view.xmx, at.x);
  std::tie(next.ymn, next.ymx) = axis(view.ymn, view.ymx, at.y);
  // Near the smallest views the doubles run out and a bound stays put.
  if (!viewIsShowable(next.xmn, next.xmx, next.ymn, next.ymx) ||
      (next.xmn == view.xmn && next.xmx == view.xmx) || (next.ymn == view.ymn && next.ymx == view.ymx)) {
    return ZoomOutcome::outOfRange;
  }
  view = next;
  return ZoomOutcome::applied;
}

}  // namespace core
