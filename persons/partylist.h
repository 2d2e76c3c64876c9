#pragma once
// The party chooser's rules without widgets: the statements over the
// associations reference pubun.dbf and the word count of a name.

#include <QString>

// The number of words of a name. Pairs of blanks are reduced first: a pair at
// the start or at the end of the text is removed, any other becomes one blank.
// Then every blank left separates two words, except a trailing one; so a single
// leading blank adds a word and a single trailing blank does not. Quote marks
// belong to the word they touch. An empty text has 0 words.
int NameWordCount(const QString& name);

// The list of parties, and at election level 2 also the regional branches of
// the subject, ordered by name.
QString PartyListSql(int electionLevel, int subjectCode);

// The same rows whose name contains the text, as typed (case-sensitive); the
// text goes in through the quoting helper, so a quote in it is searched for.
QString PartySearchSql(int electionLevel, int subjectCode, const QString& text);
