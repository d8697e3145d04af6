#include "view.h"

#include <cmath>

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

}  // namespace core
