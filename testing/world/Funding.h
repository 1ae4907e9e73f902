#pragma once
// The node programs' --fund option: "ADDRESS=AMOUNT", AMOUNT a whole number
// of the chain's smallest unit.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace world {

struct Funding {
    QString address;
    QString amount; // decimal digits
};

// The fundings given, or none with error set when one is malformed.
std::optional<QList<Funding>> parseFundings(const QStringList& values, QString* error);

// "0x..." of a checked amount, as JSON-RPC quantities are written.
QString hexQuantity(const QString& amount);

} // namespace world
