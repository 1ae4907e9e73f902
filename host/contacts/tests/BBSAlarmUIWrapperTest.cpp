// The world channel's entry: its badge, its mute picture and the navigation
// button the group chat uses.
#include "contacts/BBSAlarmUIWrapper.h"

#include "im/base/UserDefaultsToolKits.h"
#include "screens/SWBadgeView.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(BBSAlarmUIWrapper, BadgeFollowsTheCountAndTheMutePictureTheTone)
{
    QWidget holder;
    BBSAlarmUIWrapper::Views views;
    views.flagNum = new SWBadgeView(&holder);
    views.title = new QLabel(&holder);
    views.date = new QLabel(&holder);
    views.message = new QLabel(&holder);
    views.silence = new QLabel(&holder);
    BBSAlarmUIWrapper wrapper(views);

    auto entry = std::make_shared<AlarmDto>();
    entry->setTitle(QStringLiteral("世界频道"));
    entry->setAlarmContent(QStringLiteral("<b>hi</b>"));
    entry->setDate(QDateTime::currentDateTime());
    for (const QString& none : { QStringLiteral("0"), QString() }) {
        entry->setFlagNum(none);
        wrapper.refreshData(entry);
        EXPECT_TRUE(views.flagNum->isHidden());
        EXPECT_EQ(views.flagNum->badgeValue(), QStringLiteral("0"));
    }
    entry->setFlagNum(QStringLiteral("3"));
    wrapper.refreshData(entry);
    EXPECT_FALSE(views.flagNum->isHidden());
    EXPECT_EQ(views.flagNum->badgeValue(), QStringLiteral("3"));
    EXPECT_EQ(views.flagNum->x() + views.flagNum->width(), 43);
    EXPECT_EQ(views.title->text(), QStringLiteral("世界频道"));
    EXPECT_EQ(views.message->textFormat(), Qt::PlainText);
    EXPECT_EQ(views.message->text(), QStringLiteral("<b>hi</b>")) << "peer text is never markup";
    // A face code shows as its picture.
    views.message->resize(200, 20);
    entry->setAlarmContent(QStringLiteral("[/smile] hi"));
    wrapper.refreshData(entry);
    EXPECT_TRUE(views.message->text().isEmpty());
    const QImage shown = views.message->pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    bool coloured = false;
    for (int x = 0; x < 20 && !coloured; ++x)
        for (int y = 0; y < shown.height() && !coloured; ++y) {
            const QColor c = shown.pixelColor(x, y);
            coloured = c.alpha() > 0 && (c.red() != c.green() || c.green() != c.blue());
        }
    EXPECT_TRUE(coloured) << "the face's picture, not its code in grey text";
    wrapper.refreshData(nullptr);
    EXPECT_EQ(views.flagNum->badgeValue(), QStringLiteral("3"));

    UserDefaultsToolKits::setChatMsgToneOpen(true, QStringLiteral("-1"));
    wrapper.onParentViewWillAppear();
    EXPECT_EQ(views.silence->objectName(), QStringLiteral("bbs_chatting_layout_member_icon2"));
    UserDefaultsToolKits::setChatMsgToneOpen(false, QStringLiteral("-1"));
    wrapper.onParentViewWillAppear();
    EXPECT_EQ(views.silence->objectName(), QStringLiteral("bbs_chatting_layout_silence_icon"));
}

TEST(BBSAlarmUIWrapper, NavigationButtonKeepsItsSize)
{
    int taps = 0;
    QWidget parent;
    QPushButton* button = BBSAlarmUIWrapper::createCunstomNavigationBunttonForBBSChatting(
        QStringLiteral("some_big_picture"), [&] { ++taps; }, &parent, &parent);
    EXPECT_EQ(button->size(), QSize(58, 28));
    button->click();
    EXPECT_EQ(taps, 1);
}
