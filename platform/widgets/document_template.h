#pragma once
// A document template of the documents folder and its filling from the
// '#'-separated texts of the out folder. The markup is described at the top of
// document_template.cpp and in data/docs/README.txt.
#include <QString>

namespace platform {

class DocumentTemplate {
public:
  // Reads the template at a Windows path (code page 1251). Throws
  // platform::Error naming the file when it is missing or cannot be read.
  static DocumentTemplate load(const QString& winPath);
  // A template from text, as if read from winPath (includes are looked up in
  // the folder of winPath).
  DocumentTemplate(const QString& winPath, const QString& text);

  const QString& path() const { return path_; }
  QString fileName() const;
  // The template as read, markup included.
  const QString& text() const { return text_; }

  // True when the template declares the macro of that name.
  bool hasMacro(const QString& name) const;
  // The name under which a filled document is saved in the out folder; empty
  // when the template declares none.
  QString saveName() const;
  // The stem of a series of saved documents: each run saves its document as
  // the stem, the next free number and ".doc" in the out folder (the
  // documents of several persons, one run each). Empty when none is declared.
  QString seriesName() const;
  // The stem of a series that this template gathers: the bodies of the out
  // folder's documents of that series, in number order, take the place of
  // the marker <!--gathered--> of the filled document.
  QString gatherName() const;
  // True when the template asks for landscape pages.
  bool landscape() const;

  // The filled document: the template with its markup replaced by what the
  // texts hold. Bare text names are read from outFolder (a Windows folder).
  // Throws platform::Error naming the template and the fault for broken markup
  // or a text that cannot be read; nothing is written.
  QString fill(const QString& outFolder) const;

private:
  QString metaContent(const QString& name) const;

  QString path_;
  QString text_;
};

} // namespace platform
