#!/usr/bin/python3
"""Fails when a form wires a handler to Qt without the command guard.

An error that leaves a handler unwinds through Qt's own frames, which have no
exception tables: their clean-ups are skipped and Qt is left in an undefined
state. So every handler of the program's forms runs under the command guard.

The guards are exactly these calls, and no other name (a helper or a local
function object called "guarded...", another class's `run`) counts:

- `platform::runGuarded(...)` and `platform::guarded(...)`, written with
  their namespace;
- `TMainForm::RunCommand(...)`, called from the main window's own members
  or written with its class;
- the record editor's own `run(...)` (`TfTEdit::run`), called from its own
  members or written with its class.

The check reads every `connect`, `QTimer::singleShot`, `QMetaObject::invokeMethod`
and `onExit` call, every `addAction` given a handler (any object's: a menu's,
a menu bar's, a tool bar's, a widget's), every `QShortcut` built with one,
every assignment to a drag hook (`onDragOver`, `onDragDrop`) and every call
of a helper of ours that wires one of its parameters to one of these hooks
unguarded (a function or a named lambda, found in every folder, platform/ and
engine/ included), outside platform/ and engine/ (the layers below the forms)
and the tests, and looks at the handler it wires:

- a guard call passes;
- a member function of one of Qt's own classes (`&QDialog::accept`) passes,
  unless a class of ours overrides what it runs: the slot itself, or `done`
  for `accept` and `reject`, `closeEvent` for `close`. A receiver `this` is
  of the class whose member wires the slot (and of its bases of ours); for
  another receiver every class of ours is looked at;
- a lambda, written at the hook or bound to a name in the same source
  (`const auto over = [...] {...};`), passes when everything it calls runs
  inside a guard call. Outside the guards it must not
    * throw,
    * call anything of ours: a name that the program's sources (every folder
      but the tests) declare at namespace or class scope (a function, a
      member, a class), a local function object (a name the source declares
      as a variable or parameter, or one of the lambda's captures, called
      without an object), whatever a member pointer points to, or what
      `std::invoke` and `std::apply` are given;
  and anything else it calls there (a widget's method, `std::` or `qobject_cast`)
  needs the marker below;
- anything else (`this, &TForm4::Button1Click`, a named function object, a
  helper's result) fails.

Names are matched as written, so a Qt method that shares its name with one of
ours (`QAction::setChecked`, whose name a widget of ours declares too, or an
override) counts as ours: such a call goes inside the guard.

The marker is a comment that begins with the words "widgets only", on a line
of the call or in the comment lines directly above it. It says that what the
handler does outside the guard only touches Qt's widgets and cannot throw,
and it counts only on such a lambda, e.g.

    // widgets only: the menu pops up where the operator clicked.
    connect(view, &QWidget::customContextMenuRequested, this, [view, menu](const QPoint& pos) {
      menu->popup(view->viewport()->mapToGlobal(pos));
    });

The handler of `addAction` is its last argument (a connection type or a
shortcut after it dropped); given two arguments only, the second is a
handler unless it is text (a string literal, a text made in place such as
`QStringLiteral(...)` or `tr(...)`, or a name whose own declaration makes
it a `QString` or an `auto` made from such a text: the function's local or
parameter of that name, else the member of the class at hand, declared in
any source; another object's member is text when a class of ours declares
a `QString` member of its name), as in `addAction(icon, text)`. The handler of
a `QShortcut` is its third argument; given more, the third is either a
slot's name (`SLOT(...)`), and the fourth the ambiguous key's, or a context
object (`this`, `parentWidget()`), and the handlers are the fourth and the
ambiguous key's after it, or after its own context object (the sixth). A
third argument that begins like a handler (a lambda, a member pointer, a
guard call) is taken for one. A shortcut context after them is dropped.

Key handlers (`onKeyDown`, `onKeyPress`) are guarded where the key filter
runs them, so they are not looked at here.

    handler_guards.py [root]     the project's root, by default this file's parent's parent

Prints each unguarded handler with its place and what to do, and exits with 1.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from type_names import source_files, tokens  # noqa: E402

# The layers below the forms: their hooks are the means of guarding, not uses.
UNCHECKED_FOLDERS = {"platform", "engine"}

CALLED_HOOKS = {"connect", "singleShot", "invokeMethod", "onExit"}
# Hooks called on an object (a menu's addAction) or built (a QShortcut).
ACTION_HOOK = "addAction"
SHORTCUT_HOOK = "QShortcut"
# What stands first in an argument that makes a text in place.
TEXT_MAKERS = {"QStringLiteral", "QLatin1String", "QLatin1StringView", "QString", "QStringView", "tr",
               "QObject", "QCoreApplication", "u", "U", "L", "u8"}
# The types of a name that holds text.
TEXT_TYPES = {"QString", "QStringView", "QLatin1String"}
ASSIGNED_HOOKS = {"onDragOver", "onDragDrop"}
# Guards written with their namespace.
PLATFORM_GUARDS = {"runGuarded", "guarded"}
# Guards that are members of one class, called from that class's members.
MEMBER_GUARDS = {"RunCommand": "TMainForm", "run": "TfTEdit"}
# What a Qt slot runs besides itself that a class of ours may override.
SLOT_REACHES = {"accept": {"done"}, "reject": {"done"}, "close": {"closeEvent"}}
MARKER = re.compile(r"(//|/\*)\s*widgets only\b")
_IDENTIFIER = re.compile(r"[A-Za-z_]\w*$")
_QT_CLASS = re.compile(r"Q[A-Z]\w*$")
# Words before an opening parenthesis that call nothing.
NOT_CALLS = {
    "if", "for", "while", "switch", "return", "sizeof", "alignof", "decltype", "noexcept", "catch",
    "static_cast", "dynamic_cast", "const_cast", "reinterpret_cast", "static_assert", "typeid",
    "co_return", "co_await", "requires", "alignas", "defined",
}
# Words that never stand before a declared name.
NOT_TYPES = {
    "return", "else", "case", "new", "delete", "throw", "co_return", "co_await", "co_yield", "goto",
    "sizeof", "typeid", "using", "namespace", "typedef", "public", "private", "protected", "do", "not",
    "and", "or", "emit", "Q_EMIT", "operator", "template", "typename", "class", "struct", "union", "enum",
    "if", "while", "for", "switch", "catch", "default", "this",
}
CLASS_KEYS = {"class", "struct", "union"}
OPENING = {"(": ")", "[": "]", "{": "}"}


def _close(toks, i):
    """The index of the bracket that closes toks[i] (an opening one)."""
    stack = []
    while i < len(toks):
        tok = toks[i][0]
        if tok in OPENING:
            stack.append(OPENING[tok])
        elif stack and tok == stack[-1]:
            stack.pop()
            if not stack:
                return i
        i += 1
    return len(toks) - 1


def _template_end(toks, i):
    """When toks[i] is a "<" that opens template arguments, the index of its
    ">", else None."""
    depth = 0
    j = i
    while j < len(toks):
        tok = toks[j][0]
        if tok == "<":
            depth += 1
        elif tok == ">" and toks[j - 1][0] != "-":
            depth -= 1
            if depth == 0:
                return j
        elif tok in ("(", "["):
            j = _close(toks, j)
        elif tok in (";", "{", "}", ")", "]") or (tok in ("&", "|") and j + 1 < len(toks) and toks[j + 1][0] == tok):
            return None
        j += 1
    return None


def _arguments(toks, opening):
    """The top-level arguments of the call whose "(" is at toks[opening], each
    a list of tokens, and the index of its ")"."""
    end = _close(toks, opening)
    args, current = [], []
    i = opening + 1
    while i < end:
        tok = toks[i][0]
        if tok in OPENING:
            close = _close(toks, i)
            current.extend(toks[i : close + 1])
            i = close + 1
            continue
        if tok == ",":
            args.append(current)
            current = []
        else:
            current.append(toks[i])
        i += 1
    if current:
        args.append(current)
    return args, end


def _skip_template_head(words):
    """words without a leading `template <...>`."""
    while words and words[0][0] == "template" and len(words) > 1 and words[1][0] == "<":
        end = _template_end(words, 1)
        words = words[end + 1 :] if end is not None else words[1:]
    return words


def _first_call(words):
    """The index of the first top-level "(" of a declaration's words, skipping
    template arguments, or None."""
    j = 0
    while j < len(words):
        tok = words[j][0]
        if tok == "(":
            return j
        if tok == "<" and j > 0 and _IDENTIFIER.match(words[j - 1][0]):
            end = _template_end(words, j)
            if end is not None:
                j = end + 1
                continue
        if tok in ("[", "{"):
            j = _close(words, j) + 1
            continue
        if tok == "=":
            return None
        j += 1
    return None


def _name_before(words, j):
    """The declared name before words[j] and its class qualifier (or None):
    `A :: B (` gives ("B", "A"), `~ A (` gives ("A", None)."""
    if j < 1 or not _IDENTIFIER.match(words[j - 1][0]):
        return None, None
    name = words[j - 1][0]
    qualifier = None
    k = j - 2
    if k >= 0 and words[k][0] == "~":
        k -= 1
    if k >= 1 and words[k][0] == "::" and _IDENTIFIER.match(words[k - 1][0]):
        qualifier = words[k - 1][0]
    return name, qualifier


def _parameters(words, opening):
    """The names of a parameter list's parameters (the last word of each)."""
    args, _ = _arguments(words, opening)
    names = []
    for arg in args:
        text = [t for t, _ in arg]
        if "=" in text:
            text = text[: text.index("=")]
        idents = [t for t in text if _IDENTIFIER.match(t)]
        names.append(idents[-1] if len(idents) > 1 else None)
    return names


class Source:
    """What one source declares and where its functions and classes are."""

    def __init__(self, text):
        self.text = text
        self.toks = tokens(text)
        self.lines = text.split("\n")
        n = len(self.toks)
        # The class whose members the code at each token is in, or None.
        self.enclosing = [None] * n
        # Whether each token is in a namespace's or a class's body (where
        # things are declared) rather than in code.
        self.declarative = [True] * n
        self.declared = set()  # names declared at namespace or class scope
        self.classes = {}  # class name: (base names, member names)
        self.functions = []  # (name, parameter names, "{" index, "}" index)
        self._read()
        self.locals = self._local_names()
        self.lambdas = self._named_lambdas()
        self.text_members = self._text_names()[1]
        self.declarations = self._declarations()
        # Members declared in a class's body here: class -> {name: holds text}.
        self.class_members = {}
        for name, found in self.declarations.items():
            for i, text, member_of in found:
                if member_of is not None:
                    self.class_members.setdefault(member_of, {})[name] = text

    def _declare(self, words, scope_class):
        words = _skip_template_head(words)
        call = _first_call(words)
        if call is not None:
            name, _ = _name_before(words, call)
        else:
            # A variable or member: the last name before "=", "{" or "[".
            text = [t for t, _ in words]
            for stop in ("=", "{", "["):
                if stop in text:
                    text = text[: text.index(stop)]
            idents = [t for t in text if _IDENTIFIER.match(t) and t not in NOT_TYPES]
            name = idents[-1] if len(idents) > 1 else None
        if name:
            self.declared.add(name)
            if scope_class in self.classes:
                self.classes[scope_class][1].add(name)

    def _open(self, words, i, scope_class):
        """The kind of the brace at toks[i] that ends a declaration's words,
        and the class of the code in it."""
        words = _skip_template_head(words)
        text = [t for t, _ in words]
        if not text:
            return "code", scope_class
        if text[0] == "namespace" or (text[0] == "extern" and text[1:2] == ['""']):
            return "namespace", None
        call = _first_call(words)
        head = text[:call] if call is not None else text
        if "enum" in head:
            return "code", scope_class
        if "=" in head:
            return "expression", scope_class
        keys = [k for k, t in enumerate(head) if t in CLASS_KEYS]
        if keys and call is None:
            after = words[keys[0] + 1 :]
            name, bases = None, []
            k = 0
            while k < len(after):
                tok = after[k][0]
                if tok == "(":
                    k = _close(after, k) + 1
                    continue
                if tok == ":" and name:
                    break
                if _IDENTIFIER.match(tok) and tok not in ("final", "alignas") and not re.match(r"^[A-Z][A-Z0-9_]*$", tok):
                    name = tok
                k += 1
            for part in " ".join(t for t, _ in after[k + 1 :]).split(","):
                idents = [w for w in re.sub(r"<[^<>]*>", "", part).split() if _IDENTIFIER.match(w)]
                idents = [w for w in idents if w not in ("public", "protected", "private", "virtual")]
                if idents:
                    bases.append(idents[-1])
            if name:
                self.declared.add(name)
                self.classes.setdefault(name, ([], set()))[0].extend(bases)
                if scope_class in self.classes:
                    self.classes[scope_class][1].add(name)
            return "class", name
        if call is not None:
            name, qualifier = _name_before(words, call)
            if name:
                self.declared.add(name)
                if qualifier is None and scope_class in self.classes:
                    self.classes[scope_class][1].add(name)
                self.functions.append([name, _parameters(words, call), i, None])
                return "function", qualifier or scope_class
        return "code", scope_class

    def _read(self):
        toks = self.toks
        stack = []  # (kind, class, index of its entry in functions or None)
        start = 0  # where the declaration at the current scope began
        i = 0
        while i < len(toks):
            tok = toks[i][0]
            kind, scope_class, _ = stack[-1] if stack else ("namespace", None, None)
            declarative = kind in ("namespace", "class")
            self.enclosing[i] = scope_class
            self.declarative[i] = declarative
            if tok in ("(", "[") and declarative:
                # A declaration's parentheses (parameters, default arguments).
                end = _close(toks, i)
                for k in range(i, end + 1):
                    self.enclosing[k] = scope_class
                    self.declarative[k] = True
                i = end + 1
                continue
            if tok == "{":
                if declarative:
                    new_kind, new_class = self._open(toks[start:i], i, scope_class)
                    entry = len(self.functions) - 1 if new_kind == "function" else None
                else:
                    new_kind, new_class, entry = "code", scope_class, None
                stack.append((new_kind, new_class, entry))
                if new_kind in ("namespace", "class"):
                    start = i + 1
            elif tok == "}" and stack:
                closed_kind, _, entry = stack.pop()
                following = toks[i + 1][0] if i + 1 < len(toks) else ""
                if entry is not None:
                    if following in (",", "{"):
                        # A member's braced initialiser before the constructor's body.
                        self.functions.pop(entry)
                    else:
                        self.functions[entry][3] = i
                outer = stack[-1][0] if stack else "namespace"
                if outer in ("namespace", "class") and closed_kind != "expression" and following not in (",", "{"):
                    start = i + 1
            elif tok == ";" and declarative:
                self._declare(toks[start:i], scope_class)
                start = i + 1
            elif tok == ":" and declarative and toks[start:i] and toks[i - 1][0] in ("public", "private", "protected", "signals", "slots", "Q_SLOTS", "Q_SIGNALS"):
                start = i + 1
            i += 1

    def _local_names(self):
        """Names the source declares anywhere as a variable, parameter or
        function: a name after a type and before what follows a declarator."""
        names = set()
        toks = self.toks
        for i in range(1, len(toks) - 1):
            tok, before, after = toks[i][0], toks[i - 1][0], toks[i + 1][0]
            if not _IDENTIFIER.match(tok) or tok in NOT_TYPES or after not in ("=", "(", "{", ",", ")", ";", "[", ":"):
                continue
            arrow = before == ">" and toks[i - 2][0] == "-"
            if (_IDENTIFIER.match(before) and before not in NOT_TYPES) or (before in (">", "*", "&") and not arrow):
                names.add(tok)
        return names

    def _text_names(self):
        """The names the source declares as text, and of those the members of
        a class: a name after a text type (`const QString& caption`), or an
        `auto` one made from a text in place (`auto caption = tr("...")`)."""
        names, members = set(), set()
        toks = self.toks
        for i in range(1, len(toks) - 1):
            tok = toks[i][0]
            if not _IDENTIFIER.match(tok) or toks[i + 1][0] not in ("=", "{", "(", ";", ",", ")"):
                continue
            k = i - 1
            while k > 0 and toks[k][0] in ("&", "*", "const"):
                k -= 1
            typed = toks[k][0] in TEXT_TYPES
            made = (toks[k][0] == "auto" and toks[i + 1][0] == "=" and i + 2 < len(toks)
                    and (toks[i + 2][0] == '""' or toks[i + 2][0] in TEXT_MAKERS))
            if typed or made:
                names.add(tok)
                if self.declarative[i] and self.enclosing[i] is not None:
                    members.add(tok)
        return names, members

    def _declarations(self):
        """Where the source declares each name: name -> [(index, whether it
        holds text, the class whose body declares it as a member or None)].
        A declaration is a name after a type, as in _local_names and
        _text_names."""
        found = {}
        toks = self.toks
        depth = 0  # parentheses open at the token: a parameter is no member
        for i in range(1, len(toks) - 1):
            tok = toks[i][0]
            if tok == "(":
                depth += 1
            elif tok == ")":
                depth = max(0, depth - 1)
            if not _IDENTIFIER.match(tok) or tok in NOT_TYPES:
                continue
            before, after = toks[i - 1][0], toks[i + 1][0]
            k = i - 1
            while k > 0 and toks[k][0] in ("&", "*", "const"):
                k -= 1
            text = after in ("=", "{", "(", ";", ",", ")") and (
                toks[k][0] in TEXT_TYPES
                or (toks[k][0] == "auto" and after == "=" and i + 2 < len(toks)
                    and (toks[i + 2][0] == '""' or toks[i + 2][0] in TEXT_MAKERS)))
            arrow = before == ">" and toks[i - 2][0] == "-"
            typed = after in ("=", "(", "{", ",", ")", ";", "[", ":") and (
                (_IDENTIFIER.match(before) and before not in NOT_TYPES) or (before in (">", "*", "&") and not arrow))
            if not (text or typed):
                continue
            member = self.declarative[i] and depth == 0 and self.enclosing[i] is not None
            found.setdefault(tok, []).append((i, bool(text), self.enclosing[i] if member else None))
        return found

    def declared_text(self, name, at, project):
        """Whether the declaration of name that the code at toks[at] sees
        holds text: a local or parameter of the function there, else a member
        of its class (declared here or in another source, bases included),
        else one declared at namespace scope here. None when none is found."""
        found = self.declarations.get(name, [])
        function = self.function_at(at)
        if function is not None:
            inside = [text for i, text, _ in found if function[2] < i < at]
            if inside:
                return inside[-1]
            if name in function[1]:
                heading = [text for i, text, _ in found if i < function[2]]
                if heading:
                    return heading[-1]
        owner = self.enclosing[at] if at < len(self.enclosing) else None
        if owner is not None:
            here = self.class_members.get(owner, {})
            if name in here:
                return here[name]
            member = project.member_text(owner, name)
            if member is not None:
                return member
        outside = [text for i, text, member_of in found
                   if member_of is None and self.declarative[i] and self.enclosing[i] is None]
        return outside[-1] if outside else None

    def _named_lambdas(self):
        """Lambdas bound to a name: name -> [their token lists]."""
        found = {}
        toks = self.toks
        for i in range(1, len(toks) - 2):
            if toks[i][0] == "=" and toks[i + 1][0] == "[" and _IDENTIFIER.match(toks[i - 1][0]):
                end = _lambda_end(toks, i + 1)
                if end is not None:
                    found.setdefault(toks[i - 1][0], []).append(toks[i + 1 : end + 1])
        return found

    def function_at(self, i):
        """The innermost function whose body holds toks[i]."""
        best = None
        for function in self.functions:
            if function[3] is not None and function[2] < i < function[3]:
                if best is None or function[2] > best[2]:
                    best = function
        return best


def _lambda_end(toks, i):
    """When toks[i] opens a lambda's captures, the index of its body's "}"."""
    j = _close(toks, i) + 1
    while j < len(toks) and toks[j][0] != "{":
        if toks[j][0] in (";", ",", ")", "}", "]"):
            return None
        j = _close(toks, j) + 1 if toks[j][0] in OPENING else j + 1
    return _close(toks, j) if j < len(toks) else None


class Project:
    """What the program's sources declare: the names of ours, the classes and
    the helpers that wire a parameter to a hook."""

    def __init__(self, sources):
        self.declared = set()
        self.classes = {}
        self.text_members = set()  # members of a class of ours that hold text
        self.class_members = {}  # class: {member: whether it holds text}
        for source in sources:
            self.declared |= source.declared
            self.text_members |= source.text_members
            for name, members in source.class_members.items():
                self.class_members.setdefault(name, {}).update(members)
            for name, (bases, members) in source.classes.items():
                known = self.classes.setdefault(name, (set(), set()))
                known[0].update(bases)
                known[1].update(members)
        # helper name: the index of the parameter it wires
        self.helpers = {}
        for _ in range(4):  # helpers that wrap helpers
            before = dict(self.helpers)
            for source in sources:
                self._find_helpers(source)
            if before == self.helpers:
                break

    def members(self, name, seen=None):
        """What a class of ours and the classes of ours it derives from declare."""
        seen = seen if seen is not None else set()
        if name in seen or name not in self.classes:
            return set()
        seen.add(name)
        bases, members = self.classes[name]
        result = set(members)
        for base in bases:
            result |= self.members(base, seen)
        return result

    def member_text(self, owner, name, seen=None):
        """Whether the member name of a class of ours (or of the classes of
        ours it derives from) holds text; None when none declares it."""
        seen = seen if seen is not None else set()
        if owner in seen:
            return None
        seen.add(owner)
        members = self.class_members.get(owner, {})
        if name in members:
            return members[name]
        for base in self.classes.get(owner, ((), ()))[0]:
            found = self.member_text(base, name, seen)
            if found is not None:
                return found
        return None

    def overridden(self, name):
        """Whether any class of ours declares the member name."""
        return any(name in members for _, members in self.classes.values())

    def _find_helpers(self, source):
        toks = source.toks
        for hook, args, handler, _, _ in _hook_calls(source, self):
            owners = [f for f in source.functions if f[3] is not None and f[2] < hook < f[3]]
            owners += [
                (name, _lambda_parameters(body), 0, 0)
                for name, bodies in source.lambdas.items()
                for body in bodies
                if body[0][1] <= toks[hook][1] <= body[-1][1] and _contains(body, toks[hook])
            ]
            wired = _wired_names(handler, source, self)
            for name, parameters, _, _ in owners:
                for index, parameter in enumerate(parameters):
                    if parameter and parameter in wired and name not in CALLED_HOOKS:
                        self.helpers.setdefault(name, index)


def _wired_names(handler, source, project):
    """The names of the function objects a handler runs unguarded: itself
    when it is a name (`handler`, `std::move(handler)`), or the names a lambda
    calls outside the guard."""
    text = [t for t, _ in handler]
    if len(text) == 1:
        return set(text)
    if text[:3] == ["std", "::", "move"] or text[:3] == ["std", "::", "forward"]:
        return {t for t in text[3:] if _IDENTIFIER.match(t)}
    if text[:1] == ["["]:
        end = _lambda_end(handler, 0)
        if end is not None:
            opening = _close(handler, 0) + 1
            while handler[opening][0] != "{":
                opening = _close(handler, opening) + 1 if handler[opening][0] in OPENING else opening + 1
            body = handler[opening + 1 : end]
            return {what for what, _ in _calls(body, source, project, _index(source, body[0]) if body else 0)}
    return set()


def _contains(body, token):
    return any(t is token for t in body)


def _lambda_parameters(body):
    """A lambda's parameter names (body: its tokens from "[")."""
    j = _close(body, 0) + 1
    if j < len(body) and body[j][0] == "(":
        return _parameters(body, j)
    return []


def _captures(expr):
    """The names a lambda captures."""
    names = set()
    for arg in _arguments(expr, 0)[0] if expr and expr[0][0] == "[" else []:
        idents = [t for t, _ in arg if _IDENTIFIER.match(t)]
        if idents:
            names.add(idents[0])
    return names


def _guard_length(body, i, source, at):
    """When a guard call begins at body[i], the index of its "(", else None.
    at: the source's index of body[i], for the class the call is made in."""
    tok = body[i][0]
    before = body[i - 1][0] if i > 0 else ""
    before2 = body[i - 2][0] if i > 1 else ""
    global_only = before != "::" or not _IDENTIFIER.match(before2)  # not other::platform::
    if tok == "platform" and i + 3 < len(body) and body[i + 1][0] == "::" and global_only:
        if body[i + 2][0] in PLATFORM_GUARDS and body[i + 3][0] == "(":
            return i + 3
        return None
    if tok in MEMBER_GUARDS and i + 1 < len(body) and body[i + 1][0] == "(":
        owner = MEMBER_GUARDS[tok]
        if before == "::":
            return i + 1 if before2 == owner else None
        if before in (".", ">") and not (before == ">" and before2 == "-" and body[i - 3][0] == "this"):
            return None
        return i + 1 if source is not None and source.enclosing[at] == owner else None
    return None


def _calls(body, source, project, offset):
    """What body (a lambda's tokens after its "{") does outside the guard
    calls: a list of (what, of ours). offset: the source's index of body[0]."""
    found = []
    i = 0
    while i < len(body):
        tok = body[i][0]
        opening = _guard_length(body, i, source, offset + i)
        if opening is not None:
            i = _close(body, opening) + 1
            continue
        if tok == "throw":
            found.append(("throw", True))
        following = body[i + 1][0] if i + 1 < len(body) else ""
        if tok == ")" and following == "(":
            group = []
            depth = 0
            for k in range(i, -1, -1):
                depth += {")": 1, "(": -1}.get(body[k][0], 0)
                group.append(body[k][0])
                if depth == 0:
                    break
            text = "".join(reversed(group))
            if "->*" in text or ".*" in text:
                found.append(("a member pointer", True))
        if _IDENTIFIER.match(tok) and tok not in NOT_CALLS:
            call = i + 1
            if following == "<":
                end = _template_end(body, i + 1)
                call = end + 1 if end is not None else None
            if call is not None and call < len(body) and body[call][0] == "(":
                before = body[i - 1][0] if i > 0 else ""
                member = before in (".", "::") or (before == ">" and i > 1 and body[i - 2][0] == "-")
                # std::invoke and std::apply call what they are given.
                ours = tok in project.declared or (before == "::" and tok in ("invoke", "apply"))
                if not member:
                    ours = ours or tok in source.locals
                found.append((tok, ours))
        i += 1
    return found


def verdict(expr, source, project, hook, args):
    """Why the handler expression (a list of (token, line)) is unguarded, as
    (reason, whether the marker may excuse it), or (None, False) when it runs
    under the guard."""
    text = [t for t, _ in expr]
    if not text:
        return None, False
    at = _index(source, expr[0])
    if text[0] == "[":
        end = _lambda_end(expr, 0)
        if end is None:
            return "a lambda without a body", False
        opening = _close(expr, 0) + 1
        while expr[opening][0] != "{":
            opening = _close(expr, opening) + 1 if expr[opening][0] in OPENING else opening + 1
        body = expr[opening + 1 : end]
        calls = _calls(body, source, project, at + opening + 1)
        captured = _captures(expr)
        calls = [(what, ours or (what in captured and not _member_call(body, what))) for what, ours in calls]
        for what, ours in calls:
            if what == "throw":
                return "a lambda that throws outside the guard", False
            if ours:
                if what == "a member pointer":
                    return "a lambda that calls through a member pointer outside the guard", False
                return "a lambda that calls %s of ours outside the guard" % what, False
        if calls:
            return "an unmarked lambda that calls %s outside the guard" % calls[0][0], True
        return None, False
    if text[0] == "&":
        parts = [t for t in text[1:] if t != "::"]
        if len(parts) > 1 and _QT_CLASS.match(parts[-2]):
            slot = parts[-1]
            reached = {slot} | SLOT_REACHES.get(slot, set())
            receiver = _receiver(args)
            if receiver == ["this"] and source is not None and source.enclosing[at] in project.classes:
                owner = source.enclosing[at]
                overrides = sorted(reached & project.members(owner))
            else:
                owner = None
                overrides = sorted(name for name in reached if project.overridden(name))
            if overrides:
                return "Qt's slot &%s, which runs %s of %s" % (
                    "".join(text[1:]), " and ".join(overrides), owner or "a class of ours"), False
            return None, False
        return "an unguarded member handler &%s" % "".join(text[1:]), False
    if _IDENTIFIER.match(text[0]) and len(text) == 1 and source is not None and text[0] in source.lambdas:
        for body in source.lambdas[text[0]]:
            reason = verdict(body, source, project, hook, args)
            if reason[0]:
                return ("%s (%s)" % (reason[0], text[0]),) + reason[1:]
        return None, False
    i = 0
    while i + 1 < len(expr) and expr[i + 1][0] == "::" and expr[i][0] != "platform":
        i += 2
    if i == 0 and text[:1] == ["::"]:
        i = 1
    opening = _guard_length(expr, i, source, at + i) if i < len(expr) else None
    if opening is not None and _close(expr, opening) == len(expr) - 1:
        return None, False
    return "an unguarded handler %s" % " ".join(text), False


def _index(source, token):
    """The index of a token (one of the source's own) in the source."""
    if source is not None:
        for k, candidate in enumerate(source.toks):
            if candidate is token:
                return k
    return 0


def _member_call(body, name):
    for i in range(1, len(body)):
        if body[i][0] == name and body[i - 1][0] in (".", ">", "::"):
            return True
    return False


def _receiver(args):
    """The receiver of a call of a hook: the argument before the handler."""
    if len(args) >= 2:
        return [t for t, _ in args[-2]]
    return []


def _handler_of(args):
    """The arguments up to the handler (a connection type after it dropped)."""
    if len(args) > 2:
        last = [t for t, _ in args[-1]]
        if last[:2] == ["Qt", "::"] and last[-1].endswith("Connection"):
            args = args[:-1]
    return args


def _is_text(arg, source, project):
    """Whether an argument is text: a literal, a text made in place, or a
    name whose own declaration holds text (`QString`, or `auto` made from a
    text): the local or parameter it names, else the member of the class at
    hand (`caption_`, `this->caption_`), declared here or in another source.
    Another object's member (`form->Caption`) is text when a class of ours
    declares a text member of that name, its type being unknown here."""
    text = [t for t, _ in arg]
    if not text:
        return False
    if text[0] == '""' or text[0] in TEXT_MAKERS:
        return True
    if not _IDENTIFIER.match(text[-1]):
        return False
    at = _index(source, arg[-1])
    if len(text) == 1:
        return bool(source.declared_text(text[0], at, project))
    accessed = text[-2] == "." or (text[-2:-1] == [">"] and text[-3:-2] == ["-"])
    if not accessed:
        return False
    if text[:-1] in (["this", "-", ">"], ["(", "*", "this", ")", "."]):
        owner = source.enclosing[at]
        return bool(owner is not None and (source.class_members.get(owner, {}).get(text[-1])
                                           or project.member_text(owner, text[-1])))
    return text[-1] in project.text_members


def _without_trailing(args, dropped):
    """args without the last ones that dropped(tokens) says are no handler."""
    while len(args) > 1 and dropped([t for t, _ in args[-1]]):
        args = args[:-1]
    return args


def _action_handlers(args, source, project):
    """The indices of the handlers among an addAction call's arguments."""
    args = _without_trailing(args, lambda last: last[:1] == ["QKeySequence"] or last[:2] == ["Qt", "::"])
    if len(args) < 2 or (len(args) == 2 and _is_text(args[1], source, project)):
        return []
    return [len(args) - 1]


def _begins_a_handler(words):
    """Whether an argument's words begin like a handler: a lambda, a member
    pointer, a slot's name (SLOT(...), a literal) or a guard call."""
    words = words[1:] if words[:1] == ["::"] else words
    if words[:1] in (["["], ["&"], ['""'], ["SLOT"], ["SIGNAL"]) or words[:1] and words[0] in MEMBER_GUARDS:
        return True
    return words[:2] == ["platform", "::"] and len(words) > 2 and words[2] in PLATFORM_GUARDS


def _shortcut_handlers(args):
    """The indices of the handlers among a QShortcut's constructor arguments."""
    args = _without_trailing(args, lambda last: last[:2] == ["Qt", "::"] and last[-1].endswith("Shortcut"))
    if len(args) < 3:
        return []
    if len(args) == 3:
        return [2]
    third = [t for t, _ in args[2]]
    # With more, the third is a slot's name (SLOT(...), the ambiguous one's
    # after it), or a context object (`this`, `parentWidget()`) before the
    # functor, the ambiguous one's after it or after its own context object.
    # Whatever begins like a handler (a lambda, a member pointer, a guard) is
    # taken for one.
    if _begins_a_handler(third):
        return [2, 3]
    return [3] if len(args) == 4 else [3, 4] if len(args) == 5 else [3, 5]


def _hook_calls(source, project):
    """Each hook a source calls or assigns: (index of the hook's token, the
    arguments up to the handler, the handler's tokens, the hook's name, the
    line of its last token)."""
    toks = source.toks
    for i, (tok, line) in enumerate(toks):
        previous = "".join(t for t, _ in toks[max(0, i - 2) : i])
        following = toks[i + 1][0] if i + 1 < len(toks) else ""
        # Another object's member of that name (an office connection) is no hook.
        member = previous.endswith((".", "->"))
        if tok in CALLED_HOOKS and following == "(" and not member:
            args, end = _arguments(toks, i + 1)
            args = _handler_of(args)
            yield i, args, args[-1] if args else [], tok, toks[end][1]
        elif tok == ACTION_HOOK and following == "(" and not source.declarative[i]:
            args, end = _arguments(toks, i + 1)
            for index in _action_handlers(args, source, project):
                yield i, args[: index + 1], args[index], tok, toks[end][1]
        elif tok == SHORTCUT_HOOK and not source.declarative[i] and not previous.endswith("::"):
            # `QShortcut(...)`, `QShortcut name(...)`, `make_unique<QShortcut>(...)`.
            j = i + 1
            if j < len(toks) and (_IDENTIFIER.match(toks[j][0]) or toks[j][0] == ">"):
                j += 1
            if j < len(toks) and toks[j][0] in ("(", "{"):
                args, end = _arguments(toks, j)
                for index in _shortcut_handlers(args):
                    yield i, args[: index + 1], args[index], tok, toks[end][1]
        elif tok in project.helpers and following == "(" and not source.declarative[i]:
            args, end = _arguments(toks, i + 1)
            index = project.helpers[tok]
            if index < len(args):
                yield i, args[: index + 1], args[index], tok, toks[end][1]
        elif tok in ASSIGNED_HOOKS and following == "=":
            j = i + 2
            while j < len(toks) and toks[j][0] != ";":
                j = _close(toks, j) + 1 if toks[j][0] in OPENING else j + 1
            yield i, [], toks[i + 2 : j], tok, toks[min(j, len(toks) - 1)][1]


def _marked(lines, first, last):
    """True when a line of first..last (1-based) or a comment line directly
    above first carries the marker."""
    for number in range(first, last + 1):
        if MARKER.search(lines[number - 1]):
            return True
    number = first - 1
    while number >= 1 and lines[number - 1].lstrip().startswith(("//", "/*", "*")):
        if MARKER.search(lines[number - 1]):
            return True
        number -= 1
    return False


def _wires_a_parameter(source, project, i, handler):
    """Whether the hook at toks[i] is a helper's own wiring of its parameter
    (its callers are checked instead)."""
    words = _wired_names(handler, source, project)
    function = source.function_at(i)
    if function and function[0] in project.helpers and set(function[1]) & words:
        return True
    for name, bodies in source.lambdas.items():
        if name in project.helpers:
            for body in bodies:
                if _contains(body, source.toks[i]) and set(_lambda_parameters(body)) & words:
                    return True
    return False


def findings(text, project=None, source=None):
    """The unguarded handlers a source wires, as (line, hook, reason). project:
    what the program declares, by default what this source declares."""
    source = source or Source(text)
    project = project or Project([source])
    found = []
    for i, args, handler, hook, last_line in _hook_calls(source, project):
        reason, excusable = verdict(handler, source, project, i, args)
        if not reason or _wires_a_parameter(source, project, i, handler):
            continue
        if excusable and _marked(source.lines, source.toks[i][1], last_line):
            continue
        found.append((source.toks[i][1], hook, reason))
    return found


def checked_files(root):
    for path in source_files(root):
        relative = os.path.relpath(path, root)
        if relative.split(os.sep)[0] not in UNCHECKED_FOLDERS:
            yield relative


ADVICE = """
Each handler runs under the command guard:
  - wire a form's handler as platform::guarded(this, &Form::Handler), or call it inside
    platform::runGuarded(caption, [&] { ... }), TMainForm::RunCommand or the record
    editor's run (no other name counts, whatever it is called);
  - in a lambda, put every call of ours (a function, member or function object the program
    declares, a member pointer's call) and every throw inside that guard call;
  - a lambda that outside the guard only calls Qt's or std's own functions on widgets carries
    a comment beginning "// widgets only" on a line of the call or directly above it;
  - for a Qt slot that a form of ours overrides (accept or reject with done, close with
    closeEvent), wire the form's handler through platform::guarded instead.
See the top of tools/handler_guards.py for the rules."""


def main(argv):
    root = os.path.abspath(argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    sources = {}
    for path in source_files(root):
        with open(path, encoding="utf-8", errors="replace") as f:
            sources[os.path.relpath(path, root)] = Source(f.read())
    project = Project(list(sources.values()))
    count = 0
    failures = 0
    for relative in checked_files(root):
        source = sources[relative]
        count += 1
        for line, hook, reason in findings(source.text, project, source):
            print("%s:%d: %s wires %s" % (relative, line, hook, reason))
            failures += 1
    if failures:
        print(ADVICE.strip("\n"))
        return 1
    print("%d sources, every handler wired under the command guard" % count)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
