// What the menus and keys do to the front plot's map around its state
// operations (Sources/maps.cpp): the parameter and iteration dialogs, the
// colour picker, the window's title and redraw after a change, and
// Command-period while the orbit is recomputed or a Lyapunov average runs.
#include <cstdio>

#include "../common/setValues.h"
#include "../maps.h"
#include "color.h"
#include "events.h"
#include "sweep.h"
#include "text.h"
#include "windows.h"

bool lyapunovUserCancel() { return userCancel(); }

void Map::advanceOrbit() {
  forgetUserCancel();  // a press seen by an earlier computation is not this one's
  clearUpperVectorState();
  CancelPace pace(n);  // nothing is shown while the orbit is recomputed
  SInt32 done = 0;
  xt = core::orbitPoint(mapStateOf(*this), pace, done);
  if (done < t) {
    // What was done stays, and xt is f applied t times to x0 again.
    t = done;
    printToText("Iterations stopped: t = %ld", long(done));
    carryUserCancelToRedraw();  // one press stops the whole command
  }
}

void Map::setTime() {
  SInt32 time = t;
  Str255 desc;
  CopyCStringToPascal("Number of iterations", desc);
  if (GetParams(desc, "t =%ld", &time) == 1) setTime(time);
}

void Map::setParameter(double p1, int num) {
  mu = p1;
  if (num <= 0) num = 1;
  n = num;
  setInitial(x0);
  // The keyboard and the menus act on the front plot's map, so the front plot
  // is this map's window whenever there is one.
  if (PlotData* front = GetPlotData()) {
    front->setTitle();
    requestUpdate(front->window());
  }
}

void Map::setParameter() {
  double p1 = mu;
  short num = static_cast<short>(n);  // the dialog edits n as 16 bits
  Str255 desc;
  CopyCStringToPascal("Input \xB5 and n", desc);
  if (GetParams(desc, "\xB5 =%lf n =%d", &p1, &num) == 1) setParameter(p1, num);
}

bool Map::askWithOmega(double& p1, double& p2, short& num) {
  Str255 desc;
  CopyCStringToPascal("Input \xB5, omega and n", desc);
  return GetParams(desc, "\xB5=%lf om=%lf n=%d", &p1, &p2, &num) == 1;
}

void Map::chooseColor() { ChooseAColor(plotColor); }
