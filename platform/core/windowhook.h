#pragma once
// A window that a library opens but cannot link: a logic library has no
// widgets, and a forms library cannot link the main window. The program
// installs the real window when it starts; tests install a scripted one in its
// place and put the one before back. Every such window is one WindowHook.
#include <functional>
#include <utility>

namespace platform {

template <typename Function>
class WindowHook {
public:
  // Installs the function (an empty one removes it); returns the one
  // installed before, for a test to put back.
  Function install(Function function) {
    std::swap(function, installed_);
    return function;
  }
  // The installed function, empty when none is.
  const Function& installed() const { return installed_; }

private:
  Function installed_;
};

} // namespace platform
