#include "ChainNodeListPage.h"

#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/ThemeColorData.h"
#include "os/Clock.h"
#include "os/Log.h"
#include "shell/Navigator.h"
#include "wallet/data/remote/rpc/HttpClientBase.h"
#include "wallet/screenutils/WalletText.h"
#include "wallet/service/ChainService.h"
#include "wallet/widgets/ScreenParts.h"
#include "wallet/widgets/WalletDialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

ChainNodeListPage::ChainNodeListPage(
    std::shared_ptr<ChainBean> chain, ChainService* chains, std::shared_ptr<HttpClientBase> http, QWidget* parent)
    : QWidget(parent)
    , chain_(std::move(chain))
    , chains_(chains)
{
    setObjectName(QStringLiteral("ChainNodeListPage"));
    screenparts::whitePage(this);
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(defaultAppBar(this, QString(),
        screenparts::label(chain_->chainName + QStringLiteral(" Chain"), 17, theme.mainText(), nullptr,
            QStringLiteral("chainNode.title"), 600)));
    column->addSpacing(12);
    QLabel* main = screenparts::label(i18n(QStringLiteral("主网")), 12, theme.secondaryText(), this);
    main->setContentsMargins(15, 0, 15, 6);
    column->addWidget(main);
    auto* row = new QWidget(this);
    row->setFixedHeight(79);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(15, 0, 15, 0);
    line->addWidget(screenparts::label(QStringLiteral("●"), 12, theme.accent(), row));
    line->addSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->addWidget(
        screenparts::label(chain_->chainName, 15, theme.mainText(), row, QStringLiteral("chainNode.name"), 500));
    QLabel* url = screenparts::label(chain_->rpcUrl, 12, theme.secondaryText(), row, QStringLiteral("chainNode.url"));
    texts->addWidget(url);
    line->addLayout(texts, 1);
    QLabel* latency
        = screenparts::label(QStringLiteral("--"), 13, theme.mainText(), row, QStringLiteral("chainNode.latency"));
    line->addWidget(latency);
    line->addWidget(screenparts::label(QStringLiteral(" ●"), 10, theme.green(), row));
    column->addWidget(row);
    if (chain_->customerType == 2) {
        auto* bottom = new QVBoxLayout;
        bottom->setContentsMargins(20, 20, 20, 0);
        bottom->addWidget(screenparts::primaryButton(
            i18n(QStringLiteral("删除网络")), [this] { [[maybe_unused]] QCoro::Task<void> t = deleteNetwork(); }, this,
            QStringLiteral("chainNode.delete")));
        column->addLayout(bottom);
    }
    column->addStretch(1);
    // Measured once, after the first build.
    QPointer<QLabel> shown(latency);
    QTimer::singleShot(0, this, [shown, address = chain_->rpcUrl, http] {
        [[maybe_unused]] QCoro::Task<void> t = probe(shown, address, http);
    });
}

QString ChainNodeListPage::latencyText(qint64 startMs, qint64 endMs)
{
    return QString::number(endMs - startMs) + QStringLiteral(" ms");
}

QCoro::Task<void> ChainNodeListPage::probe(QPointer<QLabel> shown, QString url, std::shared_ptr<HttpClientBase> http)
{
    if (!http)
        co_return;
    const qint64 start = Clock::current().nowMs();
    try {
        HttpRequest request;
        request.method = "POST";
        request.url = QUrl(url);
        request.timeoutMs = kProbeTimeoutMs;
        co_await http->send(std::move(request));
    } catch (const std::exception& e) {
        // No answer in time: the time stays "--".
        Log::info(QStringLiteral("node probe without answer: ") + QString::fromUtf8(e.what()));
        co_return;
    }
    if (shown)
        shown->setText(latencyText(start, Clock::current().nowMs()));
}

QCoro::Task<void> ChainNodeListPage::deleteNetwork()
{
    QPointer<ChainNodeListPage> self(this);
    const QVariant answer = co_await kit::DialogFactory::showSimpleTitleAlert(this);
    if (!self || answer != QVariant(true))
        co_return;
    const std::shared_ptr<ChainBean> chain = chain_;
    ChainService* chains = chains_;
    QPointer<shell::Navigator> navigator(kit::CustomPop::nearestNavigator(this));
    const shell::EngineRef engine = shell::EngineRef::of(this);
    // The network is gone from the catalogue before the settings check it.
    try {
        QCoro::Task<void> removing
            = engine ? engine.run([&] { return chains->deleteChain(chain); }) : chains->deleteChain(chain);
        co_await std::move(removing);
    } catch (const std::exception& e) {
        Log::warn(QStringLiteral("the network could not be removed: ") + QString::fromUtf8(e.what()));
        co_return;
    }
    if (!self || !navigator)
        co_return;
    // This page and the network list.
    navigator->pop();
    navigator->pop();
}
