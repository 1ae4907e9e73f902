#pragma once
// The text loaders a root screen hands the UI layer, and the texts they loaded
// for its current locale. Qt has no such mechanism; this is the small part
// the wallet needs: per kind of texts, the first loader that supports the
// locale loads them; a loader list handed over again reloads a kind only
// where the new loader asks for it. Main thread.
#include "wallet/l10n/Locale.h"

#include <QFuture>
#include <QList>
#include <any>
#include <memory>
#include <typeindex>
#include <vector>

class LocalizationsDelegateBase {
public:
    virtual ~LocalizationsDelegateBase() = default;
    virtual bool isSupported(const Locale& locale) const = 0;
    virtual bool shouldReload(const LocalizationsDelegateBase& old) const = 0;
    virtual std::type_index kind() const = 0;
    virtual QFuture<std::any> loadAny(const Locale& locale) const = 0;
};

template <typename T> class LocalizationsDelegate : public LocalizationsDelegateBase {
public:
    virtual QFuture<std::shared_ptr<T>> load(const Locale& locale) const = 0;

    std::type_index kind() const final { return typeid(T); }
    QFuture<std::any> loadAny(const Locale& locale) const final
    {
        return load(locale).then([](std::shared_ptr<T> texts) { return std::any(std::move(texts)); });
    }
};

class LocalizationsRegistry {
public:
    using Delegates = QList<std::shared_ptr<const LocalizationsDelegateBase>>;

    LocalizationsRegistry(Delegates delegates, QList<Locale> supportedLocales);

    // The supported locale the UI layer uses for `wanted`: the same locale,
    // else the first of the same language, else the first supported one.
    Locale resolve(const Locale& wanted) const;
    // Loads every kind for the resolved locale; a loader's texts are in place
    // when its result is (at once for a completed one).
    void setLocale(const Locale& wanted);
    Locale locale() const { return locale_; }
    // A new loader list: kinds are loaded again where the new loader is of a
    // new kind or its shouldReload(old) says so.
    void setDelegates(Delegates delegates);
    const Delegates& delegates() const { return delegates_; }
    const QList<Locale>& supportedLocales() const { return supported_; }

    // The texts of kind T for the current locale; none before they load.
    template <typename T> std::shared_ptr<T> of() const
    {
        for (const Loaded& l : state_->loaded)
            if (l.kind == typeid(T) && l.texts.has_value())
                return std::any_cast<std::shared_ptr<T>>(l.texts);
        return nullptr;
    }

private:
    struct Loaded {
        std::type_index kind;
        std::any texts;
        int load = 0; // which load the texts come from
    };
    // Shared with pending loads, which may finish after the registry is gone.
    struct State {
        std::vector<Loaded> loaded;
        int loads = 0;
    };
    void load(const LocalizationsDelegateBase& delegate);
    const LocalizationsDelegateBase* firstFor(std::type_index kind, const Delegates& list) const;

    Delegates delegates_;
    QList<Locale> supported_;
    Locale locale_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};
