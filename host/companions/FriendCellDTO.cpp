#include "companions/FriendCellDTO.h"

#include "im/base/HanziPinyin.h"

#include <algorithm>

QString FriendCellDTO::indexLetter(const QString& name)
{
    return HanziPinyin::getFirstUpperLetter(name);
}

QList<FriendCellDTO::Section> FriendCellDTO::fromUserInfos(const QList<std::shared_ptr<UserEntity>>& users)
{
    struct Keyed {
        QString pinyin;
        FriendCellDTO cell;
    };
    QList<Keyed> keyed;
    for (const auto& user : users) {
        if (!user)
            continue;
        const QString name = user->getNickNameWithRemark();
        const QString pinyin = HanziPinyin::pinyinOfHanzi(name);
        keyed.append({ pinyin, { name, HanziPinyin::getFirstUpperLetterFromPinyin(pinyin), user } });
    }
    const QString hash = QStringLiteral("#");
    std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        if (a.cell.firstLetter != b.cell.firstLetter) {
            if (a.cell.firstLetter == hash || b.cell.firstLetter == hash)
                return b.cell.firstLetter == hash;
            return a.cell.firstLetter < b.cell.firstLetter;
        }
        return a.pinyin.compare(b.pinyin, Qt::CaseInsensitive) < 0;
    });
    QList<Section> sections;
    for (const Keyed& k : keyed) {
        if (sections.isEmpty() || sections.last().letter != k.cell.firstLetter)
            sections.append({ k.cell.firstLetter, {} });
        sections.last().rows.append(k.cell);
    }
    return sections;
}
