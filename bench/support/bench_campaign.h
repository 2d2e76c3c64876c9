#pragma once
// A campaign for the benchmarks on a temporary drive C:: Main.ini laying out
// c:\Pelvorn\base1\ with its folders, clean templates made from the schemas,
// an engine over campaign 1, and a dialogs service that answers the
// operator's name and reports any other box on stderr.
#include "platform/core/dbf.h"
#include "platform/core/dialogs.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class tdbengine;

// A table's structure as data/schemas/<table>.txt gives it.
platform::DbfSchema BenchSchema(const QString& table);

class BenchCampaign {
public:
  BenchCampaign();
  ~BenchCampaign();
  BenchCampaign(const BenchCampaign&) = delete;
  BenchCampaign& operator=(const BenchCampaign&) = delete;

  tdbengine& engine() { return *engine_; }
  // A file of a folder kind of campaign 1 (tdbengine::PathOf).
  QString path(const QString& kind, const QString& name) const;
  // Makes the clean template <name>.dbf (with its memo file) from the schema
  // data/schemas/<schema>.txt; name defaults to the schema's own name.
  void makeTemplate(const QString& schema, const QString& name = QString());
  // Writes a text file (code page 1251) of a folder kind.
  void writeText(const QString& kind, const QString& name, const QString& text);
  // Boxes shown so far that the bench did not expect.
  int unexpectedBoxes() const;
  // Stops the bench (BenchStopped) when a box it did not expect was shown.
  void requireNoBoxes() const;

private:
  class Dialogs;
  QTemporaryDir dir_;
  std::unique_ptr<Dialogs> dialogs_;
  platform::Dialogs* previousDialogs_ = nullptr;
  std::unique_ptr<tdbengine> engine_;
};
