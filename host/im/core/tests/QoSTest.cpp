// Resending and loss reports of the client's QoS packets, and the received-fingerprint store.
#include "ImCoreFixture.h"
#include "im/core/ClientCoreSDK.h"
#include "im/core/LocalDataSender.h"
#include "im/core/ProtocalFactory.h"
#include "im/core/QoS4ReciveDaemon.h"
#include "im/core/QoS4SendDaemon.h"

using testsupport::runUntil;

namespace {
LocalDataSender& sender()
{
    return LocalDataSender::sharedInstance();
}
int copiesAtServer(const QList<QJsonObject>& data, const QString& fp)
{
    int n = 0;
    for (const QJsonObject& p : data)
        n += p.value("fp").toString() == fp;
    return n;
}
}

using QoSTest = ImCoreFixture;

TEST_F(QoSTest, UnacknowledgedPacketsAreResentTwiceThenReportedLostTogether)
{
    server->setAckMode(FakeImServer::AckMode::Never);
    ASSERT_EQ(login(), 0);
    const QString fp1 = Protocal::genFingerPrint();
    const QString fp2 = Protocal::genFingerPrint();
    ASSERT_EQ(sender().sendCommonDataWithStr(QStringLiteral("one"), QStringLiteral("7"), true, fp1, 3), 0);
    ASSERT_EQ(sender().sendCommonDataWithStr(QStringLiteral("two"), QStringLiteral("7"), true, fp2, 3), 0);

    advance(14000);
    EXPECT_TRUE(events->lost.isEmpty()) << "not before the third check";
    advance(1000);
    ASSERT_EQ(events->lost.size(), 1) << "one report for every loss of the same check";
    const QList<Protocal>& lost = events->lost[0];
    ASSERT_EQ(lost.size(), 2);
    QSet<QString> fps;
    for (const Protocal& p : lost) {
        fps.insert(p.getFp().value_or(QString()));
        EXPECT_EQ(p.getRetryCount(), 0) << "the report carries clean copies";
        EXPECT_EQ(p.getTypeu(), 3);
    }
    EXPECT_EQ(fps, (QSet<QString> { fp1, fp2 }));
    EXPECT_EQ(copiesAtServer(clientData(), fp1), 3) << "first write and two resends";
    EXPECT_EQ(copiesAtServer(clientData(), fp2), 3);
    EXPECT_EQ(QoS4SendDaemon::sharedInstance().size(), 0);

    advance(10000);
    EXPECT_EQ(events->lost.size(), 1) << "reported once";
    EXPECT_EQ(copiesAtServer(clientData(), fp1), 3);
}

TEST_F(QoSTest, AcknowledgedPacketsAreNeverResent)
{
    // A second answer to the same packet is no news: reported once.
    const struct {
        FakeImServer::AckMode mode;
        qint64 delay;
        int reports;
    } cases[] = { { FakeImServer::AckMode::Delayed, 2000, 1 }, { FakeImServer::AckMode::Twice, 0, 1 } };
    ASSERT_EQ(login(), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        server->setAckMode(c.mode, c.delay);
        const QString fp = Protocal::genFingerPrint();
        ASSERT_EQ(sender().sendCommonDataWithStr(QStringLiteral("x"), QStringLiteral("7"), true, fp, 3), 0);
        advance(20000);
        EXPECT_EQ(copiesAtServer(clientData(), fp), 1);
        EXPECT_EQ(events->acked.count(fp), c.reports);
        EXPECT_TRUE(events->lost.isEmpty());
        EXPECT_EQ(QoS4SendDaemon::sharedInstance().size(), 0);
    }
}

// The server answers each of the three copies late, after the packet was
// reported lost: the first answer says it was delivered after all, once.
TEST_F(QoSTest, TheFirstLateAckOfALostPacketIsReportedOnce)
{
    ASSERT_EQ(login(), 0);
    server->setAckMode(FakeImServer::AckMode::Delayed, 20000);
    const QString fp = Protocal::genFingerPrint();
    ASSERT_EQ(sender().sendCommonDataWithStr(QStringLiteral("x"), QStringLiteral("7"), true, fp, 3), 0);
    advance(15000);
    ASSERT_EQ(events->lost.size(), 1);
    EXPECT_TRUE(events->acked.isEmpty());
    advance(20000);
    EXPECT_EQ(copiesAtServer(clientData(), fp), 3);
    EXPECT_EQ(events->acked.count(fp), 1);
}

TEST_F(QoSTest, PendingPacketsAreStillReportedLostWhileTheLinkIsDown)
{
    server->setAckMode(FakeImServer::AckMode::Never);
    ASSERT_EQ(login(), 0);
    const QString fp = Protocal::genFingerPrint();
    ASSERT_EQ(sender().sendCommonDataWithStr(QStringLiteral("x"), QStringLiteral("7"), true, fp, 3), 0);
    ASSERT_TRUE(runUntil([&] { return copiesAtServer(clientData(), fp) == 1; }));
    server->setLoginSilent(true);
    server->dropConnection(uid);
    ASSERT_TRUE(runUntil([&] { return events->linkCloses == 1; }));
    for (int i = 0; i < 15; ++i)
        advanceRaw(1000);
    ASSERT_EQ(events->lost.size(), 1);
    EXPECT_EQ(events->lost[0][0].getFp(), fp);
}

TEST_F(QoSTest, NotQoSPacketsAreNotRegistered)
{
    ASSERT_EQ(login(), 0);
    ASSERT_EQ(sender().sendCommonDataWithStr(QStringLiteral("x"), QStringLiteral("7"), false, std::nullopt, 3), 0);
    EXPECT_EQ(QoS4SendDaemon::sharedInstance().size(), 0);
    QoS4SendDaemon::sharedInstance().put(
        ProtocalFactory::createCommonData("x", "1", "2", false, QStringLiteral("F"), 3));
    EXPECT_FALSE(QoS4SendDaemon::sharedInstance().exist(QStringLiteral("F")));
}

TEST_F(QoSTest, ReceivedFingerprintsLiveTenMinutesAfterTheirLastCopy)
{
    QoS4ReciveDaemon& received = QoS4ReciveDaemon::sharedInstance();
    received.startup(true);
    received.addRecievedWithFingerPrint(QStringLiteral("A"));
    advanceRaw(9 * 60000);
    EXPECT_TRUE(received.hasRecieved(QStringLiteral("A")));
    received.addRecievedWithFingerPrint(QStringLiteral("A"));
    advanceRaw(9 * 60000);
    EXPECT_TRUE(received.hasRecieved(QStringLiteral("A"))) << "the second copy refreshed its time";
    advanceRaw(2 * 60000);
    EXPECT_FALSE(received.hasRecieved(QStringLiteral("A"))) << "purged at the first check 10 minutes after";

    received.addRecievedWithFingerPrint(QStringLiteral("B"));
    received.addRecievedWithFingerPrint(std::nullopt);
    EXPECT_EQ(received.size(), 1);
    ClientCoreSDK::sharedInstance().releaseCore();
    EXPECT_FALSE(received.hasRecieved(QStringLiteral("B"))) << "logout forgets what was received";
}

// After a burst the tables give their memory back: the packets waiting for an
// ACK leave nothing behind once acknowledged, and the received fingerprints
// keep only the newest ones, the oldest going first.
TEST_F(QoSTest, TablesGiveABurstsMemoryBackAndFingerprintsAreBounded)
{
    const int burst = 20000;
    QoS4SendDaemon& sent = QoS4SendDaemon::sharedInstance();
    const qsizetype idle = sent.capacity();
    for (int i = 0; i < burst; ++i)
        sent.put(ProtocalFactory::createCommonData("x", "1", "2", true, QString::number(i), 3));
    EXPECT_GE(sent.capacity(), 2 * burst);
    for (int i = 0; i < burst; ++i)
        sent.remove(QString::number(i));
    EXPECT_EQ(sent.size(), 0);
    EXPECT_LE(sent.capacity(), std::max<qsizetype>(idle, 2 * 128)) << "the emptied tables shrank";

    QoS4ReciveDaemon& received = QoS4ReciveDaemon::sharedInstance();
    received.startup(true);
    const int kept = QoS4ReciveDaemon::MAX_RECIEVED_FINGERPRINTS;
    // The first one comes again late in the burst: its newer copy counts.
    received.addRecievedWithFingerPrint(QStringLiteral("again"));
    for (int i = 0; i < burst; ++i) {
        received.addRecievedWithFingerPrint(QString::number(i));
        if (i == burst - 10)
            received.addRecievedWithFingerPrint(QStringLiteral("again"));
    }
    EXPECT_EQ(received.size(), kept);
    EXPECT_FALSE(received.hasRecieved(QString::number(burst - kept - 1))) << "the oldest went first";
    EXPECT_TRUE(received.hasRecieved(QString::number(burst - kept + 1)));
    EXPECT_TRUE(received.hasRecieved(QString::number(burst - 1)));
    EXPECT_TRUE(received.hasRecieved(QStringLiteral("again")));
    EXPECT_LE(received.capacity(), 4 * kept);

    // Aged out, they all go, and so does the table's memory.
    advanceRaw(11 * 60000);
    EXPECT_EQ(received.size(), 0);
    EXPECT_LE(received.capacity(), 128);
}

TEST_F(QoSTest, ALoginRestartsTheWindowOfFingerprintsHeldAcrossALinkLoss)
{
    QoS4ReciveDaemon& received = QoS4ReciveDaemon::sharedInstance();
    received.startup(true);
    received.addRecievedWithFingerPrint(QStringLiteral("A"));
    received.stop();
    advanceRaw(9 * 60000);
    received.startup(true);
    advanceRaw(5 * 60000);
    EXPECT_TRUE(received.hasRecieved(QStringLiteral("A"))) << "5 minutes since the login, not 14 since the packet";
    advanceRaw(5 * 60000);
    EXPECT_FALSE(received.hasRecieved(QStringLiteral("A")));
}

TEST_F(QoSTest, ACopyResentOnANewLinkWaitsForTheFirstCopyToBeKept)
{
    ASSERT_EQ(login(), 0);
    events->holdKeeps = true;
    const QString fp = FakeImServer::newFingerPrint();
    server->sendPacket(uid, FakeImServer::commonData(QStringLiteral("400002"), uid, QStringLiteral("hi"), 3, fp));
    settle();
    ASSERT_EQ(events->heldKeeps.size(), 1);

    // The link drops and comes back while the first copy is still being kept.
    server->dropConnection(uid);
    ASSERT_TRUE(runUntil([&] { return events->linkCloses == 1; }));
    advanceRaw(2000);
    ASSERT_TRUE(runUntil([&] { return events->loginCodes.size() == 2; }));
    EXPECT_EQ(server->resendUnacknowledged(uid), 1);
    settle();
    EXPECT_EQ(events->messages.size(), 1) << "the copy is not handled while the first is being kept";
    EXPECT_EQ(events->heldKeeps.size(), 1);
    EXPECT_EQ(server->unacknowledged(uid).size(), 1);

    // Kept: acknowledged on the new link. Not kept: the next copy is handled anew.
    events->heldKeeps.takeFirst()(true);
    settle();
    EXPECT_TRUE(server->unacknowledged(uid).isEmpty());

    const QString second = FakeImServer::newFingerPrint();
    server->sendPacket(
        uid, FakeImServer::commonData(QStringLiteral("400002"), uid, QStringLiteral("again"), 3, second));
    settle();
    ASSERT_EQ(events->heldKeeps.size(), 1);
    events->heldKeeps.takeFirst()(false);
    EXPECT_EQ(server->resendUnacknowledged(uid), 1);
    settle();
    EXPECT_EQ(events->messages.size(), 3);
    ASSERT_EQ(events->heldKeeps.size(), 1);
    events->heldKeeps.takeFirst()(true);
    settle();
    EXPECT_TRUE(server->unacknowledged(uid).isEmpty());
}
