#include "im/base/BasicTool.h"

#include "im/base/BaseTables.h"
#include "im/base/IMClientHooks.h"
#include "im/base/UserEntity.h"
#include "os/DispatchQueue.h"
#include "os/JsonRead.h"
#include "os/Log.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <limits>

namespace {
bool isSpaceOrTab(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool wholeMatch(const QString& pattern, const QString& text)
{
    const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
    return re.match(text).hasMatch();
}
}

bool BasicTool::isStringEmpty(const QString& text)
{
    return text.isNull() || trim(text).isEmpty();
}

bool BasicTool::isStringEmpty(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return true;
    if (value.typeId() != QMetaType::QString)
        return false;
    return isStringEmpty(value.toString());
}

QString BasicTool::trim(const QString& text)
{
    if (text.isNull())
        return {};
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpaceOrTab(text.at(start)))
        ++start;
    while (end > start && isSpaceOrTab(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QString BasicTool::truncString(const QString& text, int maxLen)
{
    if (text.isNull() || maxLen < 0 || text.size() <= maxLen)
        return text;
    // Half a surrogate pair would leave a broken character at the end.
    qsizetype end = maxLen;
    if (end > 0 && text.at(end - 1).isHighSurrogate() && text.at(end).isLowSurrogate())
        --end;
    return text.left(end);
}

int BasicTool::getIntValue(const QString& text)
{
    return getIntValue(text, 0);
}

int BasicTool::getIntValue(const QString& text, int defaultVal)
{
    if (text.isEmpty())
        return defaultVal;
    // A plain count ("0", "17"), read on every recent-chat update, needs no
    // JSON value.
    if (text.size() <= 9) {
        int value = 0;
        qsizetype i = 0;
        for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i)
            value = value * 10 + (text.at(i).unicode() - u'0');
        if (i == text.size())
            return value;
    }
    // The integer the text starts with (0 when none), saturated to an int.
    const qint64 value = JsonRead::int64(QJsonValue(text), JsonRead::LeadingInteger).value_or(0);
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool BasicTool::isFullNumber(const QString& text)
{
    return wholeMatch(QStringLiteral("[0-9]*"), text);
}

bool BasicTool::isValidEmail(const QString& text)
{
    return wholeMatch(QStringLiteral("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}"), text);
}

bool BasicTool::verifyChineseMainlandPhone(const QString& text)
{
    return text.size() == 11 && wholeMatch(QStringLiteral("((1[23456789]))[0-9]{9}"), text);
}

bool BasicTool::isValidNumericUid(const QString& text)
{
    if (text.isEmpty() || text.contains(QLatin1Char('@')))
        return false;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString BasicTool::getLocalUserUid()
{
    const auto user = IMClientHooks::localUser();
    if (!user || user->user_uid().isNull())
        return QLatin1String("");
    return user->user_uid();
}

QString BasicTool::getValidLocalUserUid()
{
    const QString uid = getLocalUserUid();
    if (isValidNumericUid(uid))
        return uid;
    Log::warn(
        QStringLiteral("【BasicTool】getValidLocalUserUid: UID 无效（可能是邮箱: %1），返回 nil").arg(Log::id(uid)));
    return {};
}

bool BasicTool::isAtMe(const QStringList& uids)
{
    if (uids.contains(QStringLiteral("0")))
        return true;
    const QString me = getLocalUserUid();
    return !me.isEmpty() && uids.contains(me);
}

bool BasicTool::matchInStringArray(const std::optional<QStringList>& src, const QString& target)
{
    if (!src || target.isNull()) {
        Log::warn(QStringLiteral("无效的参数（src=%1， target=%2）！")
                .arg(src ? src->join(QLatin1Char(',')) : QStringLiteral("(null)"),
                    target.isNull() ? QStringLiteral("(null)") : target));
        return false;
    }
    return src->contains(target);
}

bool BasicTool::isSystemAdmin(const QString& uid)
{
    return basetables::systemAdminUids.contains(uid);
}

QString BasicTool::getBadgeViewString(int count)
{
    if (count <= 0)
        return QLatin1String("");
    if (count >= 100)
        return QStringLiteral("99+");
    return QString::number(count);
}

int BasicTool::lastIndex(const QString& text, QChar c)
{
    if (text.isEmpty())
        return -1;
    return int(text.lastIndexOf(c));
}

QString BasicTool::coloredStringForSearch(const QString& text, const QString& keyword, const QColor& keywordColor)
{
    if (isStringEmpty(text) || isStringEmpty(keyword))
        return {};
    const QString lowerText = text.toLower();
    const QString lowerKey = keyword.toLower();
    const qsizetype at = lowerText.indexOf(lowerKey);
    if (at < 0 || lowerText.size() != text.size())
        return text.toHtmlEscaped();
    const qsizetype len = qMin(lowerKey.size(), text.size() - at);
    return text.left(at).toHtmlEscaped() + QStringLiteral("<span style=\"color:%1\">").arg(keywordColor.name())
        + text.mid(at, len).toHtmlEscaped() + QStringLiteral("</span>") + text.mid(at + len).toHtmlEscaped();
}

bool BasicTool::isChinese()
{
    return QLocale().language() == QLocale::Chinese;
}

bool BasicTool::isChineseSimple()
{
    const QStringList languages = QLocale().uiLanguages();
    if (languages.isEmpty())
        return false;
    const QString first = languages.first();
    return first == QLatin1String("zh-Hans") || first == QLatin1String("zh-Hans-CN");
}

void BasicTool::runInMainThread(std::function<void()> task)
{
    if (!task)
        return;
    DispatchQueue::runOnMain(std::move(task));
}
