#include "conference/ConferaMeetSdk.h"

#include "conference/ConferaMeetView.h"
#include "os/Log.h"

#include <cstring>

namespace conference {

void ConferaMeetExternalAPI::sendEventWithName(const QString& name, const QVariantMap& body)
{
    ConferaMeetView* view = ConferaMeet::sharedInstance()->activeView();
    if (!view) {
        Log::info(QStringLiteral("[ConferaMeet] no conference for ") + name);
        return;
    }
    view->sendCommand(name, body);
}

ConferaMeet* ConferaMeet::sharedInstance()
{
    static ConferaMeet* instance = new ConferaMeet;
    return instance;
}

QObject* ConferaMeet::getExternalAPI()
{
    if (!externalAPI_)
        externalAPI_ = new ConferaMeetExternalAPI(this);
    return externalAPI_;
}

ConferaMeetView* ConferaMeet::activeView() const
{
    if (active_ && active_->state() == ConferaMeetView::State::Joined)
        return active_;
    // The most recent conference still running.
    const QList<ConferaMeetView*> all = ConferaMeetView::allViews();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->state() == ConferaMeetView::State::Joined)
            return *it;
    return nullptr;
}

void ConferaMeet::setActiveView(ConferaMeetView* view)
{
    active_ = view;
}

QObject* sharedInstanceOfClass(const char* className)
{
    if (className && std::strcmp(className, "ConferaMeet") == 0)
        return ConferaMeet::sharedInstance();
    return nullptr;
}

} // namespace conference
