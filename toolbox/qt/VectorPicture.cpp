// Vector pictures through QPainter on Qt's SVG generator and PDF writer,
// with a raster copy of the picture for the marks that invert.
#include "../VectorPicture.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <unordered_map>

#include "../internal/AGLInternal.h"

namespace tb {

namespace {

QColor qColor(VectorColor c) { return QColor(c.r, c.g, c.b); }

VectorColor inverse(QRgb p) { return VectorColor{uint8_t(255 - qRed(p)), uint8_t(255 - qGreen(p)), uint8_t(255 - qBlue(p))}; }

uint32_t key(VectorColor c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }

VectorColor colorOf(uint32_t k) { return VectorColor{uint8_t(k >> 16), uint8_t(k >> 8), uint8_t(k)}; }

// The part of the segment (x0, y0)-(x1, y1) inside the rectangle, by
// Liang and Barsky's parameters; false when none of it is.
bool clipSegment(const QRectF& r, double& x0, double& y0, double& x1, double& y1) {
  double t0 = 0, t1 = 1;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - r.left(), r.right() - x0, y0 - r.top(), r.bottom() - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
  x1 = x0 + t1 * dx;
  y1 = y0 + t1 * dy;
  x0 = ax;
  y0 = ay;
  return true;
}

// The pixels OpenGL fills with a line `width` pixels wide from (x0, y0)
// to (x1, y1) (y down): along its major axis those from the first end's
// on, the last end's left out; across it those whose centres lie within
// half the width of the line, a centre on the edge going to the pixel
// left of it and below it.
void rasterLine(QImage& image, const QRect& clip, double x0, double y0, double x1, double y1, int width, QRgb color) {
  if (std::abs(x1 - x0) >= std::abs(y1 - y0)) {
    if (x0 == x1) return;
    for (int i = int(std::ceil(std::min(x0, x1))) - 1; i < int(std::ceil(std::max(x0, x1))) - 1; ++i) {
      const double y = y0 + (y1 - y0) * (i + 0.5 - x0) / (x1 - x0);
      const int first = int(std::floor(y)) - width / 2;
      for (int r = first; r < first + width; ++r)
        if (clip.contains(i, r)) image.setPixel(i, r, color);
    }
    return;
  }
  for (int r = int(std::floor(std::min(y0, y1))); r < int(std::floor(std::max(y0, y1))); ++r) {
    const double x = x0 + (x1 - x0) * (r + 0.5 - y0) / (y1 - y0);
    const int first = int(std::ceil(x)) - 1 - (width - 1) / 2;
    for (int i = first; i < first + width; ++i)
      if (clip.contains(i, r)) image.setPixel(i, r, color);
  }
}

QString unicodeOf(const std::string& macRoman, short fontID) {
  QString s;
  for (char c : macRoman) {
    const char32_t u = agl::glyphCharacter(fontID, static_cast<unsigned char>(c));
    if (u != 0) s += QString::fromUcs4(&u, 1);
  }
  return s;
}

}  // namespace

struct VectorPicture::State {
  VectorFormat format;
  int width, height;
  QBuffer buffer;
  std::optional<QSvgGenerator> svg;
  std::optional<QPdfWriter> pdf;
  QPainter out;
  // What the picture looks like so far, for the marks that invert.
  QImage shadow;
  QPainter raster;
  QRect clip;
  bool failed = false;
  PixelReader beneath;

  // The raster copy's rectangle made the lender's pixels, when there is one.
  void refresh(const QRect& r) {
    const QRect part = r & QRect(0, 0, width, height);
    std::vector<uint32_t> rgb;
    if (!beneath || part.isEmpty() || !beneath(part.left(), part.top(), part.width(), part.height(), rgb) ||
        rgb.size() != size_t(part.width()) * size_t(part.height()))
      return;
    for (int y = 0; y < part.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(shadow.scanLine(part.top() + y)) + part.left();
      for (int x = 0; x < part.width(); ++x) row[x] = 0xFF000000u | rgb[size_t(y) * size_t(part.width()) + size_t(x)];
    }
  }

  // Squares wait until a mark of another kind comes, so that the points of
  // many batches merge into few rectangles; a square drawn again takes its
  // latest colour.
  struct Square {
    int x, y, size;
    uint32_t color;
  };
  std::vector<Square> squares;
  std::unordered_map<uint64_t, size_t> squareAt;
  // Images one row high wait likewise, to go out as one image of rows.
  struct Rows {
    int left, width;
    std::map<int, std::vector<unsigned char>> rows;  // by top, RGBA
  };
  std::optional<Rows> rows;
  // Rectangles of one colour in a row of calls go out as one path.
  std::vector<QRect> rects;
  VectorColor rectColor;

  void flush() {
    flushRects();
    flushSquares();
    flushRows();
  }
  void flushRects() {
    std::vector<QRect> waiting;
    waiting.swap(rects);
    fill(waiting, rectColor);
  }
  void flushSquares();
  void flushRows();
  void fill(const std::vector<QRect>& rects, VectorColor c);
  // A text's glyphs inside the clipping rectangle as their pixels, each in
  // the colour or, without one, in the inverse of what lies beneath; with
  // `unless`, leaving out those on that colour beneath (which the text,
  // drawn as text in its inverse, covers).
  using Pixels = std::vector<std::pair<uint32_t, std::vector<QRect>>>;  // by colour
  Pixels glyphPixels(double x, double y, const QString& text, const QFont& font, const VectorColor* c,
                     std::optional<QRgb> unless = std::nullopt);
  void fill(const Pixels& pixels) {
    for (const auto& [color, rects] : pixels) fill(rects, colorOf(color));
  }
  QFont font(short fontID, int size, bool forRaster) const {
    QFont f = agl::glyphFont(fontID, short(size), normal);
    // The raster copy draws the glyphs as OpenGL's bitmaps; the file
    // leaves smoothing to whoever shows it.
    if (!forRaster) f.setStyleStrategy(QFont::PreferDefault);
    return f;
  }
};

VectorPicture::VectorPicture(VectorFormat format, int width, int height, int dotsPerInch, const std::string& title,
                             const std::string& description)
    : s_(std::make_unique<State>()) {
  State& s = *s_;
  s.format = format;
  s.width = std::max(width, 1);
  s.height = std::max(height, 1);
  s.clip = QRect(0, 0, s.width, s.height);
  s.buffer.open(QIODevice::WriteOnly);
  if (format == VectorFormat::svg) {
    s.svg.emplace();
    s.svg->setOutputDevice(&s.buffer);
    s.svg->setSize(QSize(s.width, s.height));
    s.svg->setViewBox(QRect(0, 0, s.width, s.height));
    s.svg->setResolution(dotsPerInch);
    s.svg->setTitle(QString::fromStdString(title));
    s.svg->setDescription(QString::fromStdString(description));
    s.failed = !s.out.begin(&*s.svg);
  } else {
    s.pdf.emplace(&s.buffer);
    s.pdf->setResolution(dotsPerInch);
    s.pdf->setPageSize(QPageSize(QSizeF(s.width * 72.0 / dotsPerInch, s.height * 72.0 / dotsPerInch),
                                 QPageSize::Point, QString(), QPageSize::ExactMatch));
    s.pdf->setPageMargins(QMarginsF(0, 0, 0, 0));
    s.pdf->setTitle(QString::fromStdString(title));
    s.pdf->setCreator("Vantor");
    // The description goes where a PDF keeps one, its XMP metadata.
    const QString xmp =
        "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
        "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' "
        "xmlns:xmp='http://ns.adobe.com/xap/1.0/'>"
        "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>" +
        QString::fromStdString(title).toHtmlEscaped() +
        "</rdf:li></rdf:Alt></dc:title><dc:description><rdf:Alt><rdf:li xml:lang='x-default'>" +
        QString::fromStdString(description).toHtmlEscaped() +
        "</rdf:li></rdf:Alt></dc:description><xmp:CreatorTool>Vantor</xmp:CreatorTool>"
        "</rdf:Description></rdf:RDF></x:xmpmeta>\n<?xpacket end='w'?>";
    s.pdf->setDocumentXmpMetadata(xmp.toUtf8());
    s.failed = !s.out.begin(&*s.pdf);
  }
  s.shadow = QImage(s.width, s.height, QImage::Format_RGB32);
  if (s.shadow.isNull()) {
    s.failed = true;
    return;
  }
  s.shadow.fill(Qt::white);
  s.raster.begin(&s.shadow);
  for (QPainter* p : {&s.out, &s.raster}) {
    if (!p->isActive()) continue;
    p->setRenderHint(QPainter::Antialiasing, false);
    // The PDF writer would store images as JPEG, changing the plane's pixels.
    p->setRenderHint(QPainter::LosslessImageRendering, true);
    p->setPen(Qt::NoPen);
  }
}

VectorPicture::~VectorPicture() {
  if (s_->out.isActive()) s_->out.end();
  if (s_->raster.isActive()) s_->raster.end();
}

void VectorPicture::setPixelsBeneath(PixelReader reader) { s_->beneath = std::move(reader); }

int VectorPicture::width() const { return s_->width; }
int VectorPicture::height() const { return s_->height; }

void VectorPicture::setClip(int left, int top, int right, int bottom) {
  s_->flush();
  s_->clip = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) & QRect(0, 0, s_->width, s_->height);
}

void VectorPicture::clearClip() {
  s_->flush();
  s_->clip = QRect(0, 0, s_->width, s_->height);
}

void VectorPicture::State::fill(const std::vector<QRect>& rects, VectorColor c) {
  if (rects.empty() || failed) return;
  // Many rectangles make one path, one element of the file; a path of a
  // few thousand, as Qt's SVG reader refuses paths of some ten thousand.
  constexpr size_t kRectsAPath = 2000;
  for (size_t first = 0; first < rects.size(); first += kRectsAPath) {
    QPainterPath path;
    // Overlapping rectangles join: the even-odd rule would cut holes.
    path.setFillRule(Qt::WindingFill);
    for (size_t i = first; i < std::min(rects.size(), first + kRectsAPath); ++i) path.addRect(rects[i]);
    out.fillPath(path, qColor(c));
  }
  for (const QRect& r : rects) raster.fillRect(r, qColor(c));
}

void VectorPicture::rect(int left, int top, int right, int bottom, VectorColor c) {
  State& s = *s_;
  s.flushSquares();
  s.flushRows();
  if (!s.rects.empty() && !(c == s.rectColor)) s.flushRects();
  const QRect r = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) & s.clip;
  if (right <= left || bottom <= top || r.isEmpty()) return;
  s.rectColor = c;
  s.rects.push_back(r);
}

void VectorPicture::squares(const int32_t* xy, size_t count, int size, VectorColor c, const VectorColor* colors) {
  State& s = *s_;
  s.flushRects();
  s.flushRows();
  for (size_t i = 0; i < count; ++i) {
    const int x = xy[2 * i], y = xy[2 * i + 1];
    if (x + size <= s.clip.left() || x > s.clip.right() || y + size <= s.clip.top() || y > s.clip.bottom()) continue;
    const uint32_t color = key(colors != nullptr ? colors[i] : c);
    const uint64_t at = uint64_t(uint32_t(x)) << 32 | uint32_t(y);
    const auto [place, fresh] = s.squareAt.try_emplace(at, s.squares.size());
    if (fresh) s.squares.push_back(State::Square{x, y, size, color});
    else s.squares[place->second].color = color;
  }
}

void VectorPicture::State::flushSquares() {
  if (squares.empty()) return;
  // Each colour's squares as rectangles of whole columns: squares one above
  // the other that touch or overlap make one rectangle.
  std::vector<uint32_t> order;
  std::unordered_map<uint32_t, std::vector<Square>> byColor;
  for (const Square& q : squares) {
    auto [place, fresh] = byColor.try_emplace(q.color);
    if (fresh) order.push_back(q.color);
    place->second.push_back(q);
  }
  for (uint32_t color : order) {
    std::vector<Square>& list = byColor[color];
    std::sort(list.begin(), list.end(),
              [](const Square& a, const Square& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    std::vector<QRect> runs;
    for (size_t i = 0; i < list.size();) {
      const int x = list[i].x, size = list[i].size, top = list[i].y;
      int bottom = top + size;
      size_t j = i + 1;
      while (j < list.size() && list[j].x == x && list[j].size == size && list[j].y <= bottom) {
        bottom = std::max(bottom, list[j].y + size);
        ++j;
      }
      const QRect r = QRect(x, top, size, bottom - top) & clip;
      if (!r.isEmpty()) runs.push_back(r);
      i = j;
    }
    // Equal runs side by side (a row of points) make one rectangle.
    std::sort(runs.begin(), runs.end(), [](const QRect& a, const QRect& b) {
      return a.top() != b.top() ? a.top() < b.top() : a.bottom() != b.bottom() ? a.bottom() < b.bottom() : a.left() < b.left();
    });
    std::vector<QRect> rects;
    for (const QRect& r : runs) {
      if (!rects.empty() && rects.back().top() == r.top() && rects.back().bottom() == r.bottom() &&
          r.left() <= rects.back().right() + 1)
        rects.back().setRight(std::max(rects.back().right(), r.right()));
      else
        rects.push_back(r);
    }
    fill(rects, colorOf(color));
  }
  squares.clear();
  squareAt.clear();
}

void VectorPicture::lines(const double* xy, size_t count, double width, VectorColor c, bool separate) {
  State& s = *s_;
  s.flush();
  if (count < 2 || s.failed) return;
  const QRectF box(s.clip);
  QPainterPath path;
  const size_t step = separate ? 2 : 1;
  bool joined = false;  // the path ends where the next piece begins
  for (size_t i = 0; i + 1 < count; i += step) {
    double x0 = xy[2 * i], y0 = xy[2 * i + 1], x1 = xy[2 * i + 2], y1 = xy[2 * i + 3];
    const bool whole = x0 >= box.left() && x0 <= box.right() && y0 >= box.top() && y0 <= box.bottom();
    if (!clipSegment(box, x0, y0, x1, y1)) {
      joined = false;
      continue;
    }
    if (!joined || !whole || separate) path.moveTo(x0, y0);
    path.lineTo(x1, y1);
    joined = !separate && x1 == xy[2 * i + 2] && y1 == xy[2 * i + 3];
  }
  if (path.isEmpty()) return;
  QPen pen(qColor(c), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  s.out.setPen(pen);
  s.out.setBrush(Qt::NoBrush);
  s.out.drawPath(path);
  s.out.setPen(Qt::NoPen);
  // The raster copy takes the pixels OpenGL fills, for what inverts later.
  const int pixels = std::max(1, int(std::lround(width)));
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    if (e.isLineTo()) {
      const QPainterPath::Element from = path.elementAt(i - 1);
      rasterLine(s.shadow, s.clip, from.x, from.y, e.x, e.y, pixels, qColor(c).rgb());
    }
  }
}

void VectorPicture::image(int left, int top, int width, int height, const unsigned char* rgba, size_t rowBytes) {
  State& s = *s_;
  s.flushRects();
  s.flushSquares();
  const QRect wanted(left, top, width, height);
  const QRect r = wanted & s.clip;
  if (r.isEmpty() || s.failed) return;
  const size_t offset = size_t(r.left() - left) * 4;
  if (r.height() == 1) {
    // A row of a plane or a key: it joins the rows waiting.
    if (s.rows && (s.rows->left != r.left() || s.rows->width != r.width())) s.flushRows();
    if (!s.rows) s.rows = State::Rows{r.left(), r.width(), {}};
    const unsigned char* from = rgba + size_t(r.top() - top) * rowBytes + offset;
    s.rows->rows[r.top()].assign(from, from + size_t(r.width()) * 4);
    return;
  }
  s.flushRows();
  QImage picture(r.width(), r.height(), QImage::Format_RGBA8888);
  for (int y = 0; y < r.height(); ++y)
    std::copy_n(rgba + size_t(r.top() - top + y) * rowBytes + offset, size_t(r.width()) * 4, picture.scanLine(y));
  s.out.drawImage(r.topLeft(), picture);
  s.raster.drawImage(r.topLeft(), picture);
}

void VectorPicture::State::flushRows() {
  if (!rows) return;
  Rows waiting = std::move(*rows);
  rows.reset();
  // Each run of adjacent rows is one image.
  for (auto it = waiting.rows.begin(); it != waiting.rows.end();) {
    auto end = std::next(it);
    while (end != waiting.rows.end() && end->first == std::prev(end)->first + 1) ++end;
    const int top = it->first;
    const int count = int(std::distance(it, end));
    QImage picture(waiting.width, count, QImage::Format_RGBA8888);
    for (int y = 0; it != end; ++it, ++y) std::copy(it->second.begin(), it->second.end(), picture.scanLine(y));
    out.drawImage(QPoint(waiting.left, top), picture);
    raster.drawImage(QPoint(waiting.left, top), picture);
  }
}

VectorPicture::State::Pixels VectorPicture::State::glyphPixels(double x, double y, const QString& text,
                                                               const QFont& font, const VectorColor* c,
                                                               std::optional<QRgb> unless) {
  const QRect box = QFontMetrics(font).boundingRect(text).translated(int(std::floor(x)), int(std::floor(y)));
  const QRect part = box.adjusted(-2, -2, 2, 2) & clip;
  if (part.isEmpty()) return {};
  QImage mask(part.size(), QImage::Format_ARGB32_Premultiplied);
  mask.fill(Qt::transparent);
  {
    QPainter p(&mask);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QPointF(x - part.left(), y - part.top()), text);
  }
  if (c == nullptr) refresh(part);
  std::vector<uint32_t> order;
  std::unordered_map<uint32_t, std::vector<QRect>> byColor;
  for (int row = 0; row < part.height(); ++row)
    for (int column = 0; column < part.width(); ++column) {
      if (qAlpha(mask.pixel(column, row)) < 128) continue;
      const QPoint at = part.topLeft() + QPoint(column, row);
      if (unless && shadow.pixel(at) == *unless) continue;
      const uint32_t color = key(c != nullptr ? *c : inverse(shadow.pixel(at)));
      auto [place, fresh] = byColor.try_emplace(color);
      if (fresh) order.push_back(color);
      place->second.push_back(QRect(at, QSize(1, 1)));
    }
  Pixels pixels;
  for (uint32_t color : order) pixels.emplace_back(color, std::move(byColor[color]));
  return pixels;
}

void VectorPicture::text(double x, double y, const std::string& macRoman, short fontID, int size, VectorColor c) {
  State& s = *s_;
  s.flush();
  const QString text = unicodeOf(macRoman, fontID);
  if (s.failed || text.isEmpty()) return;
  // Text the clipping rectangle cuts is drawn as the pixels left of it.
  const QFont rasterFont = s.font(fontID, size, true);
  const QRect box = QFontMetrics(rasterFont).boundingRect(text).translated(int(std::floor(x)), int(std::floor(y)));
  if (!s.clip.contains(box)) {
    s.fill(s.glyphPixels(x, y, text, rasterFont, &c));
    return;
  }
  s.out.setFont(s.font(fontID, size, false));
  s.raster.setFont(s.font(fontID, size, true));
  for (QPainter* p : {&s.out, &s.raster}) {
    p->setPen(qColor(c));
    p->drawText(QPointF(x, y), text);
    p->setPen(Qt::NoPen);
  }
}

void VectorPicture::invertRect(int left, int top, int right, int bottom) {
  State& s = *s_;
  s.flush();
  const QRect r = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) & s.clip;
  if (right <= left || bottom <= top || r.isEmpty() || s.failed) return;
  s.refresh(r);
  // Runs of one colour along the rectangle's rows, or its columns when it
  // is tall (an axis), gathered by their inverse colour.
  std::vector<uint32_t> order;
  std::unordered_map<uint32_t, std::vector<QRect>> byColor;
  const bool tall = r.height() > r.width();
  const int lines = tall ? r.width() : r.height(), length = tall ? r.height() : r.width();
  for (int line = 0; line < lines; ++line) {
    auto at = [&](int i) {
      return tall ? s.shadow.pixel(r.left() + line, r.top() + i) : s.shadow.pixel(r.left() + i, r.top() + line);
    };
    for (int i = 0; i < length;) {
      const QRgb p = at(i);
      int end = i + 1;
      while (end < length && at(end) == p) ++end;
      const uint32_t color = key(inverse(p));
      auto [place, fresh] = byColor.try_emplace(color);
      if (fresh) order.push_back(color);
      place->second.push_back(tall ? QRect(r.left() + line, r.top() + i, 1, end - i)
                                   : QRect(r.left() + i, r.top() + line, end - i, 1));
      i = end;
    }
  }
  for (uint32_t color : order) s.fill(byColor[color], colorOf(color));
}

void VectorPicture::invertText(double x, double y, const std::string& macRoman, short fontID, int size) {
  State& s = *s_;
  s.flush();
  const QString shown = unicodeOf(macRoman, fontID);
  if (s.failed || shown.isEmpty()) return;
  const QFont rasterFont = s.font(fontID, size, true);
  QRect box = QFontMetrics(rasterFont).boundingRect(shown).translated(int(std::floor(x)), int(std::floor(y)));
  if (!s.clip.contains(box)) {
    s.fill(s.glyphPixels(x, y, shown, rasterFont, nullptr));
    return;
  }
  // The colour most of the text's box lies on.
  box &= s.clip;
  s.refresh(box);
  std::unordered_map<QRgb, int> counts;
  QRgb most = s.shadow.pixel(std::clamp(int(x), 0, s.width - 1), std::clamp(int(y), 0, s.height - 1));
  int mostCount = 0;
  for (int row = box.top(); row <= box.bottom(); ++row)
    for (int column = box.left(); column <= box.right(); ++column) {
      const QRgb p = s.shadow.pixel(column, row);
      if (++counts[p] > mostCount) {
        mostCount = counts[p];
        most = p;
      }
    }
  // The glyphs' pixels on other colours take their own inverses, over
  // the text.
  const State::Pixels others = s.glyphPixels(x, y, shown, rasterFont, nullptr, most);
  text(x, y, macRoman, fontID, size, inverse(most));
  s.fill(others);
}

bool VectorPicture::finish(std::vector<char>& bytes, std::string& error) {
  State& s = *s_;
  s.flush();
  if (s.raster.isActive()) s.raster.end();
  if (s.failed || !s.out.isActive() || !s.out.end()) {
    error = s.shadow.isNull() ? "no memory for the picture" : "the picture could not be written";
    return false;
  }
  s.buffer.close();
  const QByteArray& data = s.buffer.data();
  bytes.assign(data.constData(), data.constData() + data.size());
  return true;
}

}  // namespace tb
