#pragma once
// One network's node ("/chain_node", "<name> Chain"): under "主网" its row
// with the name, the node address and the measured response time
// ("chainNode.latency": "--" until the node answered, then "n ms"), and for a
// network the user added "删除网络" ("chainNode.delete"), which removes it
// after confirmation and leaves this page and the network list.
#include "wallet/model/ChainBean.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class ChainService;
class HttpClientBase;
class QLabel;

class ChainNodeListPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kProbeTimeoutMs = 5000;

    ChainNodeListPage(std::shared_ptr<ChainBean> chain, ChainService* chains, std::shared_ptr<HttpClientBase> http,
        QWidget* parent = nullptr);

    // "n ms" from the clock readings around the probe, in milliseconds.
    static QString latencyText(qint64 startMs, qint64 endMs);

private:
    // One POST without a body; any answer counts. A late answer is dropped.
    static QCoro::Task<void> probe(QPointer<QLabel> shown, QString url, std::shared_ptr<HttpClientBase> http);
    QCoro::Task<void> deleteNetwork();

    std::shared_ptr<ChainBean> chain_;
    ChainService* chains_;
};
