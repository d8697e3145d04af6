// The help window: the user guide (Markdown) in a text browser of its own,
// a top-level window beside the application's, so that it can stay open
// while the person works. Escape closes it.
#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include "QtFrontend.h"

namespace tb {

void QtFrontend::showHelp(const std::string& title, const std::string& markdownUtf8) {
  if (!help_) {
    auto* browser = new QTextBrowser(window_.get());
    browser->setWindowFlag(Qt::Window);  // a window of its own, above the application's
    // Kept when closed and shown again: a deferred deletion could otherwise
    // take a window that F1 has just asked for once more.
    browser->setObjectName("help");
    browser->setOpenExternalLinks(false);
    browser->setReadOnly(true);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), browser);
    QObject::connect(escape, &QShortcut::activated, browser, &QWidget::close);
    // Most of the application window's height, beside it where there is room.
    const QRect area = window_->screen() ? window_->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    browser->resize(std::min(720, area.width()), std::min(int(area.height() * 0.85), 900));
    help_ = browser;
  }
  auto* browser = static_cast<QTextBrowser*>(help_.data());
  browser->setWindowTitle(QString::fromStdString(title));
  browser->document()->setMarkdown(QString::fromStdString(markdownUtf8));
  browser->moveCursor(QTextCursor::Start);  // from the top, not where the text ended
  browser->show();
  browser->raise();
  browser->activateWindow();
}

std::string QtFrontend::helpText() const {
  if (!help_ || !help_->isVisible()) return {};
  return static_cast<QTextBrowser*>(help_.data())->toPlainText().toStdString();
}

void QtFrontend::closeHelp() {
  if (help_) help_->close();
}

}  // namespace tb
