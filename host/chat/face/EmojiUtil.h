#pragma once
// Face codes in text and face pictures in a document, both ways. A picture is
// one object character whose image format carries its code, so turning a
// document back into text gives exactly the codes that went in. Text is only
// ever inserted as plain characters: peer text never becomes markup.
#include <QFont>
#include <QRegularExpression>
#include <QString>
#include <utility>

class FaceDataProvider;
class QTextDocument;

namespace EmojiUtil {
// The pattern of a face code: "[/", one or more word characters of any script, "]".
const QRegularExpression& codePattern();
// Replaces each known code of the document's text by its picture, sized to one
// line of the font. Returns the number of pictures made.
int replaceEmoji(QTextDocument* document, const QFont& font, const FaceDataProvider& faces);
int replaceEmoji(QTextDocument* document, const QFont& font);
// A new document holding the plain text with its known codes as pictures.
QTextDocument* documentFor(const QString& text, const QFont& font, QObject* parent);
// The text of [from, to) of the document with every picture as its code
// (the whole document without a range).
QString plainString(const QTextDocument* document, int from = 0, int to = -1);
// The emoji that ends at the cursor of the text, as (start, length) in UTF-16
// units, or (-1, 0): a flag (two regional indicators), or emoji joined by
// U+200D, each with an optional skin tone or U+FE0F. The first such sequence
// in text order that ends at the cursor.
std::pair<int, int> emojiRangeBefore(const QString& text, int cursor);
inline constexpr int kFaceCodeProperty = 0x100000 + 150;
} // namespace EmojiUtil
