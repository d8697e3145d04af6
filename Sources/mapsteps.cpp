// The families' single steps at a given parameter and the size of their
// slopes there (Sources/mapsteps.h): the expressions of their f, so that a
// sweep through these follows the same orbit bit for bit.
#include "mapsteps.h"

#include "../maps.h"

using namespace mapsteps;

double Map::step(double x, double) const { return x; }
double Map::slope(double, double) const { return 1; }

double logistic::step(double x, double m) const { return logisticStep(x, m); }
double logistic::slope(double x, double m) const { return logisticSlope(x, m); }

double cosine::step(double x, double m) const { return cosineStep(x, m); }
double cosine::slope(double x, double m) const { return cosineSlope(x, m); }

double tangent::step(double x, double m) const { return tangentStep(x, m); }
double tangent::slope(double x, double m) const { return tangentSlope(x, m); }

double cubic::step(double x, double m) const { return cubicStep(x, m); }
double cubic::slope(double x, double m) const { return cubicSlope(x, m); }

double exponential::step(double x, double m) const { return exponentialStep(x, m); }
double exponential::slope(double x, double m) const { return exponentialSlope(x, m); }

double tent::step(double x, double m) const { return tentStep(x, m); }
double tent::slope(double x, double m) const { return tentSlope(x, m); }

double circle::step(double x, double m) const { return circleStep(x, omega, m); }
double circle::slope(double x, double m) const { return circleSlope(x, m); }
