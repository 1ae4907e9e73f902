#pragma once
// The provider container of the wallet features: a chain of scopes from the
// wallet's root app down to a screen. A scope overrides some providers with
// fixed values (a handler, the services holder); readHandler finds the value
// in the nearest scope that overrides the provider, without subscribing to
// it. A provider nobody overrides fails with "<name> is not initialized.".
// Main thread only.
#include "wallet/core/WalletCoreError.h"

#include <QString>
#include <any>
#include <memory>
#include <utility>
#include <vector>

namespace brindle {

template <class T> class HandlerProvider {
public:
    explicit HandlerProvider(QString name, QString hint = {})
        : name_(std::move(name))
        , hint_(std::move(hint))
    {
    }
    const QString& name() const { return name_; }
    // What reading it outside any override raises.
    [[noreturn]] void notInitialized() const
    {
        throw WalletCoreError(name_ + QStringLiteral(" is not initialized.") + hint_);
    }

private:
    QString name_;
    QString hint_;
};

class ProviderScope {
public:
    explicit ProviderScope(std::shared_ptr<const ProviderScope> parent = nullptr)
        : parent_(std::move(parent))
    {
    }

    template <class T> ProviderScope& override(const HandlerProvider<T>& provider, std::shared_ptr<T> value)
    {
        overrides_.emplace_back(&provider, std::any(std::move(value)));
        return *this;
    }

    template <class T> std::shared_ptr<T> find(const HandlerProvider<T>& provider) const
    {
        for (const ProviderScope* scope = this; scope; scope = scope->parent_.get())
            for (const auto& entry : scope->overrides_)
                if (entry.first == &provider)
                    return std::any_cast<std::shared_ptr<T>>(entry.second);
        return nullptr;
    }

    const std::shared_ptr<const ProviderScope>& parent() const { return parent_; }

private:
    std::shared_ptr<const ProviderScope> parent_;
    std::vector<std::pair<const void*, std::any>> overrides_;
};

// The value of the nearest override; the provider's own error without one.
template <class T> T& readHandler(const ProviderScope* scope, const HandlerProvider<T>& provider)
{
    std::shared_ptr<T> value = scope ? scope->find(provider) : nullptr;
    if (!value)
        provider.notInitialized();
    return *value;
}

} // namespace brindle
