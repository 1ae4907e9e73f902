#pragma once
// The contact list's grouping: each friend under the index letter of its
// display name (remark before nickname), letters in ascending order with "#"
// last, rows sorted by the name's pinyin key (HanziPinyin). Safe on any thread.
#include "im/base/UserEntity.h"

#include <QList>
#include <QString>
#include <memory>

struct FriendCellDTO {
    QString displayName;
    QString firstLetter;
    std::shared_ptr<UserEntity> user;

    struct Section {
        QString letter;
        QList<FriendCellDTO> rows;
    };

    static QList<Section> fromUserInfos(const QList<std::shared_ptr<UserEntity>>& users);
    // "A" to "Z" from the first character's reading (Latin letters as they
    // are), "#" for digits, symbols, spaces, emoji and empty names.
    static QString indexLetter(const QString& name);
};
