#include "LoginForm.h"

#include "api/Jwt.h"
#include "os/JwtPayload.h"

#include <QRegularExpression>

namespace shell {
namespace {

QString span(qint64 seconds)
{
    const qint64 magnitude = std::abs(seconds);
    // text-check: allow (log text)
    return QStringLiteral("%1%2分%3秒")
        .arg(seconds < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 60)
        .arg(magnitude % 60);
}

} // namespace

QString LoginForm::normalizedEmail(const QString& typed)
{
    return typed.trimmed();
}

bool LoginForm::isValidEmail(const QString& email)
{
    static const QRegularExpression localPart(QRegularExpression::anchoredPattern(
        QStringLiteral("[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(\\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*")));
    static const QRegularExpression domain(QRegularExpression::anchoredPattern(
        QStringLiteral("([A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?\\.)+[A-Za-z]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?")));
    static const QRegularExpression lastLabel(QStringLiteral("\\.([^.]*)$"));
    if (email.size() > kMaxAddress)
        return false;
    const qsizetype at = email.lastIndexOf(QLatin1Char('@'));
    if (at <= 0)
        return false;
    const QString local = email.left(at);
    const QString host = email.mid(at + 1);
    if (local.size() > kMaxLocalPart || !localPart.match(local).hasMatch() || !domain.match(host).hasMatch())
        return false;
    // The top-level label: letters only, at least two of them.
    const QString top = lastLabel.match(host).captured(1);
    static const QRegularExpression letters(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z]{2,63}")));
    return letters.match(top).hasMatch();
}

LoginForm::Problem LoginForm::checkEmail(const QString& typed)
{
    const QString email = normalizedEmail(typed);
    if (email.isEmpty())
        return Problem::emptyEmail;
    return isValidEmail(email) ? Problem::none : Problem::invalidEmail;
}

LoginForm::Problem LoginForm::checkCode(const QString& typed)
{
    if (typed.isEmpty())
        return Problem::emptyCode;
    return typed.size() < 4 ? Problem::badCode : Problem::none;
}

QString LoginForm::message(Problem problem, const AppStrings& strings)
{
    switch (problem) {
    case Problem::none:
        return {};
    case Problem::emptyEmail:
        return strings.loginEnterEmail();
    case Problem::invalidEmail:
        return strings.loginInvalidEmail();
    case Problem::emptyCode:
        return strings.loginEnterCode();
    case Problem::badCode:
        return strings.loginBadCode();
    }
    return {};
}

QString LoginForm::validateEmail(const QString& typed, const AppStrings& strings)
{
    return message(checkEmail(typed), strings);
}

QString LoginForm::validateCode(const QString& typed, const AppStrings& strings)
{
    return message(checkCode(typed), strings);
}

QString LoginForm::sendCodeLabel(int countdown, const AppStrings& strings)
{
    return countdown > 0 ? QStringLiteral("%1s").arg(countdown) : strings.loginSendCode();
}

QStringList LoginForm::tokenExpiryLines(const QString& token, qint64 nowMs)
{
    const QString tag = QStringLiteral("【登录Token】");
    if (token.split(QLatin1Char('.')).size() != 3)
        // text-check: allow (log text)
        return { tag + QStringLiteral("无法解析: 不是有效的JWT格式") };
    QString error;
    const auto payload = JwtPayload::decode(token, &error);
    if (!payload)
        // text-check: allow (log text)
        return { tag + QStringLiteral("解析失败: ") + error };
    if (!payload->contains(QStringLiteral("exp")))
        // text-check: allow (log text)
        return { tag + QStringLiteral("JWT中没有exp字段") };
    // Values that are not whole seconds would give nonsense times (or overflow).
    const auto exp = shellapi::Jwt::secondsField(*payload, QStringLiteral("exp"));
    const bool hasIat = payload->contains(QStringLiteral("iat"));
    const auto iat = shellapi::Jwt::secondsField(*payload, QStringLiteral("iat"));
    if (!exp || (hasIat && !iat))
        // text-check: allow (log text)
        return { tag + QStringLiteral("解析失败: ") + (exp ? QStringLiteral("iat") : QStringLiteral("exp"))
            + QStringLiteral(" is not a whole number of seconds") };
    const qint64 remaining = *exp - nowMs / 1000;
    const QString rule(43, QChar(0x2550));
    QStringList lines { rule, QStringLiteral("【登录Token·过期信息】"),
        // text-check: allow (log text)
        QStringLiteral("  当前时间: ") + shellapi::Jwt::clockText(nowMs),
        // text-check: allow (log text)
        QStringLiteral("  过期时间: ") + shellapi::Jwt::clockText(*exp * 1000),
        // text-check: allow (log text)
        QStringLiteral("  剩余有效: ") + span(remaining) };
    if (iat)
        // text-check: allow (log text)
        lines << QStringLiteral("  总有效期: ") + span(*exp - *iat);
    if (remaining < 0)
        // text-check: allow (log text)
        lines << QStringLiteral("  ⚠️ 注意: Token已过期!");
    lines << rule;
    return lines;
}

} // namespace shell
