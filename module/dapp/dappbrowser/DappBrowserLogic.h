#pragma once
// The single-tab dapp browser's decisions, apart from its widgets: what the
// bar shows, when the loading line shows, the network sheet's rows, the
// translation choices, and which address record answers a request.
#include "wallet/model/AccountBean.h"
#include "wallet/model/ChainBean.h"
#include "wallet/model/state/DappBrowser.h"

#include <QList>
#include <QString>
#include <memory>

struct DappBrowserLogic {
    struct Language {
        QString text; // shown as written, in its own language
        QString code; // the translation cookie's target
    };

    // The state's title, or its address while there is no title.
    static QString barTitle(const DappBrowser& state);
    // The loading line shows below 90 percent.
    static bool showsLoadingLine(int progress) { return progress < 90; }
    // The EVM chains of the catalogue, in order.
    static QList<std::shared_ptr<ChainBean>> evmChains(const QList<std::shared_ptr<ChainBean>>& chains);
    // The row of `current` among `rows` (by chain key), -1 when it is not one.
    static int selectedRow(const QList<std::shared_ptr<ChainBean>>& rows, const std::shared_ptr<ChainBean>& current);
    static const QList<Language>& languages();
    // The script that sets the translation cookie "googtrans" to "/auto/<code>"
    // for the page and reloads it a second later.
    static QString translateScript(const QString& code);
    // The chain whose address answers a request of `network`: the Solana chain (coin
    // 501, network 101) for "solana"; otherwise the browser's chain when it
    // is an EVM one (coin 60), else the first EVM chain the account has an
    // address on, so that a page is never offered an address of another
    // family. Null without one.
    static std::shared_ptr<ChainBean> chainFor(const QString& network, const AccountBean& account,
        const std::shared_ptr<ChainBean>& current, const QList<std::shared_ptr<ChainBean>>& chains);
    // The account's address on that chain; null when it has none.
    static std::shared_ptr<AddressBean> addressFor(const QString& network, const AccountBean& account,
        const std::shared_ptr<ChainBean>& current, const QList<std::shared_ptr<ChainBean>>& chains);

    // The key under which the browser keeps the network last chosen in it.
    static QString keptChainKey() { return QStringLiteral("dapp_browser_chain"); }
    // What is kept of a chosen network: its chain key.
    static QString keptChainText(const ChainBean& chain) { return QString::number(chain.cId); }
    // The kept network to open the browser on: the EVM chain of that key
    // the account has an address on; null when there is none (any more).
    static std::shared_ptr<ChainBean> keptChain(
        const QString& kept, const AccountBean& account, const QList<std::shared_ptr<ChainBean>>& chains);
};
