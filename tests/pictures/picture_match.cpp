// picture_match REFERENCE.png OTHER [--marks FILE.png]: holds OTHER (a
// PNG, or an SVG rasterised by Qt's SVG renderer at REFERENCE's size,
// without smoothing) to the reference within a pixel (picture_match.h).
// Prints how many pixels differ and where the first is, and with --marks
// writes them in red over the reference; exit status 0 when none does, 1
// when some do, 2 when a picture cannot be read.
#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

#include "picture_match.h"

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 5 && QString(argv[3]) == "--marks")) {
    std::fprintf(stderr, "usage: picture_match REFERENCE.png OTHER.png|OTHER.svg [--marks FILE.png]\n");
    return 2;
  }
  // Nothing is shown: no display is needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QImage reference(argv[1]);
  if (reference.isNull()) {
    std::fprintf(stderr, "picture_match: cannot read %s\n", argv[1]);
    return 2;
  }
  QImage other;
  const QString name = argv[2];
  if (name.endsWith(".svg", Qt::CaseInsensitive)) {
    QSvgRenderer svg(name);
    if (!svg.isValid()) {
      std::fprintf(stderr, "picture_match: %s is no SVG that Qt reads\n", argv[2]);
      return 2;
    }
    other = QImage(reference.size(), QImage::Format_RGB32);
    other.fill(Qt::white);
    QPainter painter(&other);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    svg.render(&painter);
  } else {
    other = QImage(name);
  }
  if (other.isNull()) {
    std::fprintf(stderr, "picture_match: cannot read %s\n", argv[2]);
    return 2;
  }
  QImage marks;
  const PictureMatch m = matchWithinAPixel(reference, other, 24, argc == 5 ? &marks : nullptr);
  if (argc == 5) {
    marks.save(argv[4]);
    // Beside the marks, what was compared.
    other.save(QString(argv[4]).replace(".png", "-other.png"));
  }
  if (!m.sameSize) {
    std::printf("%s is %dx%d, %s %dx%d\n", argv[1], reference.width(), reference.height(), argv[2], other.width(),
                other.height());
    return 1;
  }
  if (m.differing == 0) return 0;
  std::printf("%lld pixels differ by more than a pixel's distance; the first at (%d, %d) of %s\n", m.differing,
              m.firstX, m.firstY, m.firstIn == "the first" ? argv[1] : argv[2]);
  return 1;
}
