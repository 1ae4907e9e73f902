#include "meeting/channel/MeetingHostSupport.h"


#include "app/AppDelegate.h"
#include "ui/ViewController.h"
#include "ui/ApplicationWindow.h"


namespace MeetingHostSupport {
QString textArg(const QVariantMap& args, const char* key, const QString& fallback)
{
    const QVariant value = args.value(QString::fromLatin1(key));
    return value.isValid() && !value.isNull() ? value.toString() : fallback;
}

bool flagArg(const QVariantMap& args, const char* key, bool fallback)
{
    const QVariant value = args.value(QString::fromLatin1(key));
    return value.isValid() && !value.isNull() ? value.toBool() : fallback;
}

ApplicationWindow* applicationWindow()
{
    if (AppDelegate* app = AppDelegate::sharedInstance(); app && app->window())
        return app->window();
    return ApplicationWindow::keyWindow();
}

MeetingMiniWindowView* showMiniWindow(const VoiceRoomMiniCard& card, std::function<void()> onTap,
                                      std::function<void(const QPoint&)> onPan)
{
    ApplicationWindow* window = applicationWindow();
    if (!window)
        return nullptr;
    QWidget* content = window->contentView();
    auto* mini = new MeetingMiniWindowView(card, MeetingMiniWindowView::cardWidth(content->width()), content);
    // The phone-sized window has no safe-area insets.
    mini->move(VoiceRoomMiniCard::kLeft, VoiceRoomMiniCard::kTopBelowInset);
    mini->onTap = std::move(onTap);
    mini->onPan = std::move(onPan);
    mini->show();
    mini->raise();
    return mini;
}

void panMiniWindow(MeetingMiniWindowView* card, const QPoint& translation)
{
    QWidget* area = card ? card->parentWidget() : nullptr;
    if (!card || !area)
        return;
    card->setGeometry(VoiceRoomMiniCard::dragged(card->geometry(), translation.x(), translation.y(), area->size(), 0, 0));
}

void hideMiniWindow(MeetingMiniWindowView* card)
{
    if (!card)
        return;
    card->hide();
    card->deleteLater();
}

} // namespace MeetingHostSupport
