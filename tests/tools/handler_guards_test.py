#!/usr/bin/python3
"""The check of handlers wired without the command guard: which handlers pass,
what the marker covers, and the report over a folder."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
import handler_guards  # noqa: E402

sys.path.insert(0, os.path.dirname(__file__))
from source_tree import run_check  # noqa: E402


class Findings(unittest.TestCase):
    # (title, source, the reasons found, in order; empty when it passes)
    CASES = [
        ("a member handler", "connect(Button1, &QPushButton::clicked, this, &TForm4::Button1Click);",
         ["an unguarded member handler &TForm4::Button1Click"]),
        ("a member handler through QObject", "QObject::connect(a, &A::changed, this, &TForm4::Changed);",
         ["an unguarded member handler &TForm4::Changed"]),
        ("a guarded member handler",
         "connect(Button1, &QPushButton::clicked, this, platform::guarded(this, &TForm4::Button1Click));\n"
         "connect(b, &QPushButton::clicked, this, guarded(this, &T::B, tablard::SignCaption()));", []),
        ("Qt's own slot", "connect(Button1, &QPushButton::clicked, this, &QDialog::accept);", []),
        ("a slot of a class of ours that is no form",
         "QTimer::singleShot(0, &platform::DocumentWindow::bringAllToFront);",
         ["an unguarded member handler &platform::DocumentWindow::bringAllToFront"]),
        ("a lambda that calls a handler",
         "connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });",
         ["an unmarked lambda that calls ComboBox1Change outside the guard"]),
        ("lambdas that call through a guard",
         "connect(a, &A::x, this, [this] { RunCommand(&TMainForm::Button1Click); });\n"
         "connect(b, &B::x, this, [this] { run([this] { btPrevClick(); }); });\n"
         "connect(c, &C::x, this, [this](int i) { platform::runGuarded(kListsCaption, [&] { Click(i); }); });\n"
         "connect(d, &D::x, this, [this] { guardedHint(QStringLiteral(\"x\"))(); });", []),
        ("a lambda that calls nothing", "connect(a, &A::x, this, [this] { CloseFailed = true; });", []),
        ("a call before the guard",
         "connect(a, &A::x, this, [this] {\n  if (code->text().isEmpty()) return;\n"
         "  platform::runGuarded(kListsCaption, [&] { Copy(); });\n});",
         ["an unmarked lambda that calls text outside the guard"]),
        ("a call after the guard",
         "connect(this, &Form::shown, this, [this] {\n"
         "  if (!platform::runGuarded(this, &T::FormShow)) setModalResult(mrCancel);\n});",
         ["an unmarked lambda that calls setModalResult outside the guard"]),
        ("a named function object", "connect(a, &A::x, this, handler);", ["an unguarded handler handler"]),
        ("a function object a guard made",
         "QMetaObject::invokeMethod(parent(), guardedRefused_, Qt::QueuedConnection);", []),
        ("a helper that is no guard", "connect(a, &A::x, this, hint(QStringLiteral(\"x\")));",
         ['an unguarded handler hint ( QStringLiteral ( "" ) )']),
        ("a connection type after the handler",
         "connect(a, &A::x, this, &T::Paint, Qt::QueuedConnection);\n"
         "QMetaObject::invokeMethod(this, &T::FormPaint, Qt::QueuedConnection);\n"
         "QMetaObject::invokeMethod(this, [this] { RunCommand(&T::FormShow); }, Qt::QueuedConnection);",
         ["an unguarded member handler &T::Paint", "an unguarded member handler &T::FormPaint"]),
        ("exit handlers", "platform::onExit(Edit1, [this] { Edit1Exit(); });\n"
         "platform::onExit(Edit2, platform::guarded(this, &T::Edit2Exit));",
         ["an unmarked lambda that calls Edit1Exit outside the guard"]),
        ("drag hooks",
         "TreeView1->dragDrop().onDragOver = [this](QWidget* s, const QPoint& p) { return Over(s, p); };\n"
         "TreeView1->dragDrop().onDragDrop = platform::guarded(this, &T::Drop);",
         ["an unmarked lambda that calls Over outside the guard"]),
        ("key handlers are guarded where they run",
         "platform::onKeyDown(Grid, [this](int& key, Qt::KeyboardModifiers m) { GridKeyDown(key, m); });", []),
        ("no hook", "disconnect(connection); widget->connect(x); connectRules(); int onExit = 0;", []),
        ("hooks in comments and strings",
         "// connect(a, &A::x, this, &T::Click);\nconst char* s = \"connect(a, b, this, &T::Click)\";", []),
    ]

    def test_cases(self):
        for title, source, expected in self.CASES:
            with self.subTest(title):
                found = [reason for _, _, reason in handler_guards.findings(source)]
                self.assertEqual(found, expected, source)

    def test_the_marker_covers_the_call_and_the_comment_above_it(self):
        popup = ("connect(view, &QWidget::customContextMenuRequested, this,%s\n"
                 "        [view, menu](const QPoint& pos) { menu->popup(view->mapToGlobal(pos)); });%s")
        cases = [
            ("at the end of a line of the call", popup % (" // widgets only", ""), []),
            ("after the call", popup % ("", " // widgets only"), []),
            ("in a block comment", popup % (" /* widgets only */", ""), []),
            ("in the comment lines above", "// widgets only: the menu pops up where\n// it was asked for.\n"
             + popup % ("", ""), []),
            ("above a line that is no comment", "// widgets only\nint x = 0;\n" + popup % ("", ""), [3]),
            ("only in a string", popup % ("", ' const char* s = "widgets only";'), [1]),
            ("on another call", "connect(a, &A::x, this, [this] { show(); }); // widgets only\n"
             + popup % ("", ""), [2]),
        ]
        for title, source, lines in cases:
            with self.subTest(title):
                self.assertEqual([line for line, _, _ in handler_guards.findings(source)], lines, source)

    def test_the_place_is_the_line_of_the_hook(self):
        source = "void f() {\n\n  connect(a,\n          &A::x, this, &T::Click);\n}"
        self.assertEqual(handler_guards.findings(source),
                         [(3, "connect", "an unguarded member handler &T::Click")])


class Report(unittest.TestCase):
    def run_on(self, files):
        return run_check(handler_guards.main, "handler_guards.py", files)

    UNGUARDED = "void T::build() {\n  connect(b, &QPushButton::clicked, this, &T::Click);\n}\n"

    def test_an_unguarded_handler_fails_with_its_place(self):
        code, out = self.run_on({"persons/form.cpp": self.UNGUARDED, "lists/ok.cpp": "int x;"})
        self.assertEqual(code, 1)
        self.assertIn("persons/form.cpp:2: connect wires an unguarded member handler &T::Click\n", out)

    def test_the_layers_below_the_forms_and_the_tests_are_not_read(self):
        code, out = self.run_on({"platform/widgets/a.cpp": self.UNGUARDED, "engine/b.cpp": self.UNGUARDED,
                                 "tests/c.cpp": self.UNGUARDED, "plugin/d.cpp": "int x;"})
        self.assertEqual(code, 0, out)


if __name__ == "__main__":
    unittest.main()
