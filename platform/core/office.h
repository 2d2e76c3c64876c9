#pragma once
// The office layer: the few operations of a word processor that the document
// runner drives. One OfficeApplication is one connection to one new instance of
// the application; the runner creates it through the factory that the program
// sets at start-up (the document engine of the widgets layer) and that tests
// replace with a recording implementation. Every operation throws
// platform::Error when the application refuses it.
#include <QString>
#include <functional>
#include <memory>

namespace platform {

class OfficeApplication {
public:
  virtual ~OfficeApplication() = default;

  // Starts a new instance of the application; never attaches to a running one.
  virtual void connect() = 0;
  virtual void setVisible(bool visible) = 0;
  virtual void setCaption(const QString& caption) = 0;
  // Opens the document (a template) at a Windows path.
  virtual void openDocument(const QString& winPath) = 0;
  // Runs a macro of the opened document by name, without arguments.
  virtual void runMacro(const QString& name) = 0;
  // Lets the instance go; a document already shown stays with the operator.
  virtual void disconnect() = 0;
};

using OfficeFactory = std::function<std::unique_ptr<OfficeApplication>()>;

// The factory used by createOfficeApplication (an empty one removes it).
void setOfficeFactory(OfficeFactory factory);
// A new, unconnected application object. Throws platform::Error when the
// program has set no factory.
std::unique_ptr<OfficeApplication> createOfficeApplication();

} // namespace platform
