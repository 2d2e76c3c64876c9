#pragma once
// A medium taken out and another put in its place, for tests of what holds a
// medium folder: the folder at the medium's path moves aside and another
// takes its path.
#include <QDir>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace testsupport {

// One medium taken out (its folder moved to `away`) and an empty one put in.
inline void swapMedium(const QString& medium, const QString& away) {
  ASSERT_TRUE(QDir().rename(medium, away));
  ASSERT_TRUE(QDir().mkpath(medium));
}

// The same, the other medium a copy of the first: the same files with the
// same bytes and modification times (to the nanosecond), the same subfolders,
// empty. Only the folder's own entry differs.
inline void swapMediumForCopy(const QString& medium, const QString& away) {
  swapMedium(medium, away);
  const QDir from(away);
  for (const QString& name : from.entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
    ASSERT_TRUE(QDir(medium).mkdir(name));
  for (const QString& name : from.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    const QString source = away + u'/' + name, copy = medium + u'/' + name;
    ASSERT_TRUE(QFile::copy(source, copy)) << name.toStdString();
    struct stat at {};
    ASSERT_EQ(::stat(QFile::encodeName(source).constData(), &at), 0);
    const struct timespec times[2] = {at.st_atim, at.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(copy).constData(), times, 0), 0);
  }
}

} // namespace testsupport
