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
    # What the form of most cases declares: its handlers are ours.
    FORM = ("class TForm4 : public platform::Form {\n  void Button1Click();\n  void ComboBox1Change();\n"
            "  void Edit1Exit();\n  bool Over(QWidget* s, const QPoint& p);\n"
            "  template <typename T> void store();\n};\n")

    # (title, source, the reasons found, in order; empty when it passes)
    CASES = [
        ("a member handler", "connect(Button1, &QPushButton::clicked, this, &TForm4::Button1Click);",
         ["an unguarded member handler &TForm4::Button1Click"]),
        ("a member handler through QObject", "QObject::connect(a, &A::changed, this, &TForm4::Changed);",
         ["an unguarded member handler &TForm4::Changed"]),
        ("the platform's guards",
         "connect(Button1, &QPushButton::clicked, this, platform::guarded(this, &TForm4::Button1Click));\n"
         "connect(b, &QPushButton::clicked, this, platform::guarded(this, &T::B, tablard::SignCaption()));\n"
         "connect(c, &C::x, this, [this](int i) { platform::runGuarded(kListsCaption, [&] { Click(i); }); });\n"
         "connect(d, &D::x, this, [this] { ::platform::runGuarded(this, &TForm4::Button1Click); });", []),
        ("the main window's and the record editor's own guards",
         "void TMainForm::build() {\n  connect(a, &A::x, this, [this] { RunCommand(&TMainForm::Button1Click); });\n"
         "  connect(b, &B::x, this, [this] { this->RunCommand(&TMainForm::N1Click); });\n}\n"
         "void TfTEdit::build() {\n  connect(b, &B::x, this, [this] { run([this] { btPrevClick(); }); });\n}\n"
         "void TForm4::build() {\n  connect(c, &C::x, this, [this] { TMainForm::RunCommand(&TMainForm::N2Click); });\n}",
         []),
        ("a guard's name without its namespace or its class",
         FORM + "void TForm4::build() {\n"
         "  connect(a, &A::x, this, guarded(this, &TForm4::Button1Click));\n"
         "  connect(b, &B::x, this, other::runGuarded(this, &TForm4::Button1Click));\n"
         "  connect(c, &C::x, this, [this] { run([this] { Button1Click(); }); });\n"
         "  connect(d, &D::x, this, [this] { RunCommand(&TForm4::Button1Click); });\n"
         "  connect(e, &E::x, this, [this] { window->RunCommand(&TMainForm::N1Click); });\n}",
         ["an unguarded handler guarded ( this , & TForm4 :: Button1Click )",
          "an unguarded handler other :: runGuarded ( this , & TForm4 :: Button1Click )",
          "a lambda that calls Button1Click of ours outside the guard",
          "an unmarked lambda that calls RunCommand outside the guard",
          "an unmarked lambda that calls RunCommand outside the guard"]),
        ("names that begin like a guard",
         FORM + "const auto guarded = [this](const std::function<void()>& h) { platform::runGuarded(kListsCaption, h); };\n"
         "connect(a, &A::x, this, [this, guarded] { guarded([this] { Button1Click(); }); });\n"
         "connect(b, &B::x, this, guardedHint(QStringLiteral(\"x\")));\n"
         "connect(c, &C::x, this, [this] { guardedHint(QStringLiteral(\"x\"))(); });\n"
         "QMetaObject::invokeMethod(parent(), guardedRefused_, Qt::QueuedConnection);",
         ["a lambda that calls guarded of ours outside the guard",
          'an unguarded handler guardedHint ( QStringLiteral ( "" ) )',
          "an unmarked lambda that calls guardedHint outside the guard",
          "an unguarded handler guardedRefused_"]),
        ("Qt's own slot", "connect(Button1, &QPushButton::clicked, this, &QDialog::accept);", []),
        ("Qt's slot on a form that overrides what it runs",
         "class TForm1 : public QDialog {\n  void done(int r) override;\n};\n"
         "class TBase : public QDialog {\n  void accept() override;\n};\n"
         "class TForm2 : public TBase {};\nclass TForm3 : public QDialog {};\n"
         "void TForm1::build() {\n  connect(a, &QPushButton::clicked, this, &QDialog::accept);\n"
         "  connect(b, &QPushButton::clicked, this, &QDialog::reject);\n"
         "  connect(c, &QPushButton::clicked, this, &QWidget::hide);\n}\n"
         "void TForm2::build() {\n  connect(a, &QPushButton::clicked, this, &QDialog::accept);\n}\n"
         "void TForm3::build() {\n  connect(a, &QPushButton::clicked, this, &QDialog::accept);\n"
         "  connect(b, &QPushButton::clicked, box, &QDialog::accept);\n}",
         ["Qt's slot &QDialog::accept, which runs done of TForm1",
          "Qt's slot &QDialog::reject, which runs done of TForm1",
          "Qt's slot &QDialog::accept, which runs accept of TForm2",
          "Qt's slot &QDialog::accept, which runs accept and done of a class of ours"]),
        ("a slot of a class of ours that is no form",
         "QTimer::singleShot(0, &platform::DocumentWindow::bringAllToFront);",
         ["an unguarded member handler &platform::DocumentWindow::bringAllToFront"]),
        ("a lambda that calls a handler",
         FORM + "connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });",
         ["a lambda that calls ComboBox1Change of ours outside the guard"]),
        ("a lambda that calls nothing", "connect(a, &A::x, this, [this] { CloseFailed = true; });", []),
        ("a call before the guard",
         "connect(a, &A::x, this, [this] {\n  if (code->text().isEmpty()) return;\n"
         "  platform::runGuarded(kListsCaption, [&] { Copy(); });\n});",
         ["an unmarked lambda that calls text outside the guard"]),
        ("a call of ours after the guard",
         "class Form {\n  void setModalResult(int result);\n};\nconnect(this, &Form::shown, this, [this] {\n"
         "  if (!platform::runGuarded(this, &T::FormShow)) setModalResult(mrCancel);\n});",
         ["a lambda that calls setModalResult of ours outside the guard"]),
        ("template calls",
         FORM + "connect(a, &A::x, this, [this] { store<int>(); });\n"
         "connect(b, &B::x, this, [this](QWidget* s) { qobject_cast<QLineEdit*>(s)->clear(); });",
         ["a lambda that calls store of ours outside the guard",
          "an unmarked lambda that calls qobject_cast outside the guard"]),
        ("calls through a member pointer or std::invoke",
         "connect(a, &A::x, this, [this, h] { (this->*h)(); }); // widgets only\n"
         "connect(b, &B::x, this, [form, h](int i) { (form.*h)(i); });\n"
         "connect(d, &D::x, this, [f] { std::invoke(f); }); // widgets only\n"
         "connect(c, &C::x, this, [this, h] { platform::runGuarded(kListsCaption, [&] { (this->*h)(); }); });",
         ["a lambda that calls through a member pointer outside the guard",
          "a lambda that calls through a member pointer outside the guard",
          "a lambda that calls invoke of ours outside the guard"]),
        ("a lambda that throws",
         "connect(a, &A::x, this, [] { throw platform::Error(QStringLiteral(\"x\")); }); // widgets only\n"
         "connect(b, &B::x, this, [] { platform::runGuarded(kListsCaption, [] { throw std::runtime_error(\"\"); }); });",
         ["a lambda that throws outside the guard"]),
        ("a function object called in a lambda",
         "connect(a, &A::x, this, [handler] { handler(); }); // widgets only\n"
         "void f() {\n  const std::function<void()> done = next();\n"
         "  connect(b, &B::x, this, [&] { done(); }); // widgets only\n}",
         ["a lambda that calls handler of ours outside the guard",
          "a lambda that calls done of ours outside the guard"]),
        ("lambdas bound to a name",
         FORM + "const auto fromGrid = [](QWidget* s, const QPoint&) { return qobject_cast<DBGrid*>(s) != nullptr; };\n"
         "Grid1->dragDrop().onDragOver = fromGrid; // widgets only\n"
         "const auto over = [this](QWidget* s, const QPoint& p) { return Over(s, p); };\n"
         "Grid2->dragDrop().onDragOver = over; // widgets only\n"
         "Grid3->dragDrop().onDragOver = fromGrid;",
         ["a lambda that calls Over of ours outside the guard (over)",
          "an unmarked lambda that calls qobject_cast outside the guard (fromGrid)"]),
        ("helpers of ours that wire what they are given",
         FORM + "void TForm4::wire(QPushButton* button, std::function<void()> handler) {\n"
         "  connect(button, &QPushButton::clicked, this, handler);\n}\n"
         "void TForm4::wireGuarded(QPushButton* button, void (TForm4::*handler)()) {\n"
         "  connect(button, &QPushButton::clicked, this, platform::guarded(this, handler));\n}\n"
         "void TForm4::build() {\n"
         "  wire(Button1, [this] { Button1Click(); });\n"
         "  wire(Button2, platform::guarded(this, &TForm4::Button1Click));\n"
         "  wireGuarded(Button3, &TForm4::Button1Click);\n"
         "  const auto onClick = [this](QPushButton* b, auto h) {\n"
         "    connect(b, &QPushButton::clicked, this, [h] { h(); });\n  };\n"
         "  onClick(Button4, [this] { Button1Click(); });\n"
         "  onClick(Button5, &TForm4::Button1Click);\n}",
         ["a lambda that calls Button1Click of ours outside the guard",
          "a lambda that calls Button1Click of ours outside the guard",
          "an unguarded member handler &TForm4::Button1Click"]),
        ("a connection type after the handler",
         "connect(a, &A::x, this, &T::Paint, Qt::QueuedConnection);\n"
         "QMetaObject::invokeMethod(this, &T::FormPaint, Qt::QueuedConnection);\n"
         "QMetaObject::invokeMethod(this, [this] { platform::runGuarded(this, &T::FormShow); }, Qt::QueuedConnection);",
         ["an unguarded member handler &T::Paint", "an unguarded member handler &T::FormPaint"]),
        ("exit handlers", FORM + "platform::onExit(Edit1, [this] { Edit1Exit(); });\n"
         "platform::onExit(Edit2, platform::guarded(this, &T::Edit2Exit));",
         ["a lambda that calls Edit1Exit of ours outside the guard"]),
        ("drag hooks",
         FORM + "TreeView1->dragDrop().onDragOver = [this](QWidget* s, const QPoint& p) { return Over(s, p); };\n"
         "TreeView1->dragDrop().onDragDrop = platform::guarded(this, &T::Drop);",
         ["a lambda that calls Over of ours outside the guard"]),
        ("addAction's handlers",
         FORM + "void TForm4::build() {\n"
         "  menu->addAction(QStringLiteral(\"a\"), this, &TForm4::Button1Click);\n"
         "  menuBar()->addAction(tr(\"b\"), [this] { Button1Click(); });\n"
         "  bar->addAction(icon, QStringLiteral(\"c\"), this, &TForm4::Button1Click, Qt::QueuedConnection);\n"
         "  menu->addAction(text, this, &TForm4::Button1Click, QKeySequence(Qt::Key_F2));\n}",
         ["an unguarded member handler &TForm4::Button1Click",
          "a lambda that calls Button1Click of ours outside the guard",
          "an unguarded member handler &TForm4::Button1Click",
          "an unguarded member handler &TForm4::Button1Click"]),
        ("addAction's guarded handlers, and actions given none",
         FORM + "void TForm4::build(const QString& caption) {\n"
         "  menu->addAction(QStringLiteral(\"a\"), this, platform::guarded(this, &TForm4::Button1Click));\n"
         "  menu->addAction(tr(\"b\"), [this] { platform::runGuarded(kListsCaption, [this] { Button1Click(); }); });\n"
         "  N1 = menuBar()->addAction(QStringLiteral(\"c\"));\n  menu->addAction(action);\n"
         "  menu->addAction(icon, caption);\n  bar->addAction(u\"d\"_s, this, &QWidget::close);\n}", []),
        ("addAction's text in a name made from a text, or in a member",
         "class TForm4 : public platform::Form {\n  QString caption_;\n};\n"
         "void TForm4::build() {\n  auto caption = tr(\"e\");\n  menu->addAction(QIcon(), caption);\n"
         "  const auto title = QStringLiteral(\"f\");\n  menu->addAction(QIcon(), title);\n"
         "  menu->addAction(QIcon(), caption_);\n  menu->addAction(QIcon(), this->caption_);\n"
         "  const auto handler = next();\n  menu->addAction(QIcon(), handler);\n}",
         ["an unguarded handler handler"]),
        ("addAction's handler named as another class's text member",
         "class TOther {\n  QString run_;\n  QString next;\n};\n"
         "class TForm4 : public platform::Form {\n  void Save();\n"
         "  std::function<void()> run_ = [this] { Save(); };\n};\n"
         "void TForm4::build() {\n  menu->addAction(tr(\"a\"), run_);\n"
         "  menu->addAction(QIcon(), this->run_);\n"
         "  std::function<void()> next = handler();\n  menu->addAction(QIcon(), next);\n}\n"
         "void TOther::build() {\n  menu->addAction(QIcon(), run_);\n  menu->addAction(QIcon(), this->next);\n}",
         ["a lambda that calls Save of ours outside the guard (run_)",
          "an unguarded handler this - > run_",
          "an unguarded handler next"]),
        ("addAction's text in a parameter or local that another class declares otherwise",
         "class TOther {\n  std::function<void()> caption;\n};\n"
         "void TForm4::build(const QString& caption) {\n  menu->addAction(QIcon(), caption);\n"
         "  if (more) {\n    QString caption = next();\n    menu->addAction(QIcon(), caption);\n  }\n}", []),
        ("QShortcut's handlers",
         FORM + "void TForm4::build() {\n"
         "  new QShortcut(QKeySequence(Qt::Key_F2), this, [this] { Button1Click(); });\n"
         "  QShortcut find(QKeySequence::Find, this, this, &TForm4::Button1Click, Qt::WidgetShortcut);\n"
         "  auto s = std::make_unique<QShortcut>(key, this, SLOT(Button1Click()));\n}",
         ["a lambda that calls Button1Click of ours outside the guard",
          "an unguarded member handler &TForm4::Button1Click",
          "an unguarded handler SLOT ( Button1Click ( ) )"]),
        ("QShortcut's ambiguous key's handlers",
         FORM + "void TForm4::build() {\n"
         "  new QShortcut(key, this, SLOT(Button1Click()), SLOT(ComboBox1Change()));\n"
         "  new QShortcut(key, this, [this] { Button1Click(); }, [this] { ComboBox1Change(); });\n"
         "  new QShortcut(key, this, this, platform::guarded(this, &TForm4::Button1Click),\n"
         "                [this] { ComboBox1Change(); }, Qt::WindowShortcut);\n"
         "  new QShortcut(key, this, this, platform::guarded(this, &TForm4::Button1Click), window(),\n"
         "                [this] { ComboBox1Change(); });\n}",
         ["an unguarded handler SLOT ( Button1Click ( ) )",
          "an unguarded handler SLOT ( ComboBox1Change ( ) )",
          "a lambda that calls Button1Click of ours outside the guard",
          "a lambda that calls ComboBox1Change of ours outside the guard",
          "a lambda that calls ComboBox1Change of ours outside the guard",
          "a lambda that calls ComboBox1Change of ours outside the guard"]),
        ("QShortcut's guarded handlers, and shortcuts given none",
         FORM + "void TForm4::build() {\n"
         "  new QShortcut(QKeySequence(Qt::Key_F2), this, platform::guarded(this, &TForm4::Button1Click));\n"
         "  QShortcut find(key, this, this, [this] { platform::runGuarded(this, &TForm4::Button1Click); },\n"
         "                 Qt::WidgetShortcut);\n"
         "  new QShortcut(key, this, parentWidget(), platform::guarded(this, &TForm4::Button1Click));\n"
         "  new QShortcut(key, this, window(), platform::guarded(this, &TForm4::Button1Click), parentWidget(),\n"
         "                platform::guarded(this, &TForm4::ComboBox1Change));\n"
         "  auto* s = new QShortcut(key, this);\n"
         "  connect(s, &QShortcut::activated, this, platform::guarded(this, &TForm4::Button1Click));\n}", []),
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
            ("saying the opposite", popup % (" // not widgets only", ""), [1]),
            ("in the middle of a comment", popup % (" // this is widgets only", ""), [1]),
            ("on a handler that is no lambda",
             "connect(a, &A::x, this, &TForm4::Click); // widgets only\n"
             "connect(b, &B::x, this, handler); // widgets only", [1, 2]),
            ("on a lambda that calls something of ours",
             "void popup(const QPoint& pos);\n" + popup % (" // widgets only", ""), [2]),
        ]
        for title, source, lines in cases:
            with self.subTest(title):
                self.assertEqual([line for line, _, _ in handler_guards.findings(source)], lines, source)

    def test_a_text_member_of_a_class_declared_in_another_source(self):
        header = handler_guards.Source("class TForm4 : public platform::Form {\n  QString Caption;\n};\n")
        text = ("void TForm4::build(TForm4* other) {\n  menu->addAction(QIcon(), Caption);\n"
                "  menu->addAction(QIcon(), other->Caption);\n  menu->addAction(QIcon(), Handler);\n}")
        source = handler_guards.Source(text)
        project = handler_guards.Project([header, source])
        self.assertEqual(handler_guards.findings(text, project, source),
                         [(4, "addAction", "an unguarded handler Handler")])

    def test_a_member_of_the_class_at_hand_decides_not_another_class_of_the_same_name(self):
        header = handler_guards.Source(
            "class TForm4 : public platform::Form {\n  std::function<void()> Caption;\n};\n"
            "class TBase {\n  QString Title;\n};\nclass TForm5 : public TBase {\n  QString Caption;\n};\n")
        text = ("void TForm4::build() {\n  menu->addAction(QIcon(), Caption);\n}\n"
                "void TForm5::build() {\n  menu->addAction(QIcon(), Caption);\n  menu->addAction(QIcon(), Title);\n}")
        source = handler_guards.Source(text)
        project = handler_guards.Project([header, source])
        self.assertEqual(handler_guards.findings(text, project, source),
                         [(2, "addAction", "an unguarded handler Caption")])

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

    def test_what_the_whole_program_declares_counts(self):
        # A helper below the forms wires what it is given; the platform's form
        # overrides closeEvent and declares setModalResult.
        files = {
            "platform/widgets/wire.cpp":
                "namespace platform {\nvoid onClicked(QAbstractButton* b, std::function<void()> handler) {\n"
                "  QObject::connect(b, &QAbstractButton::clicked, b, handler);\n}\n}\n",
            "platform/widgets/form.h":
                "namespace platform {\nclass Form : public QDialog {\npublic:\n  void setModalResult(int result);\n"
                "protected:\n  void closeEvent(QCloseEvent* event) override;\n};\n}\n",
            "persons/form.h": "class TForm1 : public platform::Form {\n  void Button1Click();\n};\n",
            "persons/form.cpp":
                "void TForm1::build() {\n"
                "  platform::onClicked(Button1, [this] { Button1Click(); });\n"
                "  platform::onClicked(Button2, platform::guarded(this, &TForm1::Button1Click));\n"
                "  connect(Button3, &QPushButton::clicked, this, &QWidget::close);\n"
                "  // widgets only: the form ends.\n"
                "  connect(Button4, &QPushButton::clicked, this, [this] { setModalResult(1); });\n"
                "}\n",
        }
        code, out = self.run_on(files)
        self.assertEqual(code, 1)
        self.assertEqual(out.splitlines()[:3], [
            "persons/form.cpp:2: onClicked wires a lambda that calls Button1Click of ours outside the guard",
            "persons/form.cpp:4: connect wires Qt's slot &QWidget::close, which runs closeEvent of TForm1",
            "persons/form.cpp:6: connect wires a lambda that calls setModalResult of ours outside the guard",
        ])
        self.assertIn("inside that guard call", out)

    def test_the_layers_below_the_forms_and_the_tests_are_not_read(self):
        code, out = self.run_on({"platform/widgets/a.cpp": self.UNGUARDED, "engine/b.cpp": self.UNGUARDED,
                                 "tests/c.cpp": self.UNGUARDED, "plugin/d.cpp": "int x;"})
        self.assertEqual(code, 0, out)


if __name__ == "__main__":
    unittest.main()
