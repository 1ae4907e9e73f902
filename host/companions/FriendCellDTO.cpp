#include "companions/FriendCellDTO.h"

#include "im/base/BasicTool.h"
#include "im/base/HanziPinyin.h"
#include "os/Log.h"

#include <QCollator>
#include <QElapsedTimer>
#include <QMap>
#include <algorithm>

QString FriendCellDTO::indexLetter(const QString& name)
{
    return HanziPinyin::getFirstUpperLetter(name);
}

namespace {

FriendCellDTO cellOf(const std::shared_ptr<UserEntity>& user, const QString& name)
{
    if (BasicTool::isStringEmpty(name))
        return { name, QStringLiteral("#"), QStringLiteral("#"), user };
    const QString pinyin = HanziPinyin::pinyinOfHanzi(name);
    return { name, HanziPinyin::getFirstUpperLetterFromPinyin(pinyin), pinyin, user };
}

} // namespace

FriendCellDTO FriendCellDTO::fromUserInfo(const std::shared_ptr<UserEntity>& user)
{
    return cellOf(user, user ? user->getNickNameWithRemark() : QString());
}

QList<FriendCellDTO::NamedUser> FriendCellDTO::namedUsers(const QList<std::shared_ptr<UserEntity>>& users)
{
    QList<NamedUser> named;
    named.reserve(users.size());
    for (const auto& user : users) {
        if (user)
            named.append({ user, user->getNickNameWithRemark() });
    }
    return named;
}

QList<FriendCellDTO::Section> FriendCellDTO::fromUserInfos(const QList<std::shared_ptr<UserEntity>>& users)
{
    return fromNamedUsers(namedUsers(users));
}

QList<FriendCellDTO::Section> FriendCellDTO::fromNamedUsers(const QList<NamedUser>& users)
{
    QElapsedTimer timer;
    timer.start();
    QMap<QString, QList<FriendCellDTO>> groups;
    for (const NamedUser& named : users) {
        if (named.user) {
            FriendCellDTO cell = cellOf(named.user, named.name);
            groups[cell.firstLetter].append(cell);
        }
    }
    QStringList letters = groups.keys();
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(letters.begin(), letters.end(), [&](const QString& a, const QString& b) {
        // "#" goes last whatever the collation says.
        if ((a == u'#') != (b == u'#'))
            return b == u'#';
        return numeric.compare(a, b) < 0;
    });
    QList<Section> sections;
    for (const QString& letter : letters) {
        QList<FriendCellDTO> rows = groups.value(letter);
        std::sort(rows.begin(), rows.end(),
            [](const FriendCellDTO& a, const FriendCellDTO& b) { return a.nameWithPinyin < b.nameWithPinyin; });
        sections.append({ letter, rows });
    }
    if (!users.isEmpty())
        Log::info(QStringLiteral("[FriendCellDTO] 通讯录索引构建耗时 %1 ms").arg(timer.elapsed()));
    return sections;
}

QStringList FriendCellDTO::firstLetters(const QList<Section>& sections)
{
    QStringList letters { kTopLetter };
    for (const Section& section : sections)
        letters << section.letter;
    return letters;
}
