// The native group, member and user-search rows: a selected or highlighted
// member row keeps its badges in their own colours.
#include "contacts/NativeListRows.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {
template <typename Row> QImage render(const Row& row, bool selected)
{
    QImage image(375, Row::kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    row.paint(&p, image.rect(), selected);
    return image;
}
} // namespace

TEST(NativeListRows, MemberBadgesKeepTheirColoursWhenTheRowIsSelected)
{
    GroupMemberTableViewCell row;
    row.name = QStringLiteral("Fay");
    row.idText = QStringLiteral("ID：400002");
    row.owner = true;
    row.myself = true;
    row.check = GroupMemberTableViewCell::CheckOn;
    const QRect rect(0, 0, 375, GroupMemberTableViewCell::kHeight);
    for (bool selected : { false, true }) {
        const QImage image = render(row, selected);
        // A corner pixel of each badge, clear of its text.
        const QPoint owner = row.ownerBadgeRect(rect).topLeft() + QPoint(3, 8);
        const QPoint me = row.myselfBadgeRect(rect).topLeft() + QPoint(2, 8);
        EXPECT_EQ(image.pixelColor(owner), GroupMemberTableViewCell::kOwnerBadge) << selected;
        EXPECT_EQ(image.pixelColor(me), GroupMemberTableViewCell::kMyselfBadge) << selected;
        EXPECT_EQ(image.pixelColor(370, 60), selected ? QColor(0xF1, 0xF2, 0xF7) : QColor(Qt::white));
    }
    // No owner: the badge takes no width and "me" moves to its place.
    row.owner = false;
    EXPECT_EQ(row.ownerBadgeRect(rect).width(), 0);
    EXPECT_EQ(row.myselfBadgeRect(rect).left(), row.ownerBadgeRect(rect).left());
}

TEST(NativeListRows, GroupAndFoundUserRowsPaintTheirPlaceholders)
{
    GroupsTableViewCell group;
    group.groupName = QStringLiteral("Team");
    group.memberCount = QStringLiteral("(3人)");
    group.createTime = QStringLiteral("创建于：2026-12-01");
    group.ownerIconShown = true;
    const QImage g = render(group, false);
    EXPECT_NE(g.pixelColor(40, 35), QColor(Qt::white)) << "the default group picture until the avatar loads";

    FindFriendResultTableViewCell user;
    user.nickName = QStringLiteral("Stan");
    user.content = QStringLiteral("ID：400003");
    const QImage u = render(user, true);
    EXPECT_NE(u.pixelColor(41, 35), QColor(0xF1, 0xF2, 0xF7));
}
