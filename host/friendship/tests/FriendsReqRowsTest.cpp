// The friend-request row: an unread request offers the accept button drawn in
// the row; a seen one shows its date instead; a selected row takes its colour.
#include "friendship/FriendsReqTableViewCell.h"

#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <gtest/gtest.h>

TEST(FriendsReqRows, UnreadRowsOfferAcceptAndSeenRowsShowTheirDate)
{
    auto stan = std::make_shared<UserEntity>();
    stan->setUser_uid(QStringLiteral("400003"));
    stan->setNickname(QStringLiteral("Stan"));
    QStandardItemModel model;
    for (bool unread : { true, false }) {
        FriendsReqCellValue value;
        value.content = QStringLiteral("我是 Stan");
        value.date = QDateTime(QDate(2026, 1, 2), QTime(9, 30));
        value.unread = unread;
        value.userInfo = stan;
        auto* item = new QStandardItem;
        item->setData(QVariant::fromValue(value), FriendsReqCellValue::kRole);
        model.appendRow(item);
    }
    FriendsReqTableViewCell rows;
    const QRect rect(0, 0, 390, FriendsReqTableViewCell::kHeight);
    const QModelIndex unread = model.index(0, 0), seen = model.index(1, 0);

    const auto parts = rows.rowParts(rect, unread);
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts[0].first, "accept");
    EXPECT_TRUE(rect.contains(parts[0].second));
    EXPECT_TRUE(rows.rowParts(rect, seen).isEmpty());
    EXPECT_EQ(rows.rowText(unread), "Stan\n我是 Stan\n同意");
    const QString seenText = rows.rowText(seen);
    EXPECT_TRUE(seenText.startsWith("Stan\n我是 Stan\n"));
    EXPECT_FALSE(seenText.endsWith("同意")) << seenText.toStdString();
    EXPECT_FALSE(FriendsReqTableViewCell::dateTextOf(seen.data(FriendsReqCellValue::kRole).value<FriendsReqCellValue>())
            .isEmpty());

    // Selected rows take RGB 231, 233, 239; others stay white (a point clear of text).
    for (bool selected : { false, true }) {
        QImage image(rect.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        FriendsReqTableViewCell::paintRow(
            &p, rect, unread.data(FriendsReqCellValue::kRole).value<FriendsReqCellValue>(), QImage(), selected);
        p.end();
        EXPECT_EQ(image.pixelColor(8, 4), selected ? QColor(231, 233, 239) : QColor(Qt::white)) << selected;
    }
}
