#include "RegExInputFormatter.h"

std::shared_ptr<const RegExInputFormatter> RegExInputFormatter::withRegex(const QString& pattern)
{
    QRegularExpression regex(pattern);
    if (!regex.isValid())
        regex = QRegularExpression(QString());
    return std::shared_ptr<const RegExInputFormatter>(new RegExInputFormatter(std::move(regex)));
}

bool RegExInputFormatter::isValid(const QString& text) const
{
    QRegularExpressionMatchIterator it = regex_.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedStart() == 0 && match.capturedEnd() == text.size())
            return true;
    }
    return false;
}

TextEditValue RegExInputFormatter::formatEditUpdate(const TextEditValue& oldValue, const TextEditValue& newValue) const
{
    if (newValue.text.size() < oldValue.text.size() || isValid(newValue.text))
        return newValue;
    return oldValue;
}
