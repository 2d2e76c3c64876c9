#pragma once
// A device that fails for a moment once a group's commit mark is in place:
// folder flushes past the mark fail with EIO, one of them (numbered from 0)
// or every one until heal(). Counts the commit's flushes past its mark, up to
// the mark's own removal, and how often each rename of the commit is made.
#include "platform/core/tablereplace.h"

#include <cerrno>
#include <map>
#include <system_error>

namespace testsupport {

class FlushesPastTheMark {
public:
  static constexpr int kEvery = -1;
  static constexpr int kNone = -2;

  explicit FlushesPastTheMark(int failing) : failing_(failing) {
    platform::setReplaceHook([this](platform::ReplaceStep step, int number) {
      if (step == platform::ReplaceStep::GroupMarked && state_ == State::BeforeMark) state_ = State::PastMark;
      if (step == platform::ReplaceStep::BeforeRename && state_ == State::PastMark && !healed_)
        ++renames_[number];
      // The first table's record goes last: the mark's removal comes next.
      if (step == platform::ReplaceStep::IntentRemoved && number == 0 && state_ == State::PastMark)
        state_ = State::LastRecordGone;
    });
    platform::setFolderSyncHook([this](const QString&) {
      if (state_ == State::BeforeMark || state_ == State::Done || healed_) return;
      if (state_ == State::LastRecordGone) state_ = State::Done;
      const int flush = counted_++;
      if (failing_ != kEvery && flush != failing_) return;
      ++failed_;
      throw std::system_error(EIO, std::generic_category());
    });
  }
  ~FlushesPastTheMark() {
    platform::setReplaceHook({});
    platform::setFolderSyncHook({});
  }
  FlushesPastTheMark(const FlushesPastTheMark&) = delete;
  FlushesPastTheMark& operator=(const FlushesPastTheMark&) = delete;

  // The device is well again, and the commit has ended: no flush fails from
  // here on, and renames are no longer counted.
  void heal() { healed_ = true; }

  // The commit's flushes past its mark: of a commit with none failing, all
  // of them, its mark's removal the last.
  int counted() const { return counted_; }
  int failed() const { return failed_; }
  // How often each rename of the commit (by its number) was made.
  const std::map<int, int>& renames() const { return renames_; }

private:
  enum class State { BeforeMark, PastMark, LastRecordGone, Done };
  int failing_;
  State state_ = State::BeforeMark;
  bool healed_ = false;
  int counted_ = 0;
  int failed_ = 0;
  std::map<int, int> renames_;
};

} // namespace testsupport
