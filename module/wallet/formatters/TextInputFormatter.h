#pragma once
// Edit rules for the wallet's text fields. A formatter sees the text before
// and after each edit and decides what the field holds afterwards; the
// field keeps its cursor where the edit left it when the edit passes.
// attachFormatters hooks a list of them onto a QLineEdit (run in order, the
// first's result fed to the next). Main thread only.
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <memory>

class QLineEdit;

struct TextEditValue {
    QString text;
    int cursor = 0;
};

class TextInputFormatter {
public:
    virtual ~TextInputFormatter() = default;
    virtual TextEditValue formatEditUpdate(const TextEditValue& oldValue, const TextEditValue& newValue) const = 0;
};

using TextInputFormatters = QList<std::shared_ptr<const TextInputFormatter>>;

// Keeps only the parts of the new text that the expression matches, one
// match after the other; the cursor moves back by what was dropped before it.
class AllowListFormatter : public TextInputFormatter {
public:
    explicit AllowListFormatter(QRegularExpression allowed)
        : allowed_(std::move(allowed))
    {
    }
    TextEditValue formatEditUpdate(const TextEditValue& oldValue, const TextEditValue& newValue) const override;

private:
    QRegularExpression allowed_;
};

// At most `max` characters (code points, not UTF-16 units): a longer edit is
// refused and the old text stays.
class LengthLimitFormatter : public TextInputFormatter {
public:
    explicit LengthLimitFormatter(int max)
        : max_(max)
    {
    }
    TextEditValue formatEditUpdate(const TextEditValue& oldValue, const TextEditValue& newValue) const override;
    static int characterCount(const QString& text);

private:
    int max_;
};

// Runs the formatters over one edit.
TextEditValue applyFormatters(
    const TextInputFormatters& formatters, const TextEditValue& oldValue, TextEditValue newValue);

// Hooks the formatters onto the field's user edits (textEdited); text set by
// the program passes unchanged and becomes the next edit's old value.
void attachFormatters(QLineEdit* field, TextInputFormatters formatters);
