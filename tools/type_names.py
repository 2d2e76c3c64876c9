#!/usr/bin/python3
"""Fails when two different class, struct or union definitions share one
qualified name in the program's and the plug-in's sources.

Two libraries of one process that each define a type of the same name each
export its inline members (a destructor, say); the dynamic linker keeps one of
them for both, and the other library then runs it on an object of its own,
different layout. The check reads the sources, not the built libraries, so it
also sees a clash that a batched build happens to hide.

Not clashes: a type in an anonymous namespace or local to a function (it is
private to its source), types of one name in different namespaces or classes,
forward declarations and other uses of a name that define nothing.

    type_names.py [root]     the project's root, by default this file's parent's parent

Prints each clash with the places of its definitions and exits with 1; exits
with 2 when a source cannot be read as C++ (unbalanced braces), since the
check could then miss a clash.
"""

import os
import re
import sys

# The folders of the program, its libraries, its data tools and the plug-in.
# Tests, benchmarks and fuzz targets build programs of their own.
SKIPPED_FOLDERS = {"tests", "bench", "fuzz", "data", "cmake", ".git", ".ci"}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".cxx")

CLASS_KEYS = {"class", "struct", "union"}
# Words that may stand between the class key and the name.
HEAD_WORDS = {"alignas", "__attribute__", "__declspec"}

_TOKEN = re.compile(r"[A-Za-z_]\w*|::|\"\"|\d[\w.']*|\S")
_MACRO = re.compile(r"^[A-Z][A-Z0-9]*_[A-Z0-9_]*$")  # Q_DECL_EXPORT
_NUMBER_SO_FAR = re.compile(r"(?<![\w.])\d[\w'.]*$")
_RAW_STRING = re.compile(r'(?:u8|[uUL])?R"([^ ()\\\t\n]{0,16})\(')


class SourceError(Exception):
    pass


def strip_source(text):
    """The text without comments, literals and preprocessor lines; each string
    or character literal becomes a blank string token, lines are kept."""
    out = []
    i, n = 0, len(text)
    line_start = True
    skip_depth = 0  # inside "#if 0"
    while i < n:
        c = text[i]
        if line_start and c in " \t":
            out.append(c)
            i += 1
            continue
        if line_start and c == "#":
            # A directive, with its continuation lines.
            j = i
            while True:
                end = text.find("\n", j)
                if end < 0:
                    end = n
                if end > i and text[end - 1] == "\\" and end < n:
                    j = end + 1
                    continue
                break
            directive = text[i + 1 : end].strip()
            word = re.match(r"\w*", directive).group(0)
            if skip_depth:
                if word in ("if", "ifdef", "ifndef"):
                    skip_depth += 1
                elif word == "endif" or (word in ("else", "elif") and skip_depth == 1):
                    skip_depth -= 1
            elif re.match(r"if\s+0\b", directive):
                skip_depth = 1
            out.append("\n" * text.count("\n", i, end))
            i = end
            continue
        line_start = False
        if c == "\n":
            line_start = True
            out.append(c)
            i += 1
            continue
        if skip_depth:
            i += 1
            continue
        if text.startswith("//", i):
            end = text.find("\n", i)
            i = n if end < 0 else end
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("\n" * text.count("\n", i, end))
            i = end
            continue
        raw = _RAW_STRING.match(text, i)
        if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            close = ")" + raw.group(1) + '"'
            end = text.find(close, raw.end())
            end = n if end < 0 else end + len(close)
            out.append(' "" ' + "\n" * text.count("\n", i, end))
            i = end
            continue
        if c in "\"'":
            if c == "'" and _NUMBER_SO_FAR.search(text, max(0, i - 64), i):
                # A digit separator (1'000) is no literal.
                out.append(" ")
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(' "" ')
            i = j + 1
            continue
        out.append(c)
        i += 1
    return "".join(out)


def tokens(text):
    """(token, line) pairs of the stripped text."""
    result = []
    for number, line in enumerate(strip_source(text).split("\n"), start=1):
        for match in _TOKEN.finditer(line):
            result.append((match.group(0), number))
    return result


def _skip_balanced(toks, i, opening, closing):
    """The index after the bracket that closes toks[i] (an opening one)."""
    depth = 0
    while i < len(toks):
        if toks[i][0] == opening:
            depth += 1
        elif toks[i][0] == closing:
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return i


def _class_head(toks, i):
    """Reads a class head from the token after the class key. Gives (name,
    index of its opening brace) for a definition, (None, brace) for an unnamed
    one, or None when the key defines nothing here."""
    n = len(toks)
    words = []  # identifier chains, each a list of parts ("A", "::", "B", "<int>")
    while i < n:
        tok = toks[i][0]
        if tok == "[" and i + 1 < n and toks[i + 1][0] == "[":
            i = _skip_balanced(toks, i, "[", "]")
            continue
        if tok in HEAD_WORDS:
            i += 1
            if i < n and toks[i][0] == "(":
                i = _skip_balanced(toks, i, "(", ")")
            continue
        if tok == "final" and words:
            i += 1
            continue
        if re.match(r"[A-Za-z_]", tok) or tok == "::":
            if tok != "::" and words and words[-1][-1] != "::":
                words.append([tok])
            elif words:
                words[-1].append(tok)
            else:
                words.append([tok])
            i += 1
            continue
        if tok == "<" and words and words[-1][-1] != "::":
            end = _skip_balanced(toks, i, "<", ">")
            words[-1].append("".join(t for t, _ in toks[i:end]))
            i = end
            continue
        break
    if i >= n:
        return None
    tok = toks[i][0]
    if tok == ":":
        # A base clause: the body opens at the first brace, unless a ";" ends
        # the declaration first.
        j = i + 1
        while j < n and toks[j][0] not in ("{", ";"):
            if toks[j][0] == "(":
                j = _skip_balanced(toks, j, "(", ")")
                continue
            j += 1
        if j >= n or toks[j][0] != "{":
            return None
        i = j
    elif tok != "{":
        return None
    # Words before the name can only be macros (an export mark): "struct a b {"
    # declares a variable b of type a with a brace initialiser.
    if any(not _MACRO.match("".join(w)) for w in words[:-1]):
        return None
    if not words:
        return None, i
    return "".join(words[-1]), i


def definitions(text):
    """The class types a source defines, as (qualified name, line), leaving out
    those private to the source (anonymous namespace, function body)."""
    toks = tokens(text)
    found = []
    scopes = []  # (kind, name): kind is "namespace", "anonymous", "class", "block" or "linkage"
    i, n = 0, len(toks)
    while i < n:
        tok, line = toks[i]
        previous = toks[i - 1][0] if i else ""
        if tok == "namespace" and previous != "using":
            j = i + 1
            parts = []
            while j < n and (re.match(r"[A-Za-z_]", toks[j][0]) or toks[j][0] == "::"):
                if toks[j][0] not in ("inline", "::"):
                    parts.append(toks[j][0])
                j += 1
            if j < n and toks[j][0] == "{":
                scopes.append(("namespace", "::".join(parts)) if parts else ("anonymous", ""))
                i = j + 1
                continue
            i = j  # an alias: namespace a = b;
            continue
        if tok == "extern" and i + 2 < n and toks[i + 1][0] == '""' and toks[i + 2][0] == "{":
            scopes.append(("linkage", ""))
            i += 3
            continue
        if tok in CLASS_KEYS and previous not in ("enum", "friend"):
            head = _class_head(toks, i + 1)
            if head is not None:
                name, brace = head
                private = any(kind in ("anonymous", "block") for kind, _ in scopes) or name is None
                if not private and not any(kind == "class" and not outer for kind, outer in scopes):
                    enclosing = [outer for kind, outer in scopes if kind in ("namespace", "class")]
                    found.append(("::".join(enclosing + [name]), line))
                scopes.append(("class", name or ""))
                i = brace + 1
                continue
        if tok == "{":
            scopes.append(("block", ""))
        elif tok == "}":
            if not scopes:
                raise SourceError("line %d: a closing brace without an opening one" % line)
            scopes.pop()
        i += 1
    if scopes:
        raise SourceError("a brace opened is never closed")
    return found


def source_files(root):
    for folder, subfolders, files in os.walk(root):
        relative = os.path.relpath(folder, root)
        if relative == ".":
            subfolders[:] = [s for s in subfolders if s not in SKIPPED_FOLDERS and not s.startswith("build")]
        subfolders.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(folder, name)


def clashes(defined):
    """defined: (path, definitions) pairs. The names defined in more than one
    file, each with its places, in name order."""
    places = {}
    for path, names in defined:
        for name, line in names:
            places.setdefault(name, {}).setdefault(path, line)
    return [(name, sorted(by_file.items())) for name, by_file in sorted(places.items()) if len(by_file) > 1]


def main(argv):
    root = os.path.abspath(argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    defined = []
    unreadable = []
    for path in source_files(root):
        relative = os.path.relpath(path, root)
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        try:
            defined.append((relative, definitions(text)))
        except SourceError as e:
            unreadable.append("%s: %s" % (relative, e))
    for message in unreadable:
        print("cannot read as C++: " + message)
    found = clashes(defined)
    for name, by_file in found:
        print("%s is defined more than once:" % name)
        for path, line in by_file:
            print("  %s:%d" % (path, line))
    if found:
        print("Give each type its own name or namespace; a type used by one source goes into an "
              "anonymous namespace.")
        return 1
    if unreadable:
        return 2
    print("%d sources, no type name defined twice" % len(defined))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
