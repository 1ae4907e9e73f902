#include "ScreenshotListener.h"

#include "ui/ScreenshotEvents.h"

namespace {
constexpr const char* kName = "wallet.screenshotListener";
}

ScreenshotListener* ScreenshotListener::useScreenshotCallback(QWidget* screen)
{
    if (auto* existing = screen->findChild<ScreenshotListener*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly))
        return existing;
    return new ScreenshotListener(screen);
}

ScreenshotListener::ScreenshotListener(QWidget* screen)
    : QObject(screen)
{
    setObjectName(QString::fromLatin1(kName));
    connection_ = connect(&ScreenshotEvents::instance(), &ScreenshotEvents::taken, this, [this] { taken(); });
    listening_ = true;
}

ScreenshotListener::~ScreenshotListener()
{
    dispose();
}

void ScreenshotListener::addListener(std::function<void()> handler)
{
    if (handler)
        handlers_.append(std::move(handler));
}

void ScreenshotListener::dispose()
{
    handlers_.clear();
    disconnect(connection_);
    listening_ = false;
}

void ScreenshotListener::taken()
{
    const QList<std::function<void()>> round = handlers_;
    for (const auto& handler : round)
        handler();
}
