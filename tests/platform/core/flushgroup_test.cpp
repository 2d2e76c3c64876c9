// Flushes started one after another: side by side, a few at a time, each
// failure kept to its own flush.
#include "platform/core/flushgroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

// The first eight wait for one another, so they can only finish when they
// run at once; the ones after them start as the oldest end, so no more than
// eight ever run. A flush that throws fails only its own wait.
TEST(FlushGroup, RunsEightAtOnceAndKeepsEachFailureToItsFlush) {
  constexpr int kFlushes = 20;
  constexpr int kAtOnce = 8;
  std::mutex mutex;
  std::condition_variable arrived;
  int running = 0;
  int most = 0;
  int started = 0;
  bool together = true;
  {
    platform::FlushGroup group;
    for (int i = 0; i < kFlushes; ++i)
      EXPECT_EQ(group.start([&, i] {
        std::unique_lock lock(mutex);
        most = std::max(most, ++running);
        ++started;
        arrived.notify_all();
        if (!arrived.wait_for(lock, std::chrono::seconds(20), [&] { return started >= kAtOnce; }))
          together = false;
        --running;
        if (i == 3) throw std::runtime_error("flush 3");
      }),
                std::size_t(i));
    EXPECT_EQ(group.size(), std::size_t(kFlushes));
    for (int i = kFlushes - 1; i >= 0; --i) {
      if (i == 3)
        EXPECT_THROW(group.wait(std::size_t(i)), std::runtime_error);
      else
        EXPECT_NO_THROW(group.wait(std::size_t(i))) << i;
    }
  }
  EXPECT_TRUE(together);
  EXPECT_EQ(started, kFlushes);
  EXPECT_EQ(most, kAtOnce);
}
