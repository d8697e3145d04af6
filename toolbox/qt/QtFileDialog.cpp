// The save dialog of the Qt front end: QFileDialog, the platform's native
// dialog where there is one. The kinds of file are its name filters.
#include <QFileDialog>
#include <QPixmapCache>

#include "QtFrontend.h"

namespace tb {

void QtFrontend::openFileDialog(const FileRequest& request) {
  fileRequest_ = request;
  fileAccepted_ = false;
  fileOpen_ = true;
  fileKind_ = 0;
  filePath_.clear();
  // One dialog serves every request: a new QFileDialog each time brought
  // its own file system model, gatherer thread and icons, and left about
  // 15 KB a use behind (bench/dialogs_memory_bench.cpp).
  if (!fileDialog_) {
    auto* dialog = new QFileDialog(window_.get());
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setWindowModality(Qt::ApplicationModal);
    fileDialog_ = dialog;
    QObject::connect(dialog, &QFileDialog::finished, [this, dialog](int result) {
      // A script's answer is already in place; a person's is read here.
      if (!fileAccepted_ && result == QDialog::Accepted && !dialog->selectedFiles().isEmpty()) {
        fileAccepted_ = true;
        filePath_ = dialog->selectedFiles().first().toStdString();
        QStringList filters = dialog->nameFilters();
        fileKind_ = std::max<int>(0, int(filters.indexOf(dialog->selectedNameFilter())));
      }
      fileOpen_ = false;
      // Its icons and its list's header go through Qt's pixmap cache under
      // keys that are new at each showing, so the cache would grow with
      // every use up to its limit; the program keeps nothing of its own
      // there.
      QPixmapCache::clear();
    });
  }
  QFileDialog* dialog = fileDialog_.data();
  dialog->setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog->setFileMode(request.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog->setWindowTitle(QString::fromStdString(request.title));
  QStringList filters;
  for (const std::string& kind : request.kinds) filters << QString::fromStdString(kind);
  dialog->setNameFilters(filters.isEmpty() ? QStringList{QFileDialog::tr("All Files (*)")} : filters);
  if (!filters.isEmpty()) dialog->selectNameFilter(filters.first());
  dialog->selectFile(QString::fromStdString(request.fileName));
  dialog->open();
}

bool QtFrontend::fileDialogChoice(std::string& path, int& kind) const {
  if (fileOpen_ || !fileAccepted_) return false;
  path = filePath_;
  kind = fileKind_;
  return true;
}

bool QtFrontend::answerFileDialog(const std::string* path, int kind) {
  if (!fileDialog_ || !fileOpen_) return false;
  if (path != nullptr) {
    fileAccepted_ = true;
    filePath_ = *path;
    fileKind_ = kind;
    static_cast<QDialog*>(fileDialog_.data())->done(QDialog::Accepted);
  } else {
    fileDialog_->reject();
  }
  return true;
}

std::string QtFrontend::fileDialogTitle() const {
  return fileDialog_ && fileOpen_ ? fileRequest_.title : std::string();
}

std::vector<std::string> QtFrontend::fileDialogKinds() const {
  return fileDialog_ && fileOpen_ ? fileRequest_.kinds : std::vector<std::string>();
}

}  // namespace tb
