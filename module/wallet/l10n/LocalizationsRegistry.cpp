#include "wallet/l10n/LocalizationsRegistry.h"

#include <memory>

LocalizationsRegistry::LocalizationsRegistry(Delegates delegates, QList<Locale> supportedLocales)
    : delegates_(std::move(delegates))
    , supported_(std::move(supportedLocales))
{
}

Locale LocalizationsRegistry::resolve(const Locale& wanted) const
{
    for (const Locale& s : supported_)
        if (s == wanted)
            return s;
    for (const Locale& s : supported_)
        if (s.languageCode == wanted.languageCode)
            return s;
    return supported_.isEmpty() ? wanted : supported_.first();
}

const LocalizationsDelegateBase* LocalizationsRegistry::firstFor(std::type_index kind, const Delegates& list) const
{
    for (const auto& d : list)
        if (d->kind() == kind && d->isSupported(locale_))
            return d.get();
    return nullptr;
}

void LocalizationsRegistry::load(const LocalizationsDelegateBase& delegate)
{
    const std::type_index kind = delegate.kind();
    std::erase_if(state_->loaded, [&](const Loaded& l) { return l.kind == kind; });
    const int number = ++state_->loads;
    state_->loaded.push_back({ kind, {}, number });
    // A completed result lands at once; a later one only if nothing newer started.
    delegate.loadAny(locale_).then([weak = std::weak_ptr<State>(state_), number](std::any texts) {
        const std::shared_ptr<State> state = weak.lock();
        if (!state)
            return;
        for (Loaded& l : state->loaded)
            if (l.load == number)
                l.texts = std::move(texts);
    });
}

void LocalizationsRegistry::setLocale(const Locale& wanted)
{
    locale_ = resolve(wanted);
    state_->loaded.clear();
    std::vector<std::type_index> kinds;
    for (const auto& d : delegates_) {
        if (std::find(kinds.begin(), kinds.end(), d->kind()) != kinds.end())
            continue;
        kinds.push_back(d->kind());
        if (const LocalizationsDelegateBase* first = firstFor(d->kind(), delegates_))
            load(*first);
    }
}

void LocalizationsRegistry::setDelegates(Delegates delegates)
{
    const Delegates old = std::exchange(delegates_, std::move(delegates));
    std::vector<std::type_index> kinds;
    for (const auto& d : delegates_) {
        if (std::find(kinds.begin(), kinds.end(), d->kind()) != kinds.end())
            continue;
        kinds.push_back(d->kind());
        const LocalizationsDelegateBase* now = firstFor(d->kind(), delegates_);
        if (!now)
            continue;
        const LocalizationsDelegateBase* before = firstFor(d->kind(), old);
        if (!before || now->shouldReload(*before))
            load(*now);
    }
}
