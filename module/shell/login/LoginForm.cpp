#include "LoginForm.h"

#include "api/Jwt.h"

#include <QRegularExpression>

namespace shell {
namespace {

QString span(qint64 seconds)
{
    const qint64 magnitude = std::abs(seconds);
    return QStringLiteral("%1%2分%3秒").arg(seconds < 0 ? QStringLiteral("-") : QString()).arg(magnitude / 60).arg(magnitude % 60);
}

} // namespace

bool LoginForm::isValidEmail(const QString& email)
{
    // Letters, digits, "_", "-" or "." before the at sign; dotted labels; a last label of 2 to 4.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("[A-Za-z0-9_.\\-]+@([A-Za-z0-9_\\-]+\\.)+[A-Za-z0-9_\\-]{2,4}")));
    return pattern.match(email).hasMatch();
}

QString LoginForm::validateEmail(const QString& typed)
{
    if (typed.isEmpty())
        return QStringLiteral("请输入邮箱地址");
    if (!isValidEmail(typed))
        return QStringLiteral("请输入有效的邮箱地址");
    return {};
}

QString LoginForm::validateCode(const QString& typed)
{
    if (typed.isEmpty())
        return QStringLiteral("请输入验证码");
    if (typed.size() < 4)
        return QStringLiteral("验证码格式不正确");
    return {};
}

QString LoginForm::sendCodeLabel(int countdown)
{
    return countdown > 0 ? QStringLiteral("%1s").arg(countdown) : QStringLiteral("获取验证码");
}

QStringList LoginForm::tokenExpiryLines(const QString& token, qint64 nowMs)
{
    const QString tag = QStringLiteral("【登录Token】");
    if (token.split(QLatin1Char('.')).size() != 3)
        return { tag + QStringLiteral("无法解析: 不是有效的JWT格式") };
    QString error;
    const auto payload = shellapi::Jwt::payload(token, &error);
    if (!payload)
        return { tag + QStringLiteral("解析失败: ") + error };
    if (!payload->contains(QStringLiteral("exp")))
        return { tag + QStringLiteral("JWT中没有exp字段") };
    // Values that are not whole seconds would give nonsense times (or overflow).
    const auto exp = shellapi::Jwt::secondsField(*payload, QStringLiteral("exp"));
    const bool hasIat = payload->contains(QStringLiteral("iat"));
    const auto iat = shellapi::Jwt::secondsField(*payload, QStringLiteral("iat"));
    if (!exp || (hasIat && !iat))
        return { tag + QStringLiteral("解析失败: ") + (exp ? QStringLiteral("iat") : QStringLiteral("exp"))
                 + QStringLiteral(" is not a whole number of seconds") };
    const qint64 remaining = *exp - nowMs / 1000;
    const QString rule(43, QChar(0x2550));
    QStringList lines { rule,
                        QStringLiteral("【登录Token·过期信息】"),
                        QStringLiteral("  当前时间: ") + shellapi::Jwt::clockText(nowMs),
                        QStringLiteral("  过期时间: ") + shellapi::Jwt::clockText(*exp * 1000),
                        QStringLiteral("  剩余有效: ") + span(remaining) };
    if (iat)
        lines << QStringLiteral("  总有效期: ") + span(*exp - *iat);
    if (remaining < 0)
        lines << QStringLiteral("  ⚠️ 注意: Token已过期!");
    lines << rule;
    return lines;
}

} // namespace shell
