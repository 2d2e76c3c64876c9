#pragma once
// Pictures that the system names by Windows path ("c:\Pelvorn\good.bmp").
#include <QPixmap>
#include <QString>

namespace platform {

// The picture in the file at the Windows path, read through the files layer;
// a null pixmap when the file is missing, unreadable or not a picture.
QPixmap loadPicture(const QString& winPath);

} // namespace platform
