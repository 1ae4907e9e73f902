#include "contacts/BBSAlarmUIWrapper.h"

#include "contacts/AlarmIcons.h"
#include "contacts/RowPainting.h"
#include "im/base/BasicTool.h"
#include "im/base/GroupEntity.h"
#include "im/base/TimeTool.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/files/FileDownloadHelper.h"
#include "im/providers/GroupsProvider.h"
#include "screens/SWBadgeView.h"
#include "screens/ViewControllerFactory.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

void BBSAlarmUIWrapper::gotoBBSChatting()
{
    const auto world = GroupsProvider::getDefaultWordChatEntity();
    if (!world)
        return;
    ViewControllerFactory::goGroupChattingViewController(
        views_.navigation ? views_.navigation() : nullptr, world->g_id(), world->g_name(), true, true, QString());
}

QString BBSAlarmUIWrapper::silenceImageName()
{
    return UserDefaultsToolKits::isChatMsgToneOpen(QStringLiteral("-1"))
        ? QStringLiteral("bbs_chatting_layout_member_icon2")
        : QStringLiteral("bbs_chatting_layout_silence_icon");
}

void BBSAlarmUIWrapper::refreshSilenceUI()
{
    if (views_.silence) {
        views_.silence->setObjectName(silenceImageName());
        views_.silence->setPixmap(QPixmap::fromImage(AlarmIcons::image(silenceImageName(), QSize(16, 16))));
    }
}

void BBSAlarmUIWrapper::refreshData(const std::shared_ptr<AlarmDto>& entry)
{
    if (!entry)
        return;
    if (views_.date) {
        views_.date->setText(TimeTool::getTimeStringAutoShort2(entry->date(), false, false));
        views_.date->show();
    }
    if (views_.title)
        views_.title->setText(entry->title());
    if (QLabel* message = views_.message) {
        message->setTextFormat(Qt::PlainText);
        const QString content = entry->alarmContent();
        if (EmojiUtil::codePattern().match(content).hasMatch()) {
            // Face codes show as their pictures, in the label's own font.
            const qreal dpr = message->devicePixelRatioF();
            QPixmap line(message->size() * dpr);
            line.setDevicePixelRatio(dpr);
            line.fill(Qt::transparent);
            QPainter p(&line);
            p.setRenderHint(QPainter::Antialiasing);
            rowpaint::drawPreview(
                &p, message->rect(), content, message->font(), message->palette().color(QPalette::WindowText));
            p.end();
            message->setPixmap(line);
        } else {
            message->setText(content);
        }
    }
    if (SWBadgeView* badge = views_.flagNum) {
        QFont font;
        font.setPixelSize(10);
        badge->setBadgeTextFont(font);
        if (BasicTool::getIntValue(entry->flagNum()) < 1) {
            badge->setBadgeValue(QStringLiteral("0"));
            badge->hide();
        } else {
            badge->setBadgeValue(entry->flagNum());
            badge->show();
            badge->move(43 - badge->width(), 2);
        }
    }
    if (views_.headIcon) {
        QPointer<QLabel> icon = views_.headIcon;
        icon->setPixmap(QPixmap::fromImage(AlarmIcons::image(QStringLiteral("default_avatar_yuan_50"), QSize(50, 50))));
        if (!entry->dataId().isEmpty()) {
            FileDownloadHelper::loadUserAvatarWithUID(
                entry->dataId(), QStringLiteral("BBSAlarmUIWrapper-UID"),
                [icon](bool ok, const QImage& image) {
                    if (icon && ok && !image.isNull())
                        icon->setPixmap(QPixmap::fromImage(image));
                },
                true);
        }
    }
}

QPushButton* BBSAlarmUIWrapper::createCunstomNavigationBunttonForBBSChatting(
    const QString& backgroundImage, std::function<void()> action, QObject* context, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("bbsNavigationButton"));
    button->setFixedSize(58, 28);
    button->setFlat(true);
    button->setIcon(QIcon(QPixmap::fromImage(AlarmIcons::image(backgroundImage, QSize(58, 28)))));
    button->setIconSize(QSize(58, 28));
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; }"));
    QObject::connect(button, &QPushButton::clicked, context ? context : button, [action] {
        if (action)
            action();
    });
    return button;
}
