// The friend-request row: an unread request offers the accept button drawn in
// the row; a seen one shows its date instead; a selected row takes its colour.
#include "contacts/FriendsReqTableViewCell.h"

#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <gtest/gtest.h>

TEST(FriendsReqRows, UnreadRowsOfferAcceptAndSeenRowsShowTheirDate)
{
    auto stan = std::make_shared<UserEntity>();
    stan->setUser_uid(QStringLiteral("400003"));
    stan->setNickname(QStringLiteral("Stan"));
    stan->setEx1(QStringLiteral("我是 Stan"));
    QStandardItemModel model;
    for (bool unread : { true, false }) {
        const FriendsReqCellValue value
            = FriendsReqCellValue::fromRequest(stan, QDateTime(QDate(2026, 1, 2), QTime(9, 30)), unread);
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

    // Without a note the row says what the request is.
    auto quiet = std::make_shared<UserEntity>();
    EXPECT_EQ(FriendsReqCellValue::fromRequest(quiet, QDateTime(), true).content, "请求加你为好友");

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
