#pragma once
// The state of one dapp browser page: the chain it is connected to, the
// address it was opened with, its title and its translation language.
#include "wallet/model/ChainBean.h"

#include <memory>
#include <optional>
#include <variant>

struct DappBrowser {
    std::shared_ptr<ChainBean> chainBean;
    std::optional<QString> URL;
    std::optional<QString> title;
    std::optional<QString> translateLang;

    bool operator==(const DappBrowser& other) const = default;
    QString toString() const;
};

struct DappBrowserInit {
    QString url;
    QString title;
    std::shared_ptr<ChainBean> chain;
};
struct DappBrowserChangeChain {
    std::shared_ptr<ChainBean> chain;
};
struct DappBrowserChangeTitle {
    QString title;
};
struct DappBrowserChangeLang {
    QString lang;
};
using DappBrowserAction
    = std::variant<DappBrowserInit, DappBrowserChangeChain, DappBrowserChangeTitle, DappBrowserChangeLang>;

DappBrowser reducer(const DappBrowser& state, const DappBrowserAction& action);
