#pragma once
// The frame the build tools share: a fixed number of arguments with a usage
// line when they do not fit (exit 2), and a platform error reported as one
// line on stderr (exit 1).
#include "platform/core/error.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <functional>

// args holds the program's name and then its argumentCount arguments.
inline int runTool(int argc, char** argv, const char* name, const char* usage, int argumentCount,
                   const std::function<void(const QStringList& args)>& body) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != argumentCount + 1) {
    std::fprintf(stderr, "usage: %s %s\n", name, usage);
    return 2;
  }
  try {
    body(args);
  } catch (const platform::Error& e) {
    std::fprintf(stderr, "%s: %s\n", name, qPrintable(e.message()));
    return 1;
  }
  return 0;
}
