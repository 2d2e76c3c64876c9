#pragma once
// How a benchmark ends when its work failed: "<bench>: stopped: <why>" on
// stderr and exit status 1, so that its test run fails. A benchmark checks
// the work it timed before it prints the timing.
#include <QString>

#include <cstdio>
#include <exception>
#include <stdexcept>

// What a benchmark throws when a step did not do its work.
class BenchStopped : public std::runtime_error {
public:
  explicit BenchStopped(const QString& why) : std::runtime_error(why.toStdString()) {}
};

// Stops the benchmark, saying why, unless the step did its work.
inline void require(bool done, const QString& why) {
  if (!done) throw BenchStopped(why);
}

// Runs a benchmark's body and gives main's status: 0 when it ran through, 1
// after the line saying why when it threw (a step that failed, or any error).
template <typename Body> int runBench(const char* name, Body&& body) {
  try {
    body();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: stopped: %s\n", name, e.what());
    return 1;
  }
}
