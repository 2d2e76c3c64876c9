// Document templates: the documents the print commands and the medium
// preparation make are built from templates of the documents folder by our own
// document engine. A template is an HTML page (code page 1251, the file name the
// command uses, "prop_gd.doc", "d_upol_gd07.doc", ...) in the HTML that Qt's
// text documents and word processors read, with a few elements of its own.
// Running the macro "list_print" replaces them by what the '#'-separated texts
// of the out folder hold; everything else passes through unchanged. A template
// only names texts and positions: nothing in it is ever run.
//
// Declarations, in the head:
//   <meta name="macro" content="list_print">   the template has the macro
//       "list_print"; running a template without it fails.
//   <meta name="save" content="kand_pr.doc">   the filled document is saved
//       under this name in the out folder (the runs for the medium).
//   <meta name="orientation" content="landscape">   landscape pages.
//   <meta name="save-series" content="lux_">   the filled document is saved
//       as lux_1.doc, lux_2.doc, ... (the next free number) in the out folder.
//   <meta name="gather" content="lux_">   the bodies of the out folder's
//       lux_<n>.doc, in number order and a page each, replace <!--gathered-->.
//
// Texts. src is the bare name of a text of the out folder ("prop.txt") or a
// full Windows path ("c:\Pelvorn\rptpropdoc.txt"). A text is read as a
// '#'-separated file: lines counted from 1, positions in a line counted from 0,
// as the list text transforms lay them out. A line or position that the text
// does not have reads as empty; a text that cannot be read fails the run.
//
// Elements (attribute values in quotes; names in any case):
//   <field src="union.txt" line="1" pos="1">
//       the field at position pos of line `line` (default 1) of the text.
//       Inside <rows>, without src: the field of the current line.
//       With find-pos="0" find-field="0" (inside <rows>): the field pos of the
//       first line of src whose position find-pos equals the current line's
//       position find-field (a look-up, such as a regional group's name).
//       With strip="x": the value without x at its start and at its end.
//   <field src="settings.ini" section="defaults" key="name">
//       a value of an ini file ([section] key, as the program reads it); a
//       missing file, section or key reads as empty.
//   <rows src="prop.txt"> ... </rows>
//       the content once for each line of the text, in order. With pos and
//       equals="x" or not="x" only the lines whose field pos is (is not) x;
//       with starts="x" those whose field begins with x. With whole="1" each
//       line is one field at position 0, "#" and all (a report's lines).
//       Inside another <rows>, with match-pos="0-4" match-field="0-4": only
//       the lines whose positions match-pos equal, pair by pair, the
//       enclosing row's positions match-field (a co-owner under the real
//       estate it shares: "0-3,5" or "2-5" list the positions in order).
//   <counter>   inside <rows>: the number of the current row, from 1.
//   <group pos="0"> ... </group>
//       inside <rows>: the content before the first row and before every row
//       whose field pos differs from the previous row's (group headings).
//       pos may list several positions ("0-3": a person's name and birth
//       date); a change in any of them starts a group.
//   <if src="c:\Pelvorn\rptpropdoc.txt" equals="1"> ... </if>
//       the content only when the field (src, line, pos as for <field>, pos
//       default 0) equals x (equals="x"), differs from it (not="x") or begins
//       with it (starts="x"). Inside <rows>, without src, the condition is on
//       the current line's field pos.
//       Inside <rows>, lacks-field="n" in place of a condition: the content
//       only when the field pos does not contain the row's field n (a region
//       printed before a place only when the place does not name it).
//       A one-character option file is a text of one line and one field.
//       With section and key instead of line and pos: the condition is on a
//       value of an ini file, read as <field> reads it.
//   <include src="upol_gd07.doc">
//       the body of another template of the same folder.
//
// Field values are written with &, <, > and " escaped.
#include "platform/widgets/document_template.h"

#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/ini.h"
#include "platform/core/paths.h"
#include "platform/core/text.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <functional>
#include <optional>

namespace platform {

namespace {

const int MaxIncludeDepth = 4;

// ---- tokens ---------------------------------------------------------------

struct Tag {
  QString name; // lower case
  bool closing = false;
  QMap<QString, QString> attrs; // names in lower case
};

struct Token {
  QString raw;
  std::optional<Tag> tag; // empty for text
};

QString decodeEntities(QString value) {
  value.replace(QLatin1String("&quot;"), QLatin1String("\""));
  value.replace(QLatin1String("&lt;"), QLatin1String("<"));
  value.replace(QLatin1String("&gt;"), QLatin1String(">"));
  value.replace(QLatin1String("&amp;"), QLatin1String("&"));
  return value;
}

bool isNameChar(QChar c) {
  return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':';
}

// Parses the inside of "<...>" (without the brackets).
Tag parseTag(const QString& inner) {
  Tag tag;
  int i = 0;
  const int n = inner.size();
  if (i < n && inner[i] == u'/') {
    tag.closing = true;
    ++i;
  }
  const int nameStart = i;
  while (i < n && isNameChar(inner[i]))
    ++i;
  tag.name = inner.mid(nameStart, i - nameStart).toLower();
  while (i < n) {
    while (i < n && (inner[i].isSpace() || inner[i] == u'/'))
      ++i;
    const int attrStart = i;
    while (i < n && isNameChar(inner[i]))
      ++i;
    if (i == attrStart) {
      ++i; // a stray character
      continue;
    }
    const QString attr = inner.mid(attrStart, i - attrStart).toLower();
    while (i < n && inner[i].isSpace())
      ++i;
    QString value;
    if (i < n && inner[i] == u'=') {
      ++i;
      while (i < n && inner[i].isSpace())
        ++i;
      if (i < n && (inner[i] == u'"' || inner[i] == u'\'')) {
        const QChar quote = inner[i++];
        const int valueStart = i;
        while (i < n && inner[i] != quote)
          ++i;
        value = inner.mid(valueStart, i - valueStart);
        if (i < n) ++i;
      } else {
        const int valueStart = i;
        while (i < n && !inner[i].isSpace())
          ++i;
        value = inner.mid(valueStart, i - valueStart);
      }
    }
    tag.attrs.insert(attr, decodeEntities(value));
  }
  return tag;
}

QList<Token> tokenize(const QString& text) {
  QList<Token> tokens;
  QString pending;
  auto flush = [&] {
    if (!pending.isEmpty()) tokens.append(Token{pending, std::nullopt});
    pending.clear();
  };
  int i = 0;
  const int n = text.size();
  while (i < n) {
    const int lt = text.indexOf(u'<', i);
    if (lt < 0) {
      pending += text.mid(i);
      break;
    }
    pending += text.mid(i, lt - i);
    if (text.mid(lt, 4) == QLatin1String("<!--")) {
      const int end = text.indexOf(QLatin1String("-->"), lt + 4);
      const int stop = end < 0 ? n : end + 3;
      pending += text.mid(lt, stop - lt);
      i = stop;
      continue;
    }
    const bool tagStart = lt + 1 < n && (text[lt + 1].isLetter() || text[lt + 1] == u'/');
    int gt = -1;
    if (tagStart) {
      QChar quote;
      for (int j = lt + 1; j < n; ++j) {
        const QChar c = text[j];
        if (!quote.isNull()) {
          if (c == quote) quote = QChar();
        } else if (c == u'"' || c == u'\'') {
          quote = c;
        } else if (c == u'>') {
          gt = j;
          break;
        }
      }
    }
    if (gt < 0) {
      pending += u'<';
      i = lt + 1;
      continue;
    }
    flush();
    const QString raw = text.mid(lt, gt - lt + 1);
    tokens.append(Token{raw, parseTag(text.mid(lt + 1, gt - lt - 1))});
    i = gt + 1;
  }
  flush();
  return tokens;
}

// ---- nodes ----------------------------------------------------------------

enum class Kind { Text, Field, Counter, Rows, Group, If };

struct Node {
  Kind kind = Kind::Text;
  QString text; // Text
  QString src;
  int line = 1;
  int pos = -1;
  int findPos = -1;
  int findField = -1;
  std::optional<QString> equals;
  std::optional<QString> differs;
  std::optional<QString> starts;
  bool whole = false;    // Rows: lines not split at "#"
  int lacksField = -1;   // If: the field pos does not contain the row's field lacksField
  QList<int> matchPos;   // Rows: positions of its lines joined ...; Group: its positions
  QList<int> matchField; // ... with these positions of the enclosing row
  QString strip;         // Field
  bool ini = false;      // Field: a value of an ini file
  QString section;
  QString key;
  QList<Node> children;
};

const QHash<QString, Kind>& markupKinds() {
  static const QHash<QString, Kind> kinds{{QStringLiteral("field"), Kind::Field},
                                          {QStringLiteral("counter"), Kind::Counter},
                                          {QStringLiteral("rows"), Kind::Rows},
                                          {QStringLiteral("group"), Kind::Group},
                                          {QStringLiteral("if"), Kind::If}};
  return kinds;
}

bool isContainer(Kind kind) {
  return kind == Kind::Rows || kind == Kind::Group || kind == Kind::If;
}

QString folderOf(const QString& winPath) {
  const int slash = winPath.lastIndexOf(u'\\');
  return slash < 0 ? QString() : winPath.left(slash + 1);
}

QString fileNameOf(const QString& winPath) {
  return winPath.mid(winPath.lastIndexOf(u'\\') + 1);
}

bool isBareName(const QString& name) {
  return !name.isEmpty() && !name.contains(u'\\') && !name.contains(u'/') && !name.contains(u':') &&
         name != QLatin1String(".") && name != QLatin1String("..");
}

bool isFullWinPath(const QString& name) {
  return hasDriveRoot(name) && !name.contains(QLatin1String("\\..\\")) &&
         !name.endsWith(QLatin1String("\\.."));
}

// The body of a page (between <body ...> and </body>), or the whole text.
QString bodyOf(const QString& text) {
  static const QRegularExpression open(QStringLiteral("<body[^>]*>"),
                                       QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch start = open.match(text);
  if (!start.hasMatch()) return text;
  const int from = start.capturedEnd();
  const int to = text.indexOf(QLatin1String("</body"), from, Qt::CaseInsensitive);
  return text.mid(from, to < 0 ? -1 : to - from);
}

class Parser {
public:
  Parser(QString templateName, QString folder) : name_(std::move(templateName)), folder_(std::move(folder)) {}

  QList<Node> parse(const QString& text) {
    QList<Node> nodes;
    parseText(text, nodes, 0, false);
    return nodes;
  }

  [[noreturn]] void fail(const QString& what) const {
    throw Error(QStringLiteral("Шаблон %1: %2").arg(name_, what));
  }

private:
  struct Open {
    Node node;
    QString tag;
  };

  // inRows: the text is the body of a template included inside <rows>.
  void parseText(const QString& text, QList<Node>& out, int depth, bool inRows) {
    // A stack of open containers; the bottom entry collects the top level.
    QList<Open> stack;
    stack.append(Open{Node{}, QString()});
    for (const Token& token : tokenize(text)) {
      if (!token.tag) {
        appendText(stack.last().node.children, token.raw);
        continue;
      }
      const Tag& tag = *token.tag;
      if (tag.name == QLatin1String("include")) {
        if (tag.closing) fail(QStringLiteral("лишний закрывающий тег </include>"));
        include(tag, stack.last().node.children, depth, inRows || insideRows(stack));
        continue;
      }
      const auto kind = markupKinds().constFind(tag.name);
      if (kind == markupKinds().constEnd()) {
        appendText(stack.last().node.children, token.raw);
        continue;
      }
      if (tag.closing) {
        if (!isContainer(*kind)) fail(QStringLiteral("лишний закрывающий тег </%1>").arg(tag.name));
        if (stack.size() < 2 || stack.last().tag != tag.name)
          fail(QStringLiteral("закрывающий тег </%1> без открывающего").arg(tag.name));
        Node done = stack.takeLast().node;
        stack.last().node.children.append(std::move(done));
        continue;
      }
      Node node = element(*kind, tag, inRows || insideRows(stack));
      if (isContainer(*kind))
        stack.append(Open{std::move(node), tag.name});
      else
        stack.last().node.children.append(std::move(node));
    }
    if (stack.size() > 1) fail(QStringLiteral("не закрыт элемент <%1>").arg(stack.last().tag));
    out.append(std::move(stack.first().node.children));
  }

  static void appendText(QList<Node>& nodes, const QString& text) {
    if (!nodes.isEmpty() && nodes.last().kind == Kind::Text)
      nodes.last().text += text;
    else {
      Node node;
      node.text = text;
      nodes.append(std::move(node));
    }
  }

  void include(const Tag& tag, QList<Node>& out, int depth, bool inRows) {
    checkAttributes(tag, {QStringLiteral("src")});
    const QString src = tag.attrs.value(QStringLiteral("src"));
    if (!isBareName(src)) fail(QStringLiteral("недопустимое имя шаблона \"%1\" в <include>").arg(src));
    if (depth >= MaxIncludeDepth) fail(QStringLiteral("слишком глубокое вложение шаблонов (%1)").arg(src));
    QString text;
    try {
      text = fromCp1251(files::readFile(folder_ + src));
    } catch (const Error& e) {
      fail(QStringLiteral("не удалось прочитать включаемый шаблон %1 (%2)").arg(src, e.message()));
    }
    QList<Node> nodes;
    parseText(bodyOf(text), nodes, depth + 1, inRows);
    for (Node& node : nodes) {
      if (node.kind == Kind::Text)
        appendText(out, node.text);
      else
        out.append(std::move(node));
    }
  }

  void checkAttributes(const Tag& tag, const QStringList& allowed) const {
    for (auto it = tag.attrs.cbegin(); it != tag.attrs.cend(); ++it)
      if (!allowed.contains(it.key()))
        fail(QStringLiteral("неизвестный атрибут %1 у <%2>").arg(it.key(), tag.name));
  }

  int number(const Tag& tag, const QString& attr, int minimum, int def) const {
    if (!tag.attrs.contains(attr)) return def;
    bool ok = false;
    const int value = tag.attrs.value(attr).trimmed().toInt(&ok);
    if (!ok || value < minimum)
      fail(QStringLiteral("недопустимое значение %1=\"%2\" у <%3>")
               .arg(attr, tag.attrs.value(attr), tag.name));
    return value;
  }

  // A list of positions in order: "0-4", "2,3,5", "0-3,7". Absent: none.
  QList<int> positions(const Tag& tag, const QString& attr) const {
    QList<int> result;
    if (!tag.attrs.contains(attr)) return result;
    const QString value = tag.attrs.value(attr);
    const auto bad = [&] {
      fail(QStringLiteral("недопустимое значение %1=\"%2\" у <%3>").arg(attr, value, tag.name));
    };
    for (const QString& part : value.split(u',')) {
      const QStringList ends = part.split(u'-');
      if (ends.size() > 2) bad();
      bool okFirst = false, okLast = false;
      const int first = ends.first().trimmed().toInt(&okFirst);
      const int last = ends.last().trimmed().toInt(&okLast);
      if (!okFirst || !okLast || first < 0 || last < first || last - first > 255) bad();
      for (int p = first; p <= last; ++p)
        result << p;
    }
    return result;
  }

  QString text(const Tag& tag) const {
    const QString src = tag.attrs.value(QStringLiteral("src"));
    if (!isBareName(src) && !isFullWinPath(src))
      fail(QStringLiteral("недопустимое имя файла \"%1\" у <%2>").arg(src, tag.name));
    return src;
  }

  void condition(const Tag& tag, Node& node, bool required) const {
    const bool eq = tag.attrs.contains(QStringLiteral("equals"));
    const bool ne = tag.attrs.contains(QStringLiteral("not"));
    const bool st = tag.attrs.contains(QStringLiteral("starts"));
    if (int(eq) + int(ne) + int(st) > 1)
      fail(QStringLiteral("у <%1> задано больше одного условия equals, not, starts").arg(tag.name));
    if (required && !eq && !ne && !st)
      fail(QStringLiteral("у <%1> не задано условие equals, not или starts").arg(tag.name));
    if (eq) node.equals = tag.attrs.value(QStringLiteral("equals"));
    if (ne) node.differs = tag.attrs.value(QStringLiteral("not"));
    if (st) node.starts = tag.attrs.value(QStringLiteral("starts"));
  }

  static bool insideRows(const QList<Open>& stack) {
    for (const Open& open : stack)
      if (open.node.kind == Kind::Rows && !open.tag.isEmpty()) return true;
    return false;
  }

  Node element(Kind kind, const Tag& tag, bool inRows) const {
    Node node;
    node.kind = kind;
    const bool hasSrc = tag.attrs.contains(QStringLiteral("src"));
    switch (kind) {
    case Kind::Field:
      checkAttributes(tag, {QStringLiteral("src"), QStringLiteral("line"), QStringLiteral("pos"),
                            QStringLiteral("find-pos"), QStringLiteral("find-field"), QStringLiteral("strip"),
                            QStringLiteral("section"), QStringLiteral("key")});
      node.strip = tag.attrs.value(QStringLiteral("strip"));
      if (tag.attrs.contains(QStringLiteral("section")) || tag.attrs.contains(QStringLiteral("key"))) {
        iniField(tag, node);
        break;
      }
      if (!tag.attrs.contains(QStringLiteral("pos"))) fail(QStringLiteral("у <field> не задан pos"));
      node.pos = number(tag, QStringLiteral("pos"), 0, 0);
      node.line = number(tag, QStringLiteral("line"), 1, 1);
      node.findPos = number(tag, QStringLiteral("find-pos"), 0, -1);
      node.findField = number(tag, QStringLiteral("find-field"), 0, -1);
      if (hasSrc) node.src = text(tag);
      if (!hasSrc && !inRows) fail(QStringLiteral("<field> без src вне <rows>"));
      if ((node.findPos >= 0) != (node.findField >= 0))
        fail(QStringLiteral("у <field> find-pos и find-field задаются вместе"));
      if (node.findPos >= 0 && (!hasSrc || !inRows))
        fail(QStringLiteral("поиск в <field> возможен только внутри <rows> и с src"));
      break;
    case Kind::Counter:
      checkAttributes(tag, {});
      if (!inRows) fail(QStringLiteral("<counter> вне <rows>"));
      break;
    case Kind::Rows:
      checkAttributes(tag, {QStringLiteral("src"), QStringLiteral("pos"), QStringLiteral("equals"),
                            QStringLiteral("not"), QStringLiteral("starts"), QStringLiteral("whole"),
                            QStringLiteral("match-pos"), QStringLiteral("match-field")});
      if (!hasSrc) fail(QStringLiteral("у <rows> не задан src"));
      node.src = text(tag);
      node.pos = number(tag, QStringLiteral("pos"), 0, -1);
      node.whole = number(tag, QStringLiteral("whole"), 0, 0) != 0;
      condition(tag, node, node.pos >= 0);
      if (node.pos < 0 && (node.equals || node.differs || node.starts))
        fail(QStringLiteral("у <rows> условие без pos"));
      node.matchPos = positions(tag, QStringLiteral("match-pos"));
      node.matchField = positions(tag, QStringLiteral("match-field"));
      if (tag.attrs.contains(QStringLiteral("match-pos")) !=
          tag.attrs.contains(QStringLiteral("match-field")))
        fail(QStringLiteral("у <rows> match-pos и match-field задаются вместе"));
      if (node.matchPos.size() != node.matchField.size())
        fail(QStringLiteral("у <rows> в match-pos и match-field разное число позиций"));
      if (!node.matchPos.isEmpty() && !inRows) fail(QStringLiteral("<rows> с match-pos вне <rows>"));
      break;
    case Kind::Group:
      checkAttributes(tag, {QStringLiteral("pos")});
      if (!inRows) fail(QStringLiteral("<group> вне <rows>"));
      if (!tag.attrs.contains(QStringLiteral("pos"))) fail(QStringLiteral("у <group> не задан pos"));
      node.matchPos = positions(tag, QStringLiteral("pos"));
      break;
    case Kind::If:
      checkAttributes(tag, {QStringLiteral("src"), QStringLiteral("line"), QStringLiteral("pos"),
                            QStringLiteral("equals"), QStringLiteral("not"), QStringLiteral("starts"),
                            QStringLiteral("lacks-field"), QStringLiteral("section"), QStringLiteral("key")});
      if (tag.attrs.contains(QStringLiteral("section")) || tag.attrs.contains(QStringLiteral("key"))) {
        iniField(tag, node);
        condition(tag, node, true);
        break;
      }
      node.line = number(tag, QStringLiteral("line"), 1, 1);
      node.pos = number(tag, QStringLiteral("pos"), 0, hasSrc ? 0 : -1);
      if (hasSrc) node.src = text(tag);
      if (!hasSrc && (!inRows || node.pos < 0))
        fail(QStringLiteral("<if> без src возможен только внутри <rows> и с pos"));
      node.lacksField = number(tag, QStringLiteral("lacks-field"), 0, -1);
      if (node.lacksField >= 0) {
        if (hasSrc) fail(QStringLiteral("у <if> с lacks-field не задается src"));
        if (tag.attrs.contains(QStringLiteral("equals")) || tag.attrs.contains(QStringLiteral("not")) ||
            tag.attrs.contains(QStringLiteral("starts")))
          fail(QStringLiteral("у <if> задано больше одного условия"));
        break;
      }
      condition(tag, node, true);
      break;
    case Kind::Text:
      break;
    }
    return node;
  }

  // <field src=".." section=".." key="..">: a value of an ini file, alone
  // (and <if> on such a value).
  void iniField(const Tag& tag, Node& node) const {
    for (const char* other : {"line", "pos", "find-pos", "find-field"})
      if (tag.attrs.contains(QString::fromLatin1(other)))
        fail(QStringLiteral("у <field> с section и key не задается %1").arg(QString::fromLatin1(other)));
    if (!tag.attrs.contains(QStringLiteral("src")) || !tag.attrs.contains(QStringLiteral("section")) ||
        !tag.attrs.contains(QStringLiteral("key")))
      fail(QStringLiteral("у <field> значения ini-файла задаются src, section и key вместе"));
    node.ini = true;
    node.src = text(tag);
    node.section = tag.attrs.value(QStringLiteral("section"));
    node.key = tag.attrs.value(QStringLiteral("key"));
  }

  QString name_;
  QString folder_;
};

// ---- filling --------------------------------------------------------------

using Lines = QList<QStringList>;

QString field(const QStringList* fields, int pos) {
  return fields && pos >= 0 && pos < fields->size() ? fields->at(pos) : QString();
}

QString escapeHtml(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (const QChar c : value) {
    if (c == u'&')
      out += QLatin1String("&amp;");
    else if (c == u'<')
      out += QLatin1String("&lt;");
    else if (c == u'>')
      out += QLatin1String("&gt;");
    else if (c == u'"')
      out += QLatin1String("&quot;");
    else
      out += c;
  }
  return out;
}

bool holds(const Node& node, const QString& value) {
  if (node.equals) return value == *node.equals;
  if (node.differs) return value != *node.differs;
  if (node.starts) return value.startsWith(*node.starts);
  return true;
}

QString stripped(QString value, const QString& strip) {
  if (strip.isEmpty()) return value;
  if (value.startsWith(strip)) value.remove(0, strip.size());
  if (value.endsWith(strip)) value.chop(strip.size());
  return value;
}

struct Row {
  const QStringList* fields = nullptr;
  const QStringList* previous = nullptr;
  int number = 0;
};

class Filler {
public:
  Filler(const Parser& parser, QString outFolder) : parser_(parser), outFolder_(std::move(outFolder)) {
    if (!outFolder_.isEmpty() && !outFolder_.endsWith(u'\\')) outFolder_ += u'\\';
  }

  QString fill(const QList<Node>& nodes, const Row* row) {
    QString out;
    for (const Node& node : nodes)
      out += fillNode(node, row);
    return out;
  }

private:
  QString pathOf(const QString& src) const { return isFullWinPath(src) ? src : outFolder_ + src; }

  const Lines& lines(const QString& src, bool whole = false) {
    const QString cacheKey = (whole ? QStringLiteral("1") : QStringLiteral("0")) + src;
    auto it = cache_.constFind(cacheKey);
    if (it != cache_.constEnd()) return *it;
    const QString path = pathOf(src);
    QString text;
    try {
      text = fromCp1251(files::readFile(path));
    } catch (const Error& e) {
      parser_.fail(QStringLiteral("не удалось прочитать файл %1 (%2)").arg(path, e.message()));
    }
    QStringList raw = text.split(u'\n');
    if (!raw.isEmpty() && raw.last().isEmpty()) raw.removeLast(); // the read at the end
    Lines result;
    result.reserve(raw.size());
    for (QString& line : raw) {
      if (line.endsWith(u'\r')) line.chop(1);
      result.append(whole ? QStringList{line} : line.split(u'#'));
    }
    return *cache_.insert(cacheKey, result);
  }

  QString iniValue(const Node& node) const {
    const QString path = pathOf(node.src);
    try {
      return IniFile(path).readString(node.section, node.key, QString());
    } catch (const Error& e) {
      parser_.fail(QStringLiteral("не удалось прочитать файл %1 (%2)").arg(path, e.message()));
    }
  }

  QString fileField(const Node& node) {
    const Lines& all = lines(node.src);
    return node.line - 1 < all.size() ? field(&all.at(node.line - 1), node.pos) : QString();
  }

  QString lookUp(const Node& node, const Row* row) {
    const QString key = field(row->fields, node.findField);
    for (const QStringList& line : lines(node.src))
      if (field(&line, node.findPos) == key) return field(&line, node.pos);
    return QString();
  }

  // True when the line's match positions equal the enclosing row's fields.
  static bool joins(const Node& node, const QStringList& line, const Row* row) {
    for (qsizetype i = 0; i < node.matchPos.size(); ++i)
      if (field(&line, node.matchPos[i]) != field(row ? row->fields : nullptr, node.matchField[i]))
        return false;
    return true;
  }

  QString fillNode(const Node& node, const Row* row) {
    switch (node.kind) {
    case Kind::Text:
      return node.text;
    case Kind::Field: {
      QString value;
      if (node.ini)
        value = iniValue(node);
      else if (node.findPos >= 0)
        value = lookUp(node, row);
      else
        value = node.src.isEmpty() ? field(row->fields, node.pos) : fileField(node);
      return escapeHtml(stripped(value, node.strip));
    }
    case Kind::Counter:
      return QString::number(row->number);
    case Kind::If: {
      const QString value = node.ini             ? iniValue(node)
                            : node.src.isEmpty() ? field(row->fields, node.pos)
                                                 : fileField(node);
      const bool met =
          node.lacksField >= 0 ? !value.contains(field(row->fields, node.lacksField)) : holds(node, value);
      return met ? fill(node.children, row) : QString();
    }
    case Kind::Group: {
      bool starts = !row->previous;
      for (const int pos : node.matchPos)
        starts = starts || field(row->previous, pos) != field(row->fields, pos);
      return starts ? fill(node.children, row) : QString();
    }
    case Kind::Rows: {
      QString out;
      const Lines all = lines(node.src, node.whole);
      Row current;
      for (const QStringList& line : all) {
        if (node.pos >= 0 && !holds(node, field(&line, node.pos))) continue;
        if (!joins(node, line, row)) continue;
        current.fields = &line;
        ++current.number;
        out += fill(node.children, &current);
        current.previous = &line;
      }
      return out;
    }
    }
    return QString();
  }

  const Parser& parser_;
  QString outFolder_;
  QHash<QString, Lines> cache_;
};

} // namespace

DocumentTemplate DocumentTemplate::load(const QString& winPath) {
  return DocumentTemplate(winPath, fromCp1251(files::readFile(winPath)));
}

DocumentTemplate::DocumentTemplate(const QString& winPath, const QString& text)
    : path_(winPath), text_(text) {}

QString DocumentTemplate::fileName() const {
  return fileNameOf(path_);
}

QString DocumentTemplate::metaContent(const QString& name) const {
  for (const Token& token : tokenize(text_))
    if (token.tag && !token.tag->closing && token.tag->name == QLatin1String("meta") &&
        token.tag->attrs.value(QStringLiteral("name")).compare(name, Qt::CaseInsensitive) == 0)
      return token.tag->attrs.value(QStringLiteral("content")).trimmed();
  return QString();
}

bool DocumentTemplate::hasMacro(const QString& name) const {
  for (const Token& token : tokenize(text_))
    if (token.tag && !token.tag->closing && token.tag->name == QLatin1String("meta") &&
        token.tag->attrs.value(QStringLiteral("name")).compare(QLatin1String("macro"), Qt::CaseInsensitive) ==
            0 &&
        token.tag->attrs.value(QStringLiteral("content")).trimmed().compare(name, Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

QString DocumentTemplate::saveName() const {
  return metaContent(QStringLiteral("save"));
}

QString DocumentTemplate::seriesName() const {
  return metaContent(QStringLiteral("save-series"));
}

QString DocumentTemplate::gatherName() const {
  return metaContent(QStringLiteral("gather"));
}

bool DocumentTemplate::landscape() const {
  return metaContent(QStringLiteral("orientation"))
             .compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0;
}

QString DocumentTemplate::fill(const QString& outFolder) const {
  Parser parser(fileName(), folderOf(path_));
  const QList<Node> nodes = parser.parse(text_);
  return Filler(parser, outFolder).fill(nodes, nullptr);
}

} // namespace platform
