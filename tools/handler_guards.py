#!/usr/bin/python3
"""Fails when a form wires a handler to Qt without the command guard.

An error that leaves a handler unwinds through Qt's own frames, which have no
exception tables: their clean-ups are skipped and Qt is left in an undefined
state. So every handler of the program's forms runs under the command guard:
`platform::guarded(form, &Form::Handler)`, `platform::runGuarded(...)`,
`TMainForm::RunCommand`, a form's run route (`run(...)`), a helper whose name
starts with "guarded", or a function object of such a name (one that a guard
made, kept for later).

The check reads every `connect`, `QTimer::singleShot`, `QMetaObject::invokeMethod`
and `onExit` call and
every assignment to a drag hook (`onDragOver`, `onDragDrop`) outside
platform/ and engine/ (the layers below the forms) and the tests, and looks at
the handler it wires:

- a guard call or a function object named as above passes;
- a member function of one of Qt's own classes (`&QDialog::accept`) passes:
  it throws none of our errors;
- a lambda passes when everything it calls runs inside a guard call; a lambda
  that calls anything outside one (a widget's method, `setModalResult`) must
  carry the marker below;
- anything else (`this, &TForm4::Button1Click`, a named function object)
  fails.

The marker is a comment holding the words "widgets only", on a line of the
call or in the comment lines directly above it. It says that what the handler
does outside the guard only touches widgets and cannot throw, e.g.

    // widgets only: the menu pops up where the operator clicked.
    connect(view, &QWidget::customContextMenuRequested, this, [view, menu](const QPoint& pos) {
      menu->popup(view->viewport()->mapToGlobal(pos));
    });

Key handlers (`onKeyDown`, `onKeyPress`) are guarded where the key filter
runs them, so they are not looked at here.

    handler_guards.py [root]     the project's root, by default this file's parent's parent

Prints each unguarded handler with its place and exits with 1.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from type_names import source_files, tokens  # noqa: E402

# The layers below the forms: their hooks are the means of guarding, not uses.
UNCHECKED_FOLDERS = {"platform", "engine"}

CALLED_HOOKS = {"connect", "singleShot", "invokeMethod", "onExit"}
ASSIGNED_HOOKS = {"onDragOver", "onDragDrop"}
GUARD_CALLS = {"runGuarded", "RunCommand", "run"}
MARKER = re.compile(r"(//|/\*).*\bwidgets only\b")
_IDENTIFIER = re.compile(r"[A-Za-z_]\w*$")
_QT_CLASS = re.compile(r"Q[A-Z]\w*$")
# Words before an opening parenthesis that call nothing.
NOT_CALLS = {"if", "for", "while", "switch", "return", "sizeof", "alignof", "decltype", "noexcept", "catch"}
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


def _is_guard(name):
    return name in GUARD_CALLS or name.startswith("guarded")


def _without_qualifier(expr):
    i = 0
    while i + 1 < len(expr) and (expr[i][0] == "::" or expr[i + 1][0] == "::"):
        i += 1
    return expr[i:]


def _calls_outside_guard(body):
    """The first name called in body outside a guard call, or None."""
    i = 0
    while i < len(body):
        tok = body[i][0]
        following = body[i + 1][0] if i + 1 < len(body) else ""
        if following == "(" and _IDENTIFIER.match(tok):
            if _is_guard(tok):
                i = _close(body, i + 1) + 1
                continue
            if tok not in NOT_CALLS:
                return tok
        i += 1
    return None


def verdict(expr):
    """Why the handler expression (a list of (token, line)) is unguarded, or
    None when it runs under the guard."""
    text = [t for t, _ in expr]
    if not text:
        return None
    if text[0] == "[":
        i = _close(expr, 0) + 1
        while i < len(expr) and expr[i][0] != "{":
            i = _close(expr, i) + 1 if expr[i][0] in OPENING else i + 1
        if i >= len(expr):
            return "a lambda without a body"
        called = _calls_outside_guard(expr[i + 1 : _close(expr, i)])
        return None if called is None else "an unmarked lambda that calls %s outside the guard" % called
    if text[0] == "&":
        parts = [t for t in text[1:] if t != "::"]
        if len(parts) > 1 and _QT_CLASS.match(parts[-2]):
            return None
        return "an unguarded member handler &%s" % "".join(text[1:])
    call = _without_qualifier(expr)
    if len(call) == 1 and _is_guard(call[0][0]):
        return None
    if len(call) > 1 and _is_guard(call[0][0]) and call[1][0] == "(" and _close(call, 1) == len(call) - 1:
        return None
    return "an unguarded handler %s" % " ".join(text)


def _handler_of(hook, args):
    """The argument of a hook call that is the handler."""
    if len(args) > 2:
        last = [t for t, _ in args[-1]]
        if last[:2] == ["Qt", "::"] and last[-1].endswith("Connection"):
            args = args[:-1]
    return args[-1] if args else []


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


def findings(text):
    """The unguarded handlers a source wires, as (line, hook, reason)."""
    toks = tokens(text)
    lines = text.split("\n")
    found = []
    for i, (tok, line) in enumerate(toks):
        previous = "".join(t for t, _ in toks[max(0, i - 2) : i])
        following = toks[i + 1][0] if i + 1 < len(toks) else ""
        # Another object's member of that name (an office connection) is no hook.
        member = previous.endswith((".", "->"))
        if tok in CALLED_HOOKS and following == "(" and not member:
            args, end = _arguments(toks, i + 1)
            expr = _handler_of(tok, args)
            last_line = toks[end][1]
        elif tok in ASSIGNED_HOOKS and following == "=":
            j = i + 2
            while j < len(toks) and toks[j][0] != ";":
                j = _close(toks, j) + 1 if toks[j][0] in OPENING else j + 1
            expr = toks[i + 2 : j]
            last_line = toks[min(j, len(toks) - 1)][1]
        else:
            continue
        reason = verdict(expr)
        if reason and not _marked(lines, line, last_line):
            found.append((line, tok, reason))
    return found


def checked_files(root):
    for path in source_files(root):
        relative = os.path.relpath(path, root)
        if relative.split(os.sep)[0] not in UNCHECKED_FOLDERS:
            yield relative


def main(argv):
    root = os.path.abspath(argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    count = 0
    failures = 0
    for relative in checked_files(root):
        with open(os.path.join(root, relative), encoding="utf-8", errors="replace") as f:
            text = f.read()
        count += 1
        for line, hook, reason in findings(text):
            print("%s:%d: %s wires %s" % (relative, line, hook, reason))
            failures += 1
    if failures:
        print("Wire each handler through platform::guarded (or runGuarded, RunCommand, the form's run "
              "route); a lambda that only touches widgets carries a \"// widgets only\" comment.")
        return 1
    print("%d sources, every handler wired under the command guard" % count)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
