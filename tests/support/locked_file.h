#pragma once
// A file that no one can delete or change while the object lives: the
// immutable flag binds root too, where a read-only mode would not. Tests skip
// where the file system has no such flag (locked() is false).
#include "platform/core/asidefile.h"

#include <QProcess>
#include <QString>

#include <cerrno>

class LockedFile {
public:
  explicit LockedFile(QString hostPath) : path_(std::move(hostPath)) { locked_ = setFlag("+i"); }
  ~LockedFile() {
    if (locked_) setFlag("-i");
  }
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;

  bool locked() const { return locked_; }
  // What the system says when a locked file is to be deleted or written.
  static QString reason() { return platform::systemErrorText(EPERM); }

private:
  bool setFlag(const char* flag) const {
    QProcess chattr;
    chattr.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    chattr.start(QStringLiteral("chattr"), {QString::fromLatin1(flag), path_});
    return chattr.waitForFinished() && chattr.exitStatus() == QProcess::NormalExit && chattr.exitCode() == 0;
  }

  QString path_;
  bool locked_ = false;
};
