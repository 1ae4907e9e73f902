#pragma once
// A formatter that refuses an edit whose text the expression does not match
// as a whole; a deletion (a shorter text) always passes, so a field can be
// cleared whatever it holds.
#include "TextInputFormatter.h"

class RegExInputFormatter : public TextInputFormatter {
public:
    // A pattern that does not compile is replaced by the empty pattern, under
    // which only deletions and an empty text pass.
    static std::shared_ptr<const RegExInputFormatter> withRegex(const QString& pattern);

    TextEditValue formatEditUpdate(const TextEditValue& oldValue, const TextEditValue& newValue) const override;
    bool isValid(const QString& text) const;
    const QRegularExpression& regex() const { return regex_; }

private:
    explicit RegExInputFormatter(QRegularExpression regex)
        : regex_(std::move(regex))
    {
    }
    QRegularExpression regex_;
};
