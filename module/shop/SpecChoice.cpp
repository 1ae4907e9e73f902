#include "SpecChoice.h"

namespace shop {

std::optional<QString> SpecChoice::value(const QString& group) const
{
    for (const auto& [name, chosen] : entries) {
        if (name == group)
            return chosen;
    }
    return std::nullopt;
}

void SpecChoice::set(const QString& group, const QString& value)
{
    for (auto& entry : entries) {
        if (entry.first == group) {
            entry.second = value;
            return;
        }
    }
    entries.append({ group, value });
}

QString SpecChoice::joined() const
{
    QStringList pairs;
    for (const auto& [group, value] : entries)
        pairs << group + QLatin1Char(':') + value;
    return pairs.join(QLatin1Char(','));
}

QList<std::pair<QString, QString>> SpecChoice::pairsOf(const QString& properties)
{
    QList<std::pair<QString, QString>> out;
    for (const QString& piece : properties.split(QLatin1Char(','))) {
        const QStringList parts = piece.split(QLatin1Char(':'));
        if (parts.size() == 2)
            out.append({ parts[0], parts[1] });
    }
    return out;
}

bool hasPlainGroup(const SpecGroups& groups)
{
    for (const auto& group : groups) {
        if (group.first == kPlainSpecGroup)
            return true;
    }
    return false;
}

} // namespace shop
