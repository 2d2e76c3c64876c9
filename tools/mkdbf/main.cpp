// mkdbf <schema.txt> <outdir>: writes the empty table <outdir>/<schema name>.dbf
// (and its .dbt when it has memo fields) from a text schema.
#include "platform/core/dbf.h"
#include "platform/core/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 3) {
    std::fprintf(stderr, "usage: mkdbf <schema.txt> <outdir>\n");
    return 2;
  }
  try {
    const platform::DbfSchema schema = platform::readDbfSchema(args[1]);
    const QString out =
        QDir(args[2]).filePath(QFileInfo(args[1]).completeBaseName() + QStringLiteral(".dbf"));
    platform::DbfTable::create(out, schema.fields, schema.format);
  } catch (const platform::Error& e) {
    std::fprintf(stderr, "mkdbf: %s\n", qPrintable(e.message()));
    return 1;
  }
  return 0;
}
