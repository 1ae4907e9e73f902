// The bubble items of media messages: what they show, where, and when their
// cached pictures are drawn again.
#include "chat/media/swContactMediaItem.h"
#include "chat/media/swFileMediaItem.h"
#include "chat/media/swLocationMediaItem.h"
#include "chat/messages/model/media/CVXLocationMediaItem.h"
#include "chat/messages/model/media/CVXMessagesMediaPlaceholderView.h"
#include "chat/messages/model/media/CVXMessagesMediaViewBubbleImageMasker.h"
#include "chat/messages/model/media/CVXPhotoMediaItem.h"
#include "chat/messages/model/media/CVXVideoMediaItem.h"
#include "chat/swSystemInfoCollectionViewCell.h"
#include "harness/TestSupport.h"
#include "im/store/CVXMessage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <gtest/gtest.h>

namespace {
QImage solid(const QColor& colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

FileMeta file(const QString& name, qint64 length = 1536)
{
    return FileMeta::initWith(name, QStringLiteral("0123456789abcdef0123456789abcdef"), length);
}
} // namespace

TEST(MediaItems, EqualityGoesBySideAndClassOnly)
{
    CVXPhotoMediaItem red(solid(Qt::red));
    CVXPhotoMediaItem blue(solid(Qt::blue));
    CVXVideoMediaItem video(file(QStringLiteral("3000_a.mp4")), QImage());
    EXPECT_TRUE(red.isEqual(blue));
    EXPECT_FALSE(red.isEqual(video));
    EXPECT_NE(red.hash(), blue.hash()); // the picture is mixed into the hash
    EXPECT_EQ(video.hash(), CVXVideoMediaItem(std::nullopt, solid(Qt::red)).hash());
    blue.setAppliesMediaViewMaskAsOutgoing(false);
    EXPECT_FALSE(red.isEqual(blue));
    EXPECT_EQ(red.description(), QStringLiteral("<CVXPhotoMediaItem: appliesMediaViewMaskAsOutgoing=1>"));
}

TEST(MediaItems, TurningSidesDrawsAgainWithTheOtherInset)
{
    CVXPhotoMediaItem photo(solid(Qt::red));
    EXPECT_EQ(photo.mediaViewDisplaySize(), QSizeF(210, 150));
    const QImage first = photo.mediaView();
    EXPECT_EQ(photo.mediaView().cacheKey(), first.cacheKey());
    EXPECT_EQ(photo.imageViewFrame(), QRectF(0.5, 0, 206, 150));
    photo.mediaPlaceholderView();
    photo.setAppliesMediaViewMaskAsOutgoing(false);
    EXPECT_FALSE(photo.hasCachedMediaView());
    EXPECT_FALSE(photo.hasCachedPlaceholderView());
    EXPECT_EQ(photo.imageViewFrame(), QRectF(4, 0, 206, 150));
    EXPECT_NE(photo.mediaView().cacheKey(), first.cacheKey());

    CVXVideoMediaItem video(file(QStringLiteral("3000_a.mp4")), QImage(), false);
    EXPECT_EQ(video.previewImageViewFrame(), QRectF(4, 0, 96, 140));
    EXPECT_EQ(video.progressLabelFrame(), QRectF(58, 114, 30, 18));
    video.setAppliesMediaViewMaskAsOutgoing(true);
    EXPECT_EQ(video.previewImageViewFrame(), QRectF(0.5, 0, 96, 140));
    EXPECT_EQ(video.progressLabelFrame(), QRectF(54.5, 114, 30, 18));
}

TEST(MediaItems, ShortVideoShowsItsDurationAndUpload)
{
    const struct {
        QString name;
        QString text;
    } durations[] = {
        { QStringLiteral("nodurationhere.mp4"), QStringLiteral("0:00") },
        { QStringLiteral("1500_abc.mp4"), QStringLiteral("0:01") },
        { QStringLiteral("65000_abc.mp4"), QStringLiteral("1:05") },
    };
    for (const auto& d : durations)
        EXPECT_EQ(CVXVideoMediaItem(file(d.name), QImage()).durationText(), d.text) << d.name.toStdString();
    EXPECT_TRUE(CVXVideoMediaItem(std::nullopt, QImage()).mediaView().isNull());

    CVXVideoMediaItem video(file(QStringLiteral("3000_a.mp4")), solid(Qt::darkGreen));
    video.refreshUploadProgress(1, 0);
    EXPECT_FALSE(video.isProgressViewHidden());
    EXPECT_TRUE(video.isPlayIconHidden());
    video.refreshUploadProgress(2, 37);
    EXPECT_DOUBLE_EQ(video.progress(), 0.37);
    video.refreshUploadProgress(3, 0);
    EXPECT_FALSE(video.isProgressViewHidden()); // kept as it was
    EXPECT_DOUBLE_EQ(video.progress(), 1.0);
    EXPECT_FALSE(video.isPlayIconHidden());
    video.refreshUploadProgress(4, 0);
    EXPECT_TRUE(video.isProgressViewHidden());
    const QImage view = video.mediaView();
    video.refreshUploadProgress(9, 50); // unknown: nothing changes
    EXPECT_EQ(video.mediaView().cacheKey(), view.cacheKey());

    CVXVideoMediaItem incoming(file(QStringLiteral("3000_a.mp4")), QImage(), false);
    incoming.refreshUploadProgress(2, 40);
    EXPECT_TRUE(incoming.isProgressViewHidden());
    EXPECT_TRUE(incoming.isPlayIconHidden());
}

TEST(MediaItems, PlaceholderIsCutToTheBubbleTwoPointsIn)
{
    CVXPhotoMediaItem photo;
    const QImage placeholder = photo.mediaPlaceholderView();
    EXPECT_EQ(placeholder.deviceIndependentSize(), QSizeF(210, 150));
    const qreal s = placeholder.devicePixelRatio();
    auto alphaAt = [&](double x, double y) { return qAlpha(placeholder.pixel(int(x * s), int(y * s))); };
    EXPECT_EQ(alphaAt(1, 75), 0);
    EXPECT_EQ(alphaAt(100, 1), 0);
    EXPECT_EQ(alphaAt(100, 75), 255);
    EXPECT_EQ(CVXMessagesMediaViewBubbleImageMasker::maskRect(QSizeF(210, 150)), QRectF(2, 2, 206, 146));
}

TEST(MediaItems, LocationFallsBackToItsCoordinates)
{
    LocationMeta place;
    place.longitude = 116.397;
    place.latitude = 39.909;
    swLocationMediaItem item(place);
    EXPECT_EQ(item.titleText(), QStringLiteral("位置"));
    EXPECT_EQ(item.addrText(), QStringLiteral("经度：116.397000 纬度：39.909000"));
    EXPECT_EQ(item.mediaViewDisplaySize(), QSizeF(252.5, 158));
    EXPECT_EQ(item.previewImgFrame(), QRectF(4, 54, 240, 100));
    EXPECT_EQ(item.pinImgFrame(), QRectF(115.5, 71, 17, 33));
    const QImage before = item.mediaView();
    item.setImage(solid(Qt::blue));
    const QImage after = item.mediaView();
    EXPECT_NE(after.cacheKey(), before.cacheKey());
    const qreal s = after.devicePixelRatio();
    EXPECT_EQ(after.pixelColor(int(30 * s), int(140 * s)), QColor(Qt::blue));
    EXPECT_TRUE(swLocationMediaItem(std::nullopt).mediaView().isNull());
}

TEST(MediaItems, CardsSayWhoAndWhatKind)
{
    const struct {
        int type;
        QString desc; // null: absent
        QString uidLine;
        QString kind;
    } cases[] = {
        { 0, QString(), QStringLiteral("UID: 400007"), QStringLiteral("个人名片") },
        { 0, QStringLiteral(""), QStringLiteral(""), QStringLiteral("个人名片") },
        { 2, QString(), QStringLiteral("群ID: 400007"), QStringLiteral("群名片") },
        { 1, QStringLiteral("Hikers"), QStringLiteral("Hikers"), QStringLiteral("群名片") },
    };
    for (const auto& c : cases) {
        QJsonObject json { { "type", c.type }, { "uid", "400007" }, { "nickName", "Ann" } };
        if (!c.desc.isNull())
            json.insert("desc", c.desc);
        const auto card = ContactMeta::fromJSON(QString::fromUtf8(QJsonDocument(json).toJson()));
        swContactMediaItem item(card);
        EXPECT_EQ(item.uidText(), c.uidLine) << c.type;
        EXPECT_EQ(item.kindText(), c.kind) << c.type;
        EXPECT_FALSE(item.mediaView().isNull());
    }
    swContactMediaItem incoming(ContactMeta::initWith(0, "1", "A", QString()));
    incoming.setAppliesMediaViewMaskAsOutgoing(false);
    EXPECT_EQ(incoming.avatarIconFrame(), QRectF(20, 14, 48, 48));
    EXPECT_EQ(incoming.nickNameFrame(), QRectF(78, 20, 166, 16));
    EXPECT_EQ(incoming.lineFrame(), QRectF(20, 74, 224, 0.5));
}

TEST(MediaItems, FileUploadBarFollowsTheUpload)
{
    swFileMediaItem item(file(QStringLiteral("REPORT.PDF"), 2 * 1024 * 1024));
    EXPECT_EQ(item.fileIconFrame(), QRectF(194, 19.5, 45, 45));
    EXPECT_EQ(item.fileNameFrame(), QRectF(13, 25, 176, 15));
    EXPECT_EQ(item.fileSizeFrame(), QRectF(13, 50, 176, 13));
    const struct {
        int state;
        int percent;
        bool hidden;
        double progress;
    } steps[] = {
        { 1, 0, false, 0 },
        { 2, 40, false, 0.4 },
        { 9, 90, false, 0.4 },
        { 4, 0, true, 0.4 },
        { 2, 60, false, 0.6 },
        { 3, 100, true, 0 },
    };
    for (const auto& step : steps) {
        item.refreshUploadProgress(step.state, step.percent);
        EXPECT_EQ(item.isProgressViewHidden(), step.hidden) << step.state;
        EXPECT_DOUBLE_EQ(item.progress(), step.progress) << step.state;
    }
    swFileMediaItem incoming(file(QStringLiteral("a.txt")));
    incoming.setAppliesMediaViewMaskAsOutgoing(false);
    incoming.refreshUploadProgress(2, 50);
    EXPECT_TRUE(incoming.isProgressViewHidden());
    EXPECT_EQ(incoming.fileNameFrame().x(), 17);
    EXPECT_TRUE(swFileMediaItem(std::nullopt).mediaView().isNull());
}

TEST(MediaItems, AMapBubbleShowsItsSnapshotOnceDrawn)
{
    const auto here = maps::GeoCoordinate::make(39.909, 116.397);
    bool drawn = false;
    CVXLocationMediaItem item;
    item.setLocation(here, [&] { drawn = true; });
    EXPECT_TRUE(item.mediaView().isNull()) << "no view before the snapshot";
    ASSERT_TRUE(testsupport::runUntil([&] { return drawn; }));
    const QImage view = item.mediaView();
    ASSERT_FALSE(view.isNull());
    EXPECT_EQ(view.deviceIndependentSize(), QSizeF(210, 150));
    EXPECT_EQ(qAlpha(view.pixel(0, 0)), 0) << "cut to the bubble";
    EXPECT_EQ(qAlpha(view.pixel(view.width() / 2, view.height() / 4)), 255) << "the map inside it";

    EXPECT_TRUE(item.isEqual(CVXLocationMediaItem(here)));
    EXPECT_FALSE(item.isEqual(CVXLocationMediaItem(maps::GeoCoordinate::make(30.25, 120.14))));
    EXPECT_NE(item.hash(), CVXLocationMediaItem(maps::GeoCoordinate::make(30.25, 120.14)).hash());
    item.setAppliesMediaViewMaskAsOutgoing(false);
    EXPECT_TRUE(item.cachedMapSnapshotImage().isNull());
    EXPECT_TRUE(item.mediaView().isNull());
}

TEST(MediaItems, ArchivedAndCopiedItemsKeepTheirSideAndContentButNothingShared)
{
    // The side travels under its key; a coder without it changes nothing.
    CVXPhotoMediaItem incoming(solid(Qt::red), false);
    QVariantMap coder;
    incoming.encodeWithCoder(coder);
    EXPECT_EQ(coder, (QVariantMap { { QStringLiteral("appliesMediaViewMaskAsOutgoing"), false } }));
    CVXPhotoMediaItem decoded;
    decoded.initWithCoder(coder);
    EXPECT_FALSE(decoded.appliesMediaViewMaskAsOutgoing());
    decoded.initWithCoder({ { QStringLiteral("appliesMediaViewMaskAsOutgoing"), QStringLiteral("yes") } });
    EXPECT_FALSE(decoded.appliesMediaViewMaskAsOutgoing()) << "a value of the wrong kind is left out";

    // The map bubble adds its place, and reading it draws a new snapshot.
    const auto here = maps::GeoCoordinate::make(39.909, 116.397);
    CVXLocationMediaItem place(here);
    place.setAppliesMediaViewMaskAsOutgoing(false);
    QVariantMap placeCoder;
    place.encodeWithCoder(placeCoder);
    EXPECT_TRUE(placeCoder.contains(QStringLiteral("location")));
    CVXLocationMediaItem placeDecoded;
    placeDecoded.initWithCoder(placeCoder);
    EXPECT_TRUE(placeDecoded.isEqual(place));
    EXPECT_NEAR(placeDecoded.coordinate().longitude, 116.397, 1e-9);
    ASSERT_TRUE(testsupport::runUntil([&] { return !placeDecoded.mediaView().isNull(); }));
    placeDecoded.initWithCoder({ { QStringLiteral("location"), QStringLiteral("north") } });
    EXPECT_FALSE(placeDecoded.location()) << "a broken place is no place";

    // Every kind copies into an item of its own, equal to the original; a
    // copied message gets its own, so turning one side leaves the other.
    const std::shared_ptr<CVXMediaViewItem> items[] = {
        std::make_shared<CVXPhotoMediaItem>(solid(Qt::red)),
        std::make_shared<CVXVideoMediaItem>(file(QStringLiteral("3000_a.mp4")), solid(Qt::blue)),
        std::make_shared<CVXLocationMediaItem>(here),
        std::make_shared<swFileMediaItem>(file(QStringLiteral("a.pdf"))),
        std::make_shared<swContactMediaItem>(ContactMeta {}),
        std::make_shared<swLocationMediaItem>(LocationMeta {}),
    };
    for (const auto& item : items) {
        const QString kind = item->description();
        item->mediaPlaceholderView();
        CVXMessage message(QStringLiteral("u1"), QStringLiteral("me"), QDateTime::currentDateTime(), 1);
        message.media = item;
        const CVXMessage copied = message;
        auto copy = std::dynamic_pointer_cast<CVXMediaViewItem>(copied.media);
        ASSERT_TRUE(copy) << kind.toStdString();
        EXPECT_NE(copy.get(), item.get()) << kind.toStdString();
        EXPECT_TRUE(copy->isEqual(*item) && item->isEqual(*copy)) << kind.toStdString();
        EXPECT_EQ(copy->mediaHash(), item->mediaHash()) << kind.toStdString();
        EXPECT_EQ(copy->description(), kind);
        EXPECT_FALSE(copy->hasCachedPlaceholderView()) << kind.toStdString();
        copy->setAppliesMediaViewMaskAsOutgoing(false);
        EXPECT_TRUE(item->appliesMediaViewMaskAsOutgoing()) << kind.toStdString();
    }
    const auto photo = std::dynamic_pointer_cast<CVXPhotoMediaItem>(items[0]->copy());
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->image(), solid(Qt::red));
    const auto video = std::dynamic_pointer_cast<CVXVideoMediaItem>(items[1]->copy());
    ASSERT_TRUE(video && video->fileMeta());
    EXPECT_EQ(video->fileMeta()->fileName, QStringLiteral("3000_a.mp4"));
}

TEST(MediaItems, ThePlaceholderTurnsAndTheAttachmentShowsAClip)
{
    const QSizeF size(210, 150);
    using Placeholder = CVXMessagesMediaPlaceholderView;
    EXPECT_NE(Placeholder::viewWithActivityIndicator(size, 0), Placeholder::viewWithActivityIndicator(size, 1));
    EXPECT_EQ(Placeholder::viewWithActivityIndicator(size, 0),
        Placeholder::viewWithActivityIndicator(size, Placeholder::kActivitySteps));

    // The item's placeholder follows the clock; its grey box is made once.
    testsupport::VirtualTime time;
    CVXPhotoMediaItem photo;
    const QImage first = photo.mediaPlaceholderView();
    EXPECT_EQ(photo.mediaPlaceholderView(), first);
    time.advance(Placeholder::kActivityStepMs);
    EXPECT_NE(photo.mediaPlaceholderView(), first) << "one spoke further";
    time.advance(Placeholder::kActivityStepMs * (Placeholder::kActivitySteps - 1));
    EXPECT_EQ(photo.mediaPlaceholderView(), first) << "round once";

    // The attachment placeholder: the grey box with the clip, darker, in the middle.
    const QImage attachment = Placeholder::viewWithAttachmentIcon(size);
    const QImage box = Placeholder::background(size);
    EXPECT_NE(attachment, box);
    EXPECT_EQ(attachment.pixel(2, 2), box.pixel(2, 2));
}

TEST(MediaItems, TheMapBubblesBottomEdgeAndTheNoticeBackgroundAreStretchedByTheirCaps)
{
    swLocationMediaItem outgoing(LocationMeta {});
    EXPECT_EQ(outgoing.roundImgFrame(), QRectF(4, 146, 240, 8));
    swLocationMediaItem incoming(LocationMeta {});
    incoming.setAppliesMediaViewMaskAsOutgoing(false);
    EXPECT_EQ(incoming.roundImgFrame(), QRectF(8.5, 146, 240, 8));

    EXPECT_EQ(swSystemInfoCollectionViewCell::cellReuseIdentifier(), QStringLiteral("swSystemInfoCollectionViewCell"));
    EXPECT_EQ(swSystemInfoCollectionViewCell::getSwSystemInfoCollectionViewCell_textViewFont().pixelSize(), 13);
    EXPECT_EQ(swSystemInfoCollectionViewCell::textContainerInset(), QMarginsF(12, 5, 12, 5));
    EXPECT_EQ(swSystemInfoCollectionViewCell::systemInfoBubbleCapInsets(), QMargins(12, 12, 12, 12));

    // Stretched to a wide notice: the middle filled, the corners still round.
    QImage row(300, 40, QImage::Format_ARGB32_Premultiplied);
    row.fill(Qt::transparent);
    QPainter p(&row);
    swSystemInfoCollectionViewCell::paintMessageBubbleImageView(p, QRectF(10, 5, 280, 30));
    p.end();
    EXPECT_EQ(QColor(row.pixel(150, 20)), QColor(218, 222, 228));
    EXPECT_EQ(qAlpha(row.pixel(10, 5)), 0) << "a round corner";
    EXPECT_EQ(qAlpha(row.pixel(5, 20)), 0) << "nothing outside";
    EXPECT_EQ(QColor(row.pixel(12, 20)), QColor(218, 222, 228)) << "the left edge stretched down";
}
