#include "ImportForm.h"

#include "kit/Common.h"

bool ImportForm::canConfirm(const Inputs& inputs)
{
    if (inputs.loading || inputs.secret.isEmpty())
        return false;
    if (inputs.tab == privateKeyTab && !inputs.hasNetwork)
        return false;
    if (inputs.needPwd && (inputs.password.isEmpty() || inputs.repeat.isEmpty()))
        return false;
    return true;
}

std::optional<QString> ImportForm::passwordRefusal(const Inputs& inputs)
{
    if (!inputs.needPwd)
        return std::nullopt;
    if (inputs.password.size() < 6)
        return QStringLiteral("密码需必须为6-20位数字、字母或符号");
    if (inputs.password != inputs.repeat)
        return QStringLiteral("两次输入密码不一致");
    return std::nullopt;
}

QString ImportForm::keyText(const QString& secret)
{
    QString key = secret;
    const qsizetype at = key.indexOf(QLatin1String("0x"));
    if (at >= 0)
        key.remove(at, 2);
    return key;
}

bool ImportForm::secretAccepts(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '[' || u == ']' || u == ',';
}

bool ImportForm::passwordAccepts(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || QStringLiteral("$@!%*?&").contains(c);
}

QString ImportForm::strengthText(const QString& password)
{
    if (password.isEmpty())
        return {};
    switch (kit::rexPws(password)) {
    case 1:
        return QStringLiteral("弱");
    case 2:
        return QStringLiteral("一般");
    case 3:
        return QStringLiteral("强");
    default:
        return {};
    }
}
