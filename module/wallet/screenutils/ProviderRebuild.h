#pragma once
// A page its feature provider makes from the provider's state is drawn again
// in a new language by building it anew: the provider above it rebuilds on
// the next turn of the event loop.
#include <QTimer>
#include <QWidget>

template <class Provider> void rebuildProviderOf(QWidget* page)
{
    if (auto* provider = dynamic_cast<Provider*>(page ? page->parentWidget() : nullptr))
        QTimer::singleShot(0, provider, [provider] { provider->build(); });
}
