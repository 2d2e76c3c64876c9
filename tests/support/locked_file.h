#pragma once
// A file that no one can delete or change while the object lives: the
// immutable flag binds root too, where a read-only mode would not. Tests skip
// where the file system has no such flag (locked() is false). A folder so
// locked takes no new file and gives up none; with the append-only flag
// instead (AppendOnly) it takes new files but gives up none.
#include "platform/core/asidefile.h"

#include <QProcess>
#include <QString>

#include <cerrno>

class LockedFile {
public:
  enum Kind { Immutable, AppendOnly };
  explicit LockedFile(QString hostPath, Kind kind = Immutable)
      : path_(std::move(hostPath)), flag_(kind == Immutable ? 'i' : 'a') {
    locked_ = setFlag('+');
  }
  ~LockedFile() {
    if (locked_) setFlag('-');
  }
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;

  bool locked() const { return locked_; }
  // What the system says when a locked file is to be deleted or written.
  static QString reason() { return platform::systemErrorText(EPERM); }

private:
  bool setFlag(char sign) const {
    QProcess chattr;
    chattr.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    chattr.start(QStringLiteral("chattr"), {QString(QLatin1Char(sign)) + QLatin1Char(flag_), path_});
    return chattr.waitForFinished() && chattr.exitStatus() == QProcess::NormalExit && chattr.exitCode() == 0;
  }

  QString path_;
  char flag_;
  bool locked_ = false;
};
