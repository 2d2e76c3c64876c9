#!/usr/bin/python3
"""The check of type names defined twice: what counts as a definition, which
definitions are private to their source, and the report over a folder."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
import type_names  # noqa: E402

sys.path.insert(0, os.path.dirname(__file__))
from source_tree import run_check  # noqa: E402


class Definitions(unittest.TestCase):
    CASES = [
        ("a plain struct", "struct A { int x; };", ["A"]),
        ("a class with bases and an export mark",
         "class ROSTERRA_EXPORT A final : public B, private C<D> {\n};", ["A"]),
        ("nested namespaces and classes",
         "namespace a { namespace b::c { class X { struct Y {}; }; } }", ["a::b::c::X", "a::b::c::X::Y"]),
        ("an out-of-line nested class", "namespace n { struct A::B { }; }", ["n::A::B"]),
        ("a union and an attribute", "union [[nodiscard]] U { int i; float f; };", ["U"]),
        ("a specialisation", "template <> struct std::hash<Key> { };", ["std::hash<Key>"]),
        ("a class template", "template <class T, typename U = int> class Box { };", ["Box"]),
        ("an anonymous namespace", "namespace { struct A {}; } namespace n { namespace { class B {}; } }", []),
        ("a class local to a function", "void f() { struct Local { }; }", []),
        ("a class in a member function's body", "struct A { void f() { struct L {}; } };", ["A"]),
        ("forward declarations and uses",
         "class A; struct B; namespace platform { class Table; }\n"
         "friend class C; struct stat st; struct tm* now(); struct tm local() { return {}; }", []),
        ("a variable with a brace initialiser", "struct A a{1};", []),
        ("template parameters", "template <class T> void f(); template <template <class> class TT> void g();", []),
        ("scoped enumerations", "enum class E { a }; enum struct F : int { b };", []),
        ("an unnamed struct and what it holds", "struct { struct Inner {} i; } value;", []),
        ("comments, strings and directives",
         '// struct A {}\n/* class B {} */ const char* s = "struct C {}";\n'
         "#define D struct D {}\n#if 0\nstruct E {};\n#endif\nchar c = '{'; int n = 1'000;\n"
         'auto r = R"x(struct F { )x";', []),
        ("a C linkage block and a namespace alias",
         'extern "C" { struct Export { }; } namespace fs = std::filesystem; struct After {};',
         ["Export", "After"]),
        ("a using directive", "using namespace platform; struct A {};", ["A"]),
    ]

    def test_cases(self):
        for title, source, expected in self.CASES:
            with self.subTest(title):
                self.assertEqual([name for name, _ in type_names.definitions(source)], expected, source)

    def test_line_of_the_definition(self):
        self.assertEqual(type_names.definitions("// one\n\nstruct A\n{\n};"), [("A", 3)])

    def test_unbalanced_braces_are_an_error(self):
        for source in ("namespace a { struct A {};", "struct A {}; }"):
            with self.subTest(source), self.assertRaises(type_names.SourceError):
                type_names.definitions(source)


class Clashes(unittest.TestCase):
    def run_on(self, files):
        return run_check(type_names.main, "type_names.py", files)

    def test_one_name_in_two_libraries_fails_with_both_places(self):
        code, out = self.run_on({
            "persons/values.h": "// the first\nstruct Values { int a; };",
            "candidate/values.h": "struct Values { double b; };",
        })
        self.assertEqual(code, 1)
        self.assertIn("Values is defined more than once:\n  candidate/values.h:1\n  persons/values.h:2\n", out)

    def test_private_and_namespaced_types_pass(self):
        code, out = self.run_on({
            "a/one.cpp": "namespace { struct Token {}; }",
            "b/two.cpp": "namespace { struct Token {}; } namespace b { struct Values {}; }",
            "c/three.h": "namespace c { struct Values {}; } struct Token;",
            "tests/copy.cpp": "namespace c { struct Values {}; }",
        })
        self.assertEqual(code, 0, out)

    def test_a_source_that_cannot_be_read_is_named(self):
        code, out = self.run_on({"a/broken.h": "namespace a {"})
        self.assertEqual(code, 2)
        self.assertIn("a/broken.h", out)


if __name__ == "__main__":
    unittest.main()
