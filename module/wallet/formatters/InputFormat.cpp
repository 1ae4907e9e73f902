#include "InputFormat.h"

namespace {

std::shared_ptr<const TextInputFormatter> allowList(const char* pattern)
{
    return std::make_shared<AllowListFormatter>(QRegularExpression(QString::fromUtf8(pattern)));
}

} // namespace

std::shared_ptr<const TextInputFormatter> InputFormat::textAndDigits()
{
    // Made once and kept: every transfer field shares it.
    static const std::shared_ptr<const TextInputFormatter> formatter = allowList(kTextAndDigits);
    return formatter;
}

std::shared_ptr<const TextInputFormatter> InputFormat::content()
{
    return allowList(kContent);
}

std::shared_ptr<const TextInputFormatter> InputFormat::pwd()
{
    return allowList(kPwd);
}

std::shared_ptr<const RegExInputFormatter> InputFormat::frDigits()
{
    const QString pattern = QStringLiteral("^$|^") + QStringLiteral("(?:0|[1-9][0-9]{0,99})")
        + QStringLiteral("(?:\\.[0-9]{0,") + QString::number(kAmountDecimals) + QStringLiteral("})?")
        + QStringLiteral("$");
    return RegExInputFormatter::withRegex(pattern);
}

TextInputFormatters InputFormat::password()
{
    return { pwd(), std::make_shared<LengthLimitFormatter>(kPasswordMaxLength) };
}
