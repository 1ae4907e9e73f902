#pragma once
// Limits on typed text count characters as a person sees them (grapheme
// clusters: an emoji, a flag, a letter with its accents), never UTF-16 units,
// so that a cut never splits a character and a counter says what the person
// typed. Every field with a length limit goes through these.
#include <QString>

class QLineEdit;
class QPlainTextEdit;

namespace TextLimit {

// The number of characters of the text.
qsizetype length(const QString& text);
// The first `max` characters of the text (the whole text when it has no more;
// max below 0 means no limit).
QString cut(const QString& text, qsizetype max);
// Keeps the field within `max` characters while it is typed in or set, in
// place of QLineEdit::setMaxLength, which counts UTF-16 units: an edit beyond
// the limit is cut at a character's end before the field takes it (a text set
// from code is cut just after, so readers take field->text()).
void limit(QLineEdit* field, int max);
// The same for a box of several lines: a text that grows past the limit
// (typed, pasted or set) is cut back at once, the cursor kept where it was
// or at the end of what is kept.
void limit(QPlainTextEdit* field, int max);

} // namespace TextLimit
