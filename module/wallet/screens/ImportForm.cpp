#include "ImportForm.h"

#include "base/Common.h"
#include "wallet/formatters/InputFormat.h"
#include "wallet/utils/HexUtils.h"
#include "wallet/widgets/Input.h"

#include <QRegularExpression>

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
        // text-check: allow (the wallet catalogue's source key)
        return QStringLiteral("密码需必须为6-20位数字、字母或符号");
    if (inputs.password != inputs.repeat)
        // text-check: allow (the wallet catalogue's source key)
        return QStringLiteral("两次输入密码不一致");
    return std::nullopt;
}

QString ImportForm::keyText(const QString& secret)
{
    // Only a leading prefix: a "0x" inside the text is part of what was typed.
    return strip0x(secret);
}

bool ImportForm::secretAccepts(QChar c)
{
    static const QRegularExpression content(QString::fromUtf8(InputFormat::kContent));
    return content.match(QString(c)).hasMatch();
}

bool ImportForm::passwordAccepts(QChar c)
{
    static const QRegularExpression pwd(QString::fromUtf8(InputFormat::kPwd));
    return pwd.match(QString(c)).hasMatch();
}

QString ImportForm::strengthText(const QString& password)
{
    return password.isEmpty() ? QString() : Input::levelLabel(strengthLevel(password));
}

int ImportForm::strengthLevel(const QString& password)
{
    return password.isEmpty() ? 0 : kit::rexPws(password);
}

bool ImportForm::isMnemonic(const QString& text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    static const QRegularExpression letters(QStringLiteral("^[A-Za-z]+$"));
    const QStringList pieces = text.trimmed().split(blanks, Qt::SkipEmptyParts);
    if (!QList<qsizetype> { 12, 15, 18, 21, 24 }.contains(pieces.size()))
        return false;
    for (const QString& piece : pieces) {
        if (!letters.match(piece).hasMatch())
            return false;
    }
    return true;
}
