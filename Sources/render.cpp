// Hidden plot windows in given settings, drawn in bands, and their pictures.
#include "render.h"

#include "core/pngtext.h"

#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "aglFonts.h"
#include "events.h"
#include "plotink.h"
#include "renderargs.h"
#include "sweep.h"
#include "text.h"
#include "windows.h"

namespace {

// A band's framebuffer stays within this many bytes, so that a 16384 x 16384
// picture does not need a second gigabyte for OpenGL.
constexpr long long kBandBytes = 256LL << 20;

}  // namespace

std::unique_ptr<core::Pace> QuietCanvas::pace(int32_t stepsPerCall, std::function<void()>, std::function<double()>) {
  return std::make_unique<SweepPace>(stepsPerCall);
}

bool QuietCanvas::stopRequested() { return userCancel(); }

namespace {

// The largest picture and framebuffer this OpenGL draws; false with the
// reason when width x height is beyond them.
bool fitsOpenGL(int width, int height, GLint& maxRenderbuffer, std::string& error) {
  GLint maxViewport[2] = {0, 0};
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRenderbuffer);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
  if (width > maxRenderbuffer || width > maxViewport[0] || height > maxViewport[1]) {
    error = "OpenGL here draws at most " + std::to_string(std::min<int>(maxRenderbuffer, maxViewport[0])) + "x" +
            std::to_string(maxViewport[1]) + " pixels";
    return false;
  }
  return true;
}

// An OpenGL context of its own, without a window, and its label fonts.
class PictureContext {
 public:
  PictureContext() {
    const GLint attrib[] = {AGL_RGBA, AGL_NONE, AGL_NONE};
    AGLPixelFormat fmt = aglChoosePixelFormat(nullptr, 0, attrib);
    if (fmt == nullptr) return;
    ctx_ = aglCreateContext(fmt, nullptr);
    aglDestroyPixelFormat(fmt);
  }
  ~PictureContext() {
    if (ctx_ == nullptr) return;
    aglSetCurrentContext(ctx_);
    if (fonts_) deleteFonts();
    aglDestroyContext(ctx_);
  }
  PictureContext(const PictureContext&) = delete;
  PictureContext& operator=(const PictureContext&) = delete;
  AGLContext get() const { return ctx_; }
  // Makes it current, with its fonts `scale` times the usual size; the
  // fonts are made once.
  void use(double scale) {
    aglSetCurrentContext(ctx_);
    if (!fonts_) {
      createFonts(scale);
      fontBase_[0] = gFont[0];
      fontBase_[1] = gFont[1];
      fonts_ = true;
    }
    gFont[0] = fontBase_[0];
    gFont[1] = fontBase_[1];
  }

 private:
  AGLContext ctx_ = nullptr;
  bool fonts_ = false;
  GLuint fontBase_[2] = {0, 0};
};

// The window-pixel projection of a width x height picture, one pixel a
// unit, y down, with the viewport moved `bottomUp` pixels down (a band's
// place), as a plot window of that size at a backing scale of 1 has it;
// lines and points `lines` pixels wide.
void fitToPicture(int width, int height, int bottomUp, double lines) {
  glViewport(0, -bottomUp, width, height);
  glLoadIdentity();
  gluOrtho2D(0, width, height, 0);
  glLineWidth(GLfloat(lines));
  glPointSize(GLfloat(lines));
}

}  // namespace

bool renderPicture(const core::PlotDescription& d, int width, int height, int firstRow, int rowCount,
                   PlotCanvas& canvas, std::vector<char>& png, std::string& error,
                   const std::function<void(int)>& progress, const PictureStyle& style) {
  PictureContext context;
  if (context.get() == nullptr) {
    error = "OpenGL could not be set up";
    return false;
  }
  context.use(style.lines);
  GLint maxRenderbuffer = 0;
  if (!fitsOpenGL(width, height, maxRenderbuffer, error)) return false;
  std::vector<unsigned char> rgba;
  try {
    rgba.resize(size_t(width) * 4 * size_t(rowCount));
  } catch (const std::bad_alloc&) {
    error = "no memory for the picture";
    return false;
  }
  const core::PixelGrid grid = core::pixelGridOf(d, width, height);
  const int bandRows = int(std::clamp<long long>(kBandBytes / (4LL * width), 1, maxRenderbuffer));
  AGLContext ctx = context.get();
  if (firstRow == 0 && rowCount == height && rowCount <= bandRows) {
    // The whole picture at once, as a window's update draws it.
    if (!aglSetOffScreen(ctx, width, height, width * 4, rgba.data())) {
      error = "OpenGL has no memory for a picture of " + std::to_string(width) + "x" + std::to_string(height);
      return false;
    }
    context.use(style.lines);
    fitToPicture(width, height, 0, style.lines);
    drawPlot(d, grid, Rect{0, 0, short(height), short(width)}, canvas, style.lines);
    glFlush();
    aglSwapBuffers(ctx);
    if (progress) progress(rowCount);
  } else {
    for (int done = 0; done < rowCount;) {
      const int rows = std::min(bandRows, rowCount - done);
      const int top = firstRow + done;
      const int bottomUp = height - top - rows;  // the band's lowest row, counted from the bottom
      const GLint rect[4] = {0, bottomUp, width, rows};
      if (!aglSetInteger(ctx, AGL_BUFFER_RECT, rect) || !aglEnable(ctx, AGL_BUFFER_RECT) ||
          !aglSetOffScreen(ctx, width, height, width * 4, rgba.data() + size_t(done) * width * 4)) {
        error = "OpenGL has no memory for a band of " + std::to_string(rows) + " rows";
        return false;
      }
      context.use(style.lines);
      // The picture's viewport, moved so that the band's rows fall in the
      // framebuffer: every vertex keeps the place it has in the whole.
      fitToPicture(width, height, bottomUp, style.lines);
      // The band's rows: plots computed row by row compute only these.
      drawPlot(d, grid, Rect{short(top), 0, short(top + rows), short(width)}, canvas, style.lines);
      glFlush();
      aglSwapBuffers(ctx);
      done += rows;
      if (progress) progress(done);
    }
  }
  png = EncodePNG(rgba.data(), width, rowCount, width * 4, style.dotsPerInch);
  if (png.empty()) {
    error = "no memory for the picture";
    return false;
  }
  // The picture tells how it was made (vantor render --from).
  core::addPngText(png, core::kPlotTextKey, core::toText(d));
  return true;
}

bool pictureFormatOf(const std::string& path, PictureFormat& format) {
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  format = PictureFormat::png;
  // A leading dot names a hidden file, not an ending.
  if (dot == std::string::npos || dot == 0) return true;
  std::string ending = name.substr(dot + 1);
  for (char& c : ending) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (ending == "png") return true;
  if (ending == "svg") format = PictureFormat::svg;
  else if (ending == "pdf") format = PictureFormat::pdf;
  else return false;
  return true;
}

bool renderVectorPicture(const core::PlotDescription& d, int width, int height, tb::VectorFormat format,
                         PlotCanvas& canvas, std::vector<char>& bytes, std::string& error, const PictureStyle& style) {
  tb::VectorPicture picture(format, width, height, style.dotsPerInch, "Vantor plot", core::toText(d));
  const core::PixelGrid grid = core::pixelGridOf(d, width, height);
  // OpenGL draws the same picture alongside, in one framebuffer when it
  // fits one: the marks that invert take the pixels beneath from it. A
  // larger picture goes without, its recorder's own raster copy standing
  // in.
  PictureContext context;
  std::vector<unsigned char> rgba;
  bool alongside = false;
  GLint maxRenderbuffer = 0;
  std::string tooLarge;
  if (context.get() != nullptr) {
    context.use(style.lines);
    if (fitsOpenGL(width, height, maxRenderbuffer, tooLarge) && 4LL * width * height <= kBandBytes) {
      rgba.resize(size_t(width) * size_t(height) * 4);
      alongside = aglSetOffScreen(context.get(), width, height, width * 4, rgba.data());
    }
  }
  if (alongside) {
    context.use(style.lines);
    fitToPicture(width, height, 0, style.lines);
    picture.setPixelsBeneath([height](int left, int top, int w, int h, std::vector<uint32_t>& rgb) {
      std::vector<unsigned char> pixels(size_t(w) * size_t(h) * 4);
      glPixelStorei(GL_PACK_ALIGNMENT, 4);
      glReadPixels(left, height - top - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
      rgb.resize(size_t(w) * size_t(h));
      // OpenGL's rows go up.
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const unsigned char* p = &pixels[(size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4];
          rgb[size_t(y) * size_t(w) + size_t(x)] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        }
      return true;
    });
  }
  {
    InkRecording ink(picture, style.lines, alongside);
    drawPlot(d, grid, Rect{0, 0, short(height), short(width)}, canvas, style.lines);
  }
  return picture.finish(bytes, error);
}

namespace {

// Draws quietly, counting a plane's rows as they come and handing them on
// to the CSV when it is written from the same computation.
class RowsCanvas : public QuietCanvas {
 public:
  core::PlaneRowsWriter* writer = nullptr;
  std::function<void(int)> rowsDrawn;
  void planeRowsDrawn(std::vector<core::PlaneRow>& done) override {
    rows_ += int(done.size());
    if (rowsDrawn) rowsDrawn(rows_);
    if (writer == nullptr) return;
    for (core::PlaneRow& r : done) writer->add(std::move(r));
  }

 private:
  int rows_ = 0;
};

}  // namespace

bool renderPictureAndData(const core::PlotDescription& d, int width, int height, int part, int parts,
                          std::vector<char>* png, std::FILE* data, DataOutcome& dataOutcome, std::string& error,
                          const std::function<void(int)>& progress, const PictureStyle& style) {
  dataOutcome = DataOutcome::written;
  int firstRow = 0, rowCount = 0;
  tileRows(height, part, parts, firstRow, rowCount);
  const core::PixelGrid grid = core::pixelGridOf(d, width, height);
  // A plane's CSV rows come from the picture's computation when the
  // picture's rows hold them all.
  std::optional<core::PlaneRowsWriter> writer;
  core::PlanePoint point;
  std::string pointError;
  if (png != nullptr && data != nullptr && d.plotType == core::PlotType::plane &&
      core::planePointOf(d, point, pointError)) {
    const long long total = core::dataRowCount(d, grid);
    writer.emplace(point, grid, data, total * (part - 1) / parts, total * part / parts);
    if (writer->firstRow() < firstRow || writer->endRow() > firstRow + rowCount) writer.reset();
  }
  const bool dataApart = data != nullptr && !writer;
  // Drawing takes most of the work; encoding and numbers computed apart the rest.
  const int drawShare = dataApart ? 80 : 95;
  auto tell = [&](int percent) {
    if (progress) progress(percent);
  };
  if (png != nullptr) {
    if (writer && part == 1 && std::fprintf(data, "%s\n", core::dataHeader(d)) < 0) dataOutcome = DataOutcome::failed;
    RowsCanvas canvas;
    if (writer && dataOutcome == DataOutcome::written) canvas.writer = &*writer;
    canvas.rowsDrawn = [&](int rows) { tell(int((long long)rows * drawShare / std::max(rowCount, 1))); };
    if (!renderPicture(d, width, height, firstRow, rowCount, canvas, *png, error,
                       [&](int done) { tell(int((long long)done * drawShare / std::max(rowCount, 1))); }, style))
      return false;
    if (writer && dataOutcome == DataOutcome::written)
      dataOutcome = writer->failed()     ? DataOutcome::failed
                    : writer->complete() ? DataOutcome::written
                                         : DataOutcome::stopped;
    tell(dataApart ? 90 : 100);
  }
  if (dataApart) {
    dataOutcome = writeDescriptionData(d, grid, data, part, parts);
    tell(100);
  }
  return true;
}

core::PlotDescription describeSettings(const PlotSettings& s) {
  const bool typed = s.family == kFormulaFamily && s.formula.has_value();
  const core::PlaneKind kind =
      s.planeKind == PlaneKind::tongues ? core::PlaneKind::tongues : core::PlaneKind::lyapunov;
  core::PlotDescription d = core::defaultDescription(typed ? kFormulaFamily : s.family == kFormulaFamily ? 1 : s.family,
                                                     plotTypeOf(s.type), typed ? s.formula : std::nullopt, kind);
  applySettingValues(s, d);
  return d;
}

void applySettingValues(const PlotSettings& s, core::PlotDescription& d) {
  if (s.pattern) d.plane.pattern = *s.pattern;
  if (s.transient) d.plane.transient = *s.transient;
  if (s.averaged) d.plane.averaged = *s.averaged;
  if (s.denominators) d.plane.denominators = *s.denominators;
  if (s.omega && core::familyHasOmega(d.family)) d.omega = *s.omega;
  if (s.mu) d.mu = *s.mu;
  if (d.formula) d.formula->mu = d.mu;
  if (s.n) d.n = std::max<SInt32>(*s.n, 1);
  if (s.t) d.t = std::max<SInt32>(*s.t, 0);
  if (s.x0) d.x0 = *s.x0;
  if (s.bounds) {
    d.xmn = (*s.bounds)[0];
    d.xmx = (*s.bounds)[1];
    d.xmnLo = s.boundsLow[0];
    d.xmxLo = s.boundsLow[1];
    d.ymn = (*s.bounds)[2];
    d.ymx = (*s.bounds)[3];
  }
  if (s.axes) d.axes = *s.axes;
  if (s.square) d.square = *s.square;
  if (s.critical) d.critical = *s.critical;
  if (s.shade) d.shade = *s.shade;
  if (s.fit) d.fit = *s.fit;
  if (s.scale) d.scale = *s.scale;
  if (s.color) d.color = *s.color;
  if (s.background) d.background = *s.background;
}

PlotSettings plotSettingsOf(PlotData& plot) {
  const core::PlotDescription d = describePlot(plot);
  PlotSettings s;
  s.family = d.family;
  s.formula = d.formula;
  s.type = plotEnumOf(d.plotType);
  s.mu = d.mu;
  s.n = d.n;
  s.t = d.t;
  s.x0 = d.x0;
  if (core::familyHasOmega(d.family)) s.omega = d.omega;
  s.bounds = std::array<double, 4>{d.xmn, d.xmx, d.ymn, d.ymx};
  s.boundsLow = {d.xmnLo, d.xmxLo};
  s.axes = d.axes;
  s.square = d.square;
  s.critical = d.critical;
  s.shade = d.shade;
  s.fit = d.fit;
  s.scale = d.scale;
  s.color = d.color;
  s.background = d.background;
  s.pattern = d.plane.pattern;
  s.transient = d.plane.transient;
  s.averaged = d.plane.averaged;
  s.planeKind = d.plane.kind == core::PlaneKind::tongues ? PlaneKind::tongues : PlaneKind::lyapunov;
  s.denominators = d.plane.denominators;
  return s;
}

PlotData* openHiddenPlot(const core::PlotDescription& description, int width, int height) {
  // Setting the view logs the bounds: a hidden plot keeps the log as it was.
  struct QuietLog {
    WindowPtr saved = output;
    QuietLog() { output = nullptr; }
    ~QuietLog() { output = saved; }
  } quiet;
  const Rect content{0, 0, short(height), short(width)};
  WindowPtr window = createPlot(content);
  PlotData* plot = GetPlotData(window);
  if (plot == nullptr) return nullptr;
  // A picture has one pixel a window coordinate, whatever the screen.
  SetWindowBackingScale(window, 1);
  applyDescription(*plot, description);
  return plot;
}

PlotData* openHiddenPlot(const PlotSettings& settings, int width, int height) {
  return openHiddenPlot(describeSettings(settings), width, height);
}

void closeHiddenPlot(PlotData* plot) {
  if (plot != nullptr) disposePlot(plot->window());
}

bool drawRows(PlotData& plot, int firstRow, int rowCount, std::string& error,
              const std::function<void(int)>& progress) {
  Rect bounds;
  GetLocalWindowBounds(plot.window(), bounds);
  const int width = bounds.right - bounds.left;
  const int height = bounds.bottom - bounds.top;
  plot.setDrawable();
  GLint maxRenderbuffer = 0;
  if (!fitsOpenGL(width, height, maxRenderbuffer, error)) return false;
  const int bandRows = int(std::clamp<long long>(kBandBytes / (4LL * width), 1, maxRenderbuffer));
  plot.applyBackground();
  if (firstRow == 0 && rowCount == height && rowCount <= bandRows) {
    // The whole picture at once: exactly what a window's update does.
    plot.draw(bounds);
    if (progress) progress(rowCount);
    return true;
  }
  AGLContext ctx = plot.context();
  for (int done = 0; done < rowCount;) {
    const int rows = std::min(bandRows, rowCount - done);
    const int top = firstRow + done;
    const int bottomUp = height - top - rows;  // the band's lowest row, counted from the bottom
    const GLint rect[4] = {0, bottomUp, width, rows};
    if (!aglSetInteger(ctx, AGL_BUFFER_RECT, rect) || !aglEnable(ctx, AGL_BUFFER_RECT)) {
      error = "OpenGL has no memory for a band of " + std::to_string(rows) + " rows";
      aglDisable(ctx, AGL_BUFFER_RECT);
      return false;
    }
    plot.setDrawable();
    // The window's own viewport, moved so that the band's rows fall in the
    // framebuffer: every vertex keeps the window coordinates it has in a
    // whole picture.
    glViewport(0, -bottomUp, width, height);
    // The band's rows: plots computed row by row compute only these.
    plot.draw(Rect{short(top), bounds.left, short(top + rows), bounds.right});
    done += rows;
    if (progress) progress(done);
  }
  aglDisable(ctx, AGL_BUFFER_RECT);
  plot.setDrawable();
  glViewport(0, 0, width, height);
  return true;
}

std::vector<char> pictureRowsAsPng(PlotData& plot, int firstRow, int rowCount) {
  WindowPtr window = plot.window();
  SetPortWindowPort(window);
  Rect bounds;
  GetLocalWindowBounds(window, bounds);
  const Rect rows{short(firstRow), bounds.left, short(firstRow + rowCount), bounds.right};
  PicHandle picture = OpenPicture(&rows);
  if (picture == nullptr) return {};
  const BitMap* bits = GetPortBitMapForCopyBits(GetWindowPort(window));
  CopyBits(bits, bits, &rows, &rows, srcCopy, nullptr);
  ClosePicture();
  std::vector<char> png;
  const Size size = GetHandleSize(reinterpret_cast<Handle>(picture));
  if (!EmptyRect(&(*picture)->picFrame) && size > Size(sizeof(Picture))) {
    const char* bytes = reinterpret_cast<const char*>(*picture);
    png.assign(bytes + sizeof(Picture), bytes + size);
  }
  KillPicture(picture);
  return png;
}
