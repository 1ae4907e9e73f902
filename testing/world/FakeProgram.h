#pragma once
// What the fake and node programs of the local world share: the --port and
// --fund options read and checked, a clear message and exit code when they are
// wrong or the port is taken, and the readiness lines the launcher waits for.
#include <QCommandLineParser>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

class QCoreApplication;

namespace world {

// One --fund value: "ADDRESS=AMOUNT", AMOUNT a whole number of the chain's smallest unit.
struct Funding {
    QString address;
    QString amount; // decimal digits
};

class FakeProgram {
public:
    // fundUnit names the unit of --fund ("lamports"); no --fund option when empty.
    FakeProgram(const QString& description, bool withPort, const QString& fundUnit = {});

    // Reads the command line (exits on --help); false after printing what is
    // wrong, and the program then exits with 2.
    bool parse(const QCoreApplication& app);
    QCommandLineParser& parser() { return parser_; }

    quint16 port() const { return port_; }
    const QList<Funding>& fundings() const { return fundings_; }

    // Prints that the port could not be taken; the program's exit code.
    int cannotListen() const;
    // Prints a line for the launcher and flushes it at once.
    static void announce(const QString& line);
    // Prints why the program cannot run; the program's exit code.
    static int fail(const QString& why);

private:
    QCommandLineParser parser_;
    QCommandLineOption portOption_;
    QCommandLineOption fundOption_;
    bool withPort_;
    bool withFund_;
    quint16 port_ = 0;
    QList<Funding> fundings_;
};

// The ledger a node program kept in file (its --state): none when the file
// does not exist; false, with why, when it cannot be read.
bool readKeptLedger(const QString& file, std::optional<QJsonObject>& ledger, QString* why);

// The fundings given, or false with error set when one is malformed.
bool parseFundings(const QStringList& values, QList<Funding>& out, QString* error);
// "0x..." of a checked amount, as JSON-RPC quantities are written.
QString hexQuantity(const QString& amount);

} // namespace world
