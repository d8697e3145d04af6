// The program tells the desktop who it is: the desktop entry's name (the
// Wayland app ID) and its own icon, built in, on every window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>

TEST(DesktopIdentity, TheDesktopEntryAndTheIconAreTheProgramsOwn) {
  EXPECT_EQ("org.vantor.Vantor", QGuiApplication::desktopFileName().toStdString())
      << "expected the desktop entry org.vantor.Vantor, found " << QGuiApplication::desktopFileName().toStdString();
  const QIcon icon = QApplication::windowIcon();
  ASSERT_FALSE(icon.isNull()) << "expected the program's icon set, found none";
  for (int size : {32, 64, 256}) {
    const QSize found = icon.actualSize(QSize(size, size));
    EXPECT_EQ(QSize(size, size), found) << "expected the icon drawn at " << size << " pixels, found " << found.width()
                                        << "x" << found.height();
  }
  // The icon's middle shows the diagram's yellow on the dark background.
  const QImage image = icon.pixmap(256, 256).toImage();
  EXPECT_EQ(QColor("#102448"), image.pixelColor(40, 128))
      << "expected the icon's background at its left, found " << image.pixelColor(40, 128).name().toStdString();
}
