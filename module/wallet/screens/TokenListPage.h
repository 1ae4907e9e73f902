#pragma once
// Token management ("tokenList"): the wallet's tokens under the home's chain
// filter ("tokenList.list"; a loading ring before the first load, the empty
// view for none), searched by name or contract ("tokenList.search", cleared
// by "tokenList.clear"), each shown on or hidden from the home by its switch,
// a tap elsewhere on a row opening the token's coin page. The bar's add icon
// ("tokenList.add") opens the add-asset sheet ("addAsset": "addAsset.network",
// ".contract", ".paste", ".name", ".precision", ".add"). The page stays
// for the route's life; refresh() draws the handler's state again. Main thread.
#include "wallet/context/token/TokenListHandler.h"
#include "wallet/screens/HomePageLogic.h"
#include "wallet/screenutils/PortsCheck.h"
#include "wallet/screenutils/WalletScreenPorts.h"
#include "wallet/widgets/TokenDetailDialog.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QLineEdit;
class QListView;
class QStackedLayout;
class TokenListModel;

class TokenListPage : public QWidget {
    Q_OBJECT
public:
    struct Ports {
        WalletScreenPorts screen;
        std::function<std::shared_ptr<ChainBean>(qint64 cId)> chainOf;
        AccountBean account;
        // The contract's token information on a network (row id).
        TokenDetailDialog::Lookup tokenInfo;
        HomePageLogic::AddressCheck isValidAddress;
        // The ports the page calls without a fallback of its own, left empty.
        QStringList unwired() const
        {
            return PortsCheck()
                .within("screen", screen.unwired())("chainOf", chainOf)("tokenInfo", tokenInfo)(
                    "isValidAddress", isValidAddress)
                .unwired();
        }
    };
    // What the add-asset sheet holds; emptied each time it opens.
    struct Fields {
        std::optional<qint64> network;
        QString contract;
        QString name;
        QString precision = QStringLiteral("18");
    };

    TokenListPage(TokenListHandler& handler, Ports ports, QWidget* parent = nullptr);

    void refresh();
    TokenListModel* model() const { return model_; }
    QListView* list() const { return list_; }
    const Fields& fields() const { return *fields_; }
    void toggle(int row);
    void openToken(int row);
    void showAddSheet();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    static QCoro::Task<void> toggleFlow(
        QPointer<TokenListPage> self, std::shared_ptr<TokenListHandler> handler, TokenBalancePair pair, int status);
    static QCoro::Task<void> openTokenFlow(
        QPointer<TokenListPage> self, std::shared_ptr<TokenListHandler> handler, TokenBean token);
    static QCoro::Task<void> sheetFlow(QPointer<TokenListPage> self, std::shared_ptr<TokenListHandler> handler);
    static QCoro::Task<void> pickNetwork(QPointer<TokenListPage> self, QPointer<QWidget> sheet);
    static QCoro::Task<void> lookUpContract(QPointer<TokenListPage> self, QPointer<QWidget> sheet, QString contract);
    static QCoro::Task<void> addFlow(
        QPointer<TokenListPage> self, std::shared_ptr<TokenListHandler> handler, QPointer<QWidget> sheet);
    QWidget* addSheet();
    QWidget* makeBar();
    void showNetwork(QWidget* sheet);

    TokenListHandler& handler_;

public:
    // What it was given, for the checks that the app wires every port it calls.
    const Ports& ports() const { return ports_; }

private:
    Ports ports_;
    std::shared_ptr<Fields> fields_ = std::make_shared<Fields>();
    QLineEdit* search_ = nullptr;
    QWidget* clear_ = nullptr;
    QStackedLayout* body_ = nullptr;
    TokenListModel* model_ = nullptr;
    QListView* list_ = nullptr;
    QPoint pressedAt_;
    QWidget* bar_ = nullptr;
};
