// Pictures read from a Windows path through the drive map.
#include "tests/support/temp_drive.h"

#include "platform/widgets/picture.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

using namespace platform;

TEST(Picture, LoadsABitmapFromAWindowsPath) {
  TempDrive drive;
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::green);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(image.save(&buffer, "BMP"));
  drive.writeFile(QStringLiteral("c:\\Pelvorn\\good.bmp"), bytes);

  // The drive letter, folder and file name all differ in case from the path written above, so the
  // load succeeds only if the lookup ignores case.
  const QPixmap picture = loadPicture(QStringLiteral("C:\\PELVORN\\Good.bmp"));
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.size(), QSize(4, 3));
}

TEST(Picture, MissingOrDamagedFileGivesNoPicture) {
  TempDrive drive;
  // The text starts with the two letters a BMP starts with, but no usable header follows, so the
  // decoder has to fail. The second path below was not written at all.
  drive.writeFile(QStringLiteral("c:\\Pelvorn\\bad.bmp"), "BM not a picture");
  EXPECT_TRUE(loadPicture(QStringLiteral("c:\\Pelvorn\\bad.bmp")).isNull());
  EXPECT_TRUE(loadPicture(QStringLiteral("c:\\Pelvorn\\none.bmp")).isNull());
}
