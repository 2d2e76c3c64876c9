/*
 * Runs a Python script with the system's interpreter, once to ask whether the modules it needs are
 * there and once per file to turn the JSON it prints into an object.
 */
#include "xls_reader.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

namespace {
const QString kPython = QStringLiteral("/usr/bin/python3");
const QString kScript = QStringLiteral(ROSTERRA_SOURCE_DIR "/tests/support/xls_read.py");
} // namespace

bool xlrdAvailable() {
  return QFile::exists(kPython) && QProcess::execute(kPython, {kScript, "modules"}) == 0;
}

QJsonObject readWithXlrd(const QString& hostPath) {
  QProcess p;
  p.start(kPython, {kScript, hostPath});
  EXPECT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  // Output that is not a JSON object gives an empty one.
  return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}
