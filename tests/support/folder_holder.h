#pragma once
// Another process that takes a folder's advisory lock, as a second copy of
// the program would: the system's flock tool, which locks the folder with the
// same call, holds it while the object lives and says whether it got it.
// kill() ends it as a crash would, without any leave-taking. A shared holder
// asks for the lock as readers do: beside other shared holders, but never
// beside an exclusive one.
#include <QElapsedTimer>
#include <QProcess>
#include <QString>

class FolderHolder {
public:
  enum class Mode { Exclusive, Shared };

  explicit FolderHolder(const QString& hostFolder, Mode mode = Mode::Exclusive) {
    // -o: the waiting command does not inherit the lock; only the holder has it.
    process_.start(QStringLiteral("flock"),
                   {mode == Mode::Shared ? QStringLiteral("-s") : QStringLiteral("-x"), QStringLiteral("-n"),
                    QStringLiteral("-o"), hostFolder, QStringLiteral("-c"),
                    QStringLiteral("echo held; exec cat")});
    if (!process_.waitForStarted(10000)) return;
    // Either the line that says it holds the lock, or its end (the lock taken).
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000 && !process_.canReadLine() && process_.state() == QProcess::Running)
      process_.waitForReadyRead(100);
    held_ = process_.readLine().trimmed() == "held";
  }
  ~FolderHolder() {
    process_.closeWriteChannel();
    if (!process_.waitForFinished(10000)) kill();
  }
  FolderHolder(const FolderHolder&) = delete;
  FolderHolder& operator=(const FolderHolder&) = delete;

  bool held() const { return held_; }
  // Ends the holder at once; its lock goes with it.
  void kill() {
    process_.kill();
    process_.waitForFinished(10000);
    process_.closeWriteChannel();
  }

private:
  QProcess process_;
  bool held_ = false;
};
