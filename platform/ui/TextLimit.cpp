#include "ui/TextLimit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBoundaryFinder>
#include <QValidator>

namespace TextLimit {

qsizetype length(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString cut(const QString& text, qsizetype max)
{
    if (max < 0 || text.size() <= max)
        return text; // never more characters than UTF-16 units
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype count = 0; count < max; ++count) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return text;
        end = next;
    }
    return text.left(end);
}

namespace {

// Cuts every edit (typing, a paste, an input method's commit) to the limit
// before the field takes it, so that the field never announces a longer text.
class LengthValidator : public QValidator {
public:
    LengthValidator(int max, QObject* parent)
        : QValidator(parent)
        , max_(max)
    {
    }
    State validate(QString& input, int& pos) const override
    {
        const QString kept = cut(input, max_);
        if (kept.size() != input.size()) {
            input = kept;
            pos = std::min<int>(pos, int(kept.size()));
        }
        return Acceptable;
    }

private:
    int max_;
};

} // namespace

void limit(QLineEdit* field, int max)
{
    if (!field)
        return;
    // The field's own limit in units stays out of the way.
    field->setMaxLength(32767);
    field->setValidator(new LengthValidator(max, field));
    // A text set from code is not validated: it is cut after the fact.
    const auto enforce = [field, max] {
        const QString text = field->text();
        const QString kept = cut(text, max);
        if (kept.size() != text.size())
            field->setText(kept);
    };
    QObject::connect(field, &QLineEdit::textChanged, field, enforce);
    enforce();
}

void limit(QPlainTextEdit* field, int max)
{
    if (!field)
        return;
    const auto enforce = [field, max] {
        const QString text = field->toPlainText();
        const QString kept = cut(text, max);
        if (kept.size() == text.size())
            return;
        const int at = std::min<int>(field->textCursor().position(), int(kept.size()));
        field->setPlainText(kept);
        QTextCursor cursor = field->textCursor();
        cursor.setPosition(at);
        field->setTextCursor(cursor);
    };
    QObject::connect(field, &QPlainTextEdit::textChanged, field, enforce);
    enforce();
}

} // namespace TextLimit
