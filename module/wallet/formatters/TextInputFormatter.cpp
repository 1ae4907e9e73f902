#include "TextInputFormatter.h"

#include "ui/TextLimit.h"

#include <QLineEdit>
#include <QPointer>

TextEditValue AllowListFormatter::formatEditUpdate(const TextEditValue&, const TextEditValue& newValue) const
{
    TextEditValue out;
    int end = 0;
    QRegularExpressionMatchIterator it = allowed_.globalMatch(newValue.text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedLength() == 0)
            continue;
        // What lies before the cursor keeps the cursor after it.
        const int start = int(match.capturedStart());
        const int stop = int(match.capturedEnd());
        if (newValue.cursor >= stop)
            out.cursor += stop - start;
        else if (newValue.cursor > start)
            out.cursor += newValue.cursor - start;
        out.text += match.captured();
        end = stop;
    }
    Q_UNUSED(end);
    return out;
}

int LengthLimitFormatter::characterCount(const QString& text)
{
    return int(TextLimit::length(text));
}

TextEditValue LengthLimitFormatter::formatEditUpdate(const TextEditValue& oldValue, const TextEditValue& newValue) const
{
    if (max_ < 0 || characterCount(newValue.text) <= max_)
        return newValue;
    return oldValue;
}

TextEditValue applyFormatters(
    const TextInputFormatters& formatters, const TextEditValue& oldValue, TextEditValue newValue)
{
    for (const auto& formatter : formatters)
        newValue = formatter->formatEditUpdate(oldValue, newValue);
    return newValue;
}

namespace {

// Judges each user edit against the text the field held before it. A key
// press changes the text (textChanged) before it reports the edit
// (textEdited), so the text before the latest change is kept as well.
class FormatterHook : public QObject {
public:
    FormatterHook(QLineEdit* field, TextInputFormatters formatters)
        : QObject(field)
        , field_(field)
        , formatters_(std::move(formatters))
        , current_ { field->text(), field->cursorPosition() }
        , before_(current_)
    {
        connect(field, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (editing_)
                return;
            before_ = current_;
            current_ = TextEditValue { text, field_->cursorPosition() };
        });
        connect(field, &QLineEdit::textEdited, this, [this](const QString& text) { edited(text); });
    }

private:
    void edited(const QString& text)
    {
        const TextEditValue next
            = applyFormatters(formatters_, before_, TextEditValue { text, field_->cursorPosition() });
        if (next.text != text) {
            editing_ = true;
            field_->setText(next.text);
            field_->setCursorPosition(next.cursor);
            editing_ = false;
        }
        current_ = TextEditValue { field_->text(), field_->cursorPosition() };
        before_ = current_;
    }

    QPointer<QLineEdit> field_;
    TextInputFormatters formatters_;
    TextEditValue current_;
    TextEditValue before_;
    bool editing_ = false;
};

} // namespace

void attachFormatters(QLineEdit* field, TextInputFormatters formatters)
{
    if (field && !formatters.isEmpty())
        new FormatterHook(field, std::move(formatters));
}
