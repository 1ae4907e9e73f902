#pragma once
// How a handler tells the user something: a Chinese source text, translated
// by the wallet's lookup and shown as a toast over the wallet's screens.
// Handlers get one when they are made; tests hand in a recorder.
#include "wallet/utils/WalletI18n.h"

#include <QString>
#include <functional>
#include <utility>

class HandlerToast {
public:
    using Show = std::function<void(const QString& text)>;

    HandlerToast() = default;
    explicit HandlerToast(Show show)
        : show_(std::move(show))
    {
    }

    void operator()(const QString& sourceText) const
    {
        if (show_)
            show_(i18n(sourceText));
    }

private:
    Show show_;
};
