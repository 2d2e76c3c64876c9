// mkdbf <schema.txt> <outdir>: writes the empty table <outdir>/<schema name>.dbf
// (and its .dbt when it has memo fields) from a text schema.
#include "platform/core/dbf.h"
#include "tools/toolmain.h"

#include <QDir>
#include <QFileInfo>

int main(int argc, char** argv) {
  return runTool(argc, argv, "mkdbf", "<schema.txt> <outdir>", 2, [](const QStringList& args) {
    const platform::DbfSchema schema = platform::readDbfSchema(args[1]);
    const QString out =
        QDir(args[2]).filePath(QFileInfo(args[1]).completeBaseName() + QStringLiteral(".dbf"));
    platform::DbfTable::create(out, schema.fields, schema.format);
  });
}
