#pragma once
// Shared libraries loaded at run time by their full Windows path, their
// exports looked up by name (C linkage). A Library object holds one loaded
// library and unloads it when it goes.
#include <QString>
#include <memory>

namespace platform {

class Library {
public:
  Library();
  ~Library(); // unloads
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // Loads the library at a full Windows path (no search of other folders).
  // False when the file is missing or cannot be loaded; errorString() says why.
  bool load(const QString& winPath);
  bool isLoaded() const;
  // The address of an export, or null when the library has no such export or
  // none is loaded.
  void* resolve(const char* name) const;
  template <class F> F resolveAs(const char* name) const { return reinterpret_cast<F>(resolve(name)); }
  // Unloads the library (nothing when none is loaded).
  void unload();
  QString errorString() const;

private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

} // namespace platform
