#pragma once
// The timings a benchmark takes of one step, and their line in its report.
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

inline double milliseconds(const QElapsedTimer& timer) {
  return double(timer.nsecsElapsed()) / 1e6;
}

struct Times {
  std::vector<double> samples;
  void add(double ms) { samples.push_back(ms); }
  double median() {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
  }
  double worst() const { return *std::max_element(samples.begin(), samples.end()); }
};

// "what  median …, worst …", marked when the median is over the bound (0: none),
// which the report calls by its word ("aim", "limit").
inline void report(const char* what, Times& times, double bound, const char* word) {
  const double median = times.median();
  std::printf("%-36s median %7.1f ms, worst %7.1f ms%s%s%s\n", what, median, times.worst(),
              bound > 0 && median > bound ? "  (over the " : "", bound > 0 && median > bound ? word : "",
              bound > 0 && median > bound ? ")" : "");
}
