// The refusal of a plain field's text and the input box whose answer is
// stored.
#include "platform/core/fieldinput.h"
#include "support/scripted_dialogs.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The placeholder takes the character's code as a decimal number, so ESC (0x1B) is expected as 27
// and DEL (0x7F) as 127.
const QString kControl = QStringLiteral("Значение поля Фамилия содержит управляющий знак с кодом %1");

// Here the code is hexadecimal, passed as ready text. Both placeholders are filled by one call, so
// the inserted letter is never searched for placeholders itself.
QString lacking(const char* letter, const char* code) {
  return QStringLiteral("Поле Фамилия: Символ \"%1\" (U+%2) нельзя записать в кодировке 1251")
      .arg(QString::fromUtf8(letter), QLatin1String(code));
}

} // namespace

TEST(PlainTextRefusal, NamesTheFieldAndTheCharacter) {
  // An empty refusal means the text may be stored. CR LF passes only with multiLine set, while a
  // TAB is refused either way. In a single-line field the pair is reported by its first character,
  // CR, hence 13 and not 10.
  const struct {
    const char* name;
    QString text;
    bool multiLine;
    // The emoji takes two UTF-16 units in a QString, yet the refusal must name it as the one code
    // point U+1F600.
    QString refusal;
  } cases[] = {
      {"plain", QStringLiteral("Иванов-Петров № 1 «Юг»"), false, QString()},
      {"empty", QString(), false, QString()},
      {"0x01", QStringLiteral("Ива\x01нов"), false, kControl.arg(1)},
      {"0x1B", QStringLiteral("\x1bИванов"), false, kControl.arg(27)},
      {"0x7F", QStringLiteral("Иванов\x7f"), false, kControl.arg(127)},
      {"a TAB", QStringLiteral("Ива\tнов"), false, kControl.arg(9)},
      {"a line break", QStringLiteral("Ива\r\nнов"), false, kControl.arg(13)},
      {"a line break of several lines", QStringLiteral("Ива\r\nнов"), true, QString()},
      {"a TAB of several lines", QStringLiteral("Ива\tнов"), true, kControl.arg(9)},
      {"a Tatar letter", QStringLiteral("Сәләт"), false, lacking("ә", "04D9")},
      {"a minus sign", QStringLiteral("Иванов−Петров"), false, lacking("−", "2212")},
      {"an emoji", QStringLiteral("Иванов\U0001F600"), false, lacking("\U0001F600", "1F600")},
      // The control character first, wherever it stands.
      {"both", QStringLiteral("ә\x01"), false, kControl.arg(1)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(plainTextRefusal(QStringLiteral("Фамилия"), c.text, c.multiLine), c.refusal) << c.name;
}

// A refused answer is said and asked again with that answer as the text to
// mend; Cancel then gives nothing, a mended answer is taken.
TEST(InputStoredText, ARefusedAnswerIsAskedAgainWithItsText) {
  ScriptedDialogs dialogs;
  const QString prompt = QStringLiteral("Введите фамилию оператора:");
  // Two refused answers, each followed by its error box, then Cancel (nullopt): five boxes in all.
  dialogs.input(QStringLiteral("Пет\x1bров"), prompt)
      .ok(kControl.arg(27))
      .input(QStringLiteral("Петров−Водкин"), prompt)
      .ok(lacking("−", "2212"))
      .input(std::nullopt, prompt);
  // Cancel must give nullopt, neither the initial text nor the last refused answer.
  EXPECT_EQ(inputStoredText(QStringLiteral("Списки БД"), prompt, QStringLiteral("Иванов"),
                            QStringLiteral("Фамилия")),
            std::nullopt);
  // Fatal on a mismatch, because the checks below index up to box 4.
  ASSERT_EQ(dialogs.boxes().size(), 5);
  EXPECT_EQ(dialogs.boxes()[0].defaultText, QStringLiteral("Иванов"));
  EXPECT_EQ(dialogs.boxes()[1].caption, QStringLiteral("Ошибка"));
  EXPECT_EQ(dialogs.boxes()[1].icon, Icon::Error);
  // The control character is still in the text offered again: nothing is stripped from a refused
  // answer.
  EXPECT_EQ(dialogs.boxes()[2].defaultText, QStringLiteral("Пет\x1bров"));
  EXPECT_EQ(dialogs.boxes()[4].defaultText, QStringLiteral("Петров−Водкин"));
  dialogs.verify();

  // The accepted answer keeps its outer spaces, so the result is not trimmed.
  dialogs.input(QStringLiteral("Пет\x7fров")).ok(kControl.arg(127)).input(QStringLiteral(" Петров "));
  EXPECT_EQ(inputStoredText(QStringLiteral("Списки БД"), prompt, QString(), QStringLiteral("Фамилия")),
            QStringLiteral(" Петров "));
  dialogs.verify();
}
