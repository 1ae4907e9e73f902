#include "companions/FriendCellDTO.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace {

QCollator mandarinCollator()
{
    QCollator collator { QLocale(QLocale::Chinese, QLocale::China) };
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// The first character of each reading's initial in collation order; a
// character sorts under the last of these that does not come after it.
const QString kBoundaries = QStringLiteral("阿芭擦搭蛾发噶哈击喀垃妈拿哦啪期然撒塌挖昔压匝");
const QString kBoundaryLetters = QStringLiteral("ABCDEFGHJKLMNOPQRSTWXYZ");

} // namespace

QString FriendCellDTO::indexLetter(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("#");
    const QChar first = trimmed.at(0);
    if (first.unicode() < 0x80)
        return first.isLetter() ? QString(first.toUpper()) : QStringLiteral("#");
    if (first.unicode() < 0x4E00 || first.unicode() > 0x9FA5)
        return QStringLiteral("#");
    static thread_local const QCollator collator = mandarinCollator();
    int found = -1;
    for (int i = 0; i < kBoundaries.size(); ++i) {
        if (collator.compare(kBoundaries.mid(i, 1), QString(first)) <= 0)
            found = i;
        else
            break;
    }
    return found < 0 ? QStringLiteral("#") : QString(kBoundaryLetters.at(found));
}

QList<FriendCellDTO::Section> FriendCellDTO::fromUserInfos(const QList<std::shared_ptr<UserEntity>>& users)
{
    QList<FriendCellDTO> cells;
    for (const auto& user : users) {
        if (!user)
            continue;
        const QString name = user->getNickNameWithRemark();
        cells.append({ name, indexLetter(name), user });
    }
    const QCollator collator = mandarinCollator();
    std::stable_sort(cells.begin(), cells.end(), [&](const FriendCellDTO& a, const FriendCellDTO& b) {
        if (a.firstLetter != b.firstLetter) {
            if (a.firstLetter == QLatin1String("#") || b.firstLetter == QLatin1String("#"))
                return b.firstLetter == QLatin1String("#");
            return a.firstLetter < b.firstLetter;
        }
        return collator.compare(a.displayName, b.displayName) < 0;
    });
    QList<Section> sections;
    for (const FriendCellDTO& cell : cells) {
        if (sections.isEmpty() || sections.last().letter != cell.firstLetter)
            sections.append({ cell.firstLetter, {} });
        sections.last().rows.append(cell);
    }
    return sections;
}
