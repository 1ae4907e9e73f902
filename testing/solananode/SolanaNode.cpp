#include "SolanaNode.h"

#include "TestTools.h"
#include "harness/FixtureProcess.h"
#include "harness/TestPaths.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcessEnvironment>
#include <QTimer>
#include <stdexcept>

#ifndef TOLVANA_SOLANA_NODE_SCRIPT
#define TOLVANA_SOLANA_NODE_SCRIPT ""
#endif

namespace solananode {

SolanaNode::~SolanaNode()
{
    stop();
}

QString SolanaNode::scriptPath()
{
    return testpaths::inSource(QStringLiteral(TOLVANA_SOLANA_NODE_SCRIPT));
}

QString SolanaNode::modulesPath()
{
    return testtools::toolsDirHolding(QStringLiteral("node_modules/litesvm/package.json"))
        + QStringLiteral("/node_modules");
}

bool SolanaNode::start(const QStringList& arguments)
{
    const QString node = testtools::nodeProgram();
    if (node.isEmpty()) {
        error_ = QStringLiteral("node is not installed (run scripts/install-deps)");
        return false;
    }
    if (!QFileInfo::exists(modulesPath() + QStringLiteral("/litesvm/package.json"))) {
        error_ = testtools::missingTool(QStringLiteral("litesvm"), QStringLiteral("node_modules/litesvm/package.json"));
        return false;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NODE_PATH"), modulesPath());
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    testsupport::endWithTestProgram(process_);
    process_.start(node, QStringList { scriptPath() } + arguments);
    if (!process_.waitForStarted(10000)) {
        error_ = QStringLiteral("the Solana node did not start: %1").arg(process_.errorString());
        return false;
    }
    QByteArray output;
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && url_.isEmpty()) {
        if (!process_.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
        output += process_.readAll();
        const int at = output.indexOf("Listening on ");
        const int end = at >= 0 ? output.indexOf('\n', at) : -1;
        if (end > at)
            url_ = QStringLiteral("http://") + QString::fromLatin1(output.mid(at + 13, end - at - 13).trimmed());
    }
    if (url_.isEmpty()) {
        error_ = QStringLiteral("the Solana node did not listen: %1").arg(QString::fromLocal8Bit(output.right(600)));
        stop();
        return false;
    }
    QObject::connect(&process_, &QProcess::readyRead, &process_, [this] { process_.readAll(); });
    return true;
}

void SolanaNode::stop()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    // The script leaves when its input closes.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(3000)) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

QJsonValue SolanaNode::rpc(const QString& method, const QJsonArray& params)
{
    const QJsonObject request { { QStringLiteral("jsonrpc"), QStringLiteral("2.0") },
        { QStringLiteral("id"), nextId_++ }, { QStringLiteral("method"), method },
        { QStringLiteral("params"), params } };
    QNetworkAccessManager manager;
    QNetworkRequest post { QUrl(url_) };
    post.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply* reply = manager.post(post, QJsonDocument(request).toJson(QJsonDocument::Compact));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    if (!reply->isFinished()) {
        reply->abort();
        reply->deleteLater();
        throw std::runtime_error("the Solana node did not answer");
    }
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    if (answer.contains(QStringLiteral("error")))
        throw std::runtime_error(
            answer.value(QStringLiteral("error")).toObject().value(QStringLiteral("message")).toString().toStdString());
    return answer.value(QStringLiteral("result"));
}

void SolanaNode::airdrop(const QString& address, qint64 lamports)
{
    rpc(QStringLiteral("test_airdrop"), { address, lamports });
}

void SolanaNode::createMint(
    const QString& mint, int decimals, const QString& authority, const QString& name, const QString& symbol)
{
    QJsonArray params { mint, decimals, authority };
    if (!name.isNull())
        params << name << symbol;
    rpc(QStringLiteral("test_createMint"), params);
}

void SolanaNode::setMintData(const QString& mint, const QByteArray& data)
{
    rpc(QStringLiteral("test_setMintData"), { mint, QString::fromLatin1(data.toBase64()) });
}

QString SolanaNode::mintTo(const QString& mint, const QString& owner, qint64 amount)
{
    return rpc(QStringLiteral("test_mintTo"), { mint, owner, amount }).toString();
}

QString SolanaNode::associatedTokenAddress(const QString& mint, const QString& owner)
{
    return rpc(QStringLiteral("test_associatedTokenAddress"), { mint, owner }).toString();
}

qint64 SolanaNode::tokenAmount(const QString& tokenAccount)
{
    const QJsonValue info = rpc(QStringLiteral("getAccountInfo"),
        { tokenAccount, QJsonObject { { QStringLiteral("encoding"), QStringLiteral("base64") } } });
    const QJsonValue value = info.toObject().value(QStringLiteral("value"));
    if (!value.isObject())
        return -1;
    const QByteArray data
        = QByteArray::fromBase64(value.toObject().value(QStringLiteral("data")).toArray().at(0).toString().toLatin1());
    if (data.size() < 72)
        return -1;
    qint64 amount = 0;
    for (int i = 7; i >= 0; --i)
        amount = (amount << 8) | quint8(data.at(64 + i));
    return amount;
}

void SolanaNode::setPriorityFees(const QList<qint64>& fees)
{
    QJsonArray list;
    for (qint64 fee : fees)
        list.append(fee);
    QJsonArray params;
    params.append(list);
    rpc(QStringLiteral("test_setPriorityFees"), params);
}

void SolanaNode::fail(const QString& method, int status, const QString& message, int count)
{
    rpc(QStringLiteral("test_fail"), { method, status, message, count });
}

int SolanaNode::requests(const QString& method)
{
    return rpc(QStringLiteral("test_requests"), { method }).toInt();
}

} // namespace solananode
