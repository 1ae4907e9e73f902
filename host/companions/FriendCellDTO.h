#pragma once
// The contact index: each friend under the index letter of its display name
// (remark before nickname), letters in ascending order with "#" last, rows
// sorted by the name's pinyin key (HanziPinyin) as plain, case-sensitive text.
// Safe on any thread.
#include "im/base/UserEntity.h"

#include <QList>
#include <QString>
#include <memory>

struct FriendCellDTO {
    QString displayName;
    QString firstLetter;
    // The sort key within the letter ("#" for an empty display name).
    QString nameWithPinyin;
    std::shared_ptr<UserEntity> user;

    struct Section {
        QString letter;
        QList<FriendCellDTO> rows;
    };

    // The index's first title: the fixed rows above the letters.
    static inline const QString kTopLetter = QStringLiteral("\u2191");

    static FriendCellDTO fromUserInfo(const std::shared_ptr<UserEntity>& user);
    // No sections for no friends; null users are left out.
    static QList<Section> fromUserInfos(const QList<std::shared_ptr<UserEntity>>& users);
    // A user with the display name read where the user may change (the main
    // queue), so that a build on another queue reads nothing of the user.
    struct NamedUser {
        std::shared_ptr<UserEntity> user;
        QString name;
    };
    static QList<NamedUser> namedUsers(const QList<std::shared_ptr<UserEntity>>& users);
    static QList<Section> fromNamedUsers(const QList<NamedUser>& users);
    // The section index titles: "↑", then each section's letter.
    static QStringList firstLetters(const QList<Section>& sections);
    // "A" to "Z" from the first character's reading (Latin letters as they
    // are), "#" for digits, symbols, spaces, emoji and empty names.
    static QString indexLetter(const QString& name);
};
