#include "FakeProgram.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <cstdio>

namespace world {

FakeProgram::FakeProgram(const QString& description, bool withPort, const QString& fundUnit)
    : portOption_(QStringLiteral("port"), QStringLiteral("Port to listen on (0: any free port)."),
          QStringLiteral("port"), QStringLiteral("0"))
    , fundOption_(QStringLiteral("fund"), QStringLiteral("Give ADDRESS AMOUNT %1 (repeatable).").arg(fundUnit),
          QStringLiteral("ADDRESS=AMOUNT"))
    , withPort_(withPort)
    , withFund_(!fundUnit.isEmpty())
{
    parser_.setApplicationDescription(description);
    parser_.addHelpOption();
    if (withPort_)
        parser_.addOption(portOption_);
    if (withFund_)
        parser_.addOption(fundOption_);
}

bool FakeProgram::parse(const QCoreApplication& app)
{
    parser_.process(app);
    if (withPort_) {
        bool ok = false;
        const uint port = parser_.value(portOption_).toUInt(&ok);
        if (!ok || port > 65535) {
            fail(QStringLiteral("--port wants a number from 0 to 65535, not \"%1\"").arg(parser_.value(portOption_)));
            return false;
        }
        port_ = quint16(port);
    }
    QString error;
    if (withFund_ && !parseFundings(parser_.values(fundOption_), fundings_, &error)) {
        fail(error);
        return false;
    }
    return true;
}

int FakeProgram::cannotListen() const
{
    fail(QStringLiteral("cannot listen on 127.0.0.1:%1").arg(port_));
    return 1;
}

void FakeProgram::announce(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

int FakeProgram::fail(const QString& why)
{
    std::fprintf(stderr, "%s\n", qPrintable(why));
    return 2;
}

bool readKeptLedger(const QString& file, std::optional<QJsonObject>& ledger, QString* why)
{
    ledger.reset();
    if (file.isEmpty() || !QFileInfo::exists(file))
        return true;
    QFile in(file);
    const QJsonDocument kept = in.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(in.readAll()) : QJsonDocument();
    if (!kept.isObject()) {
        if (why)
            *why = QStringLiteral("the kept ledger in %1 could not be read; remove it to begin anew").arg(file);
        return false;
    }
    ledger = kept.object();
    return true;
}

bool parseFundings(const QStringList& values, QList<Funding>& out, QString* error)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,30}$"));
    out.clear();
    for (const QString& value : values) {
        const qsizetype at = value.lastIndexOf(QLatin1Char('='));
        const QString address = value.left(at).trimmed();
        const QString amount = value.mid(at + 1).trimmed();
        if (at <= 0 || address.isEmpty() || !digits.match(amount).hasMatch()) {
            if (error)
                *error = QStringLiteral("--fund wants ADDRESS=AMOUNT (a whole number), not \"%1\"").arg(value);
            out.clear();
            return false;
        }
        out.append({ address, amount });
    }
    return true;
}

QString hexQuantity(const QString& amount)
{
    // 30 decimal digits fit in 128 bits.
    unsigned __int128 value = 0;
    for (const QChar c : amount)
        value = value * 10 + unsigned(c.digitValue());
    QString hex;
    do {
        hex.prepend(QLatin1Char("0123456789abcdef"[unsigned(value & 15)]));
        value >>= 4;
    } while (value);
    return QStringLiteral("0x") + hex;
}

} // namespace world
