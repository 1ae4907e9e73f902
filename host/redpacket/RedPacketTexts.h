#pragma once
// The red-packet screens' texts, from the host catalogue ("redpacket_" keys).
// They are the same in every language: the packets carry fixed Chinese texts.
#include "app/LanguageManager.h"

#include <QString>

namespace redpackettexts {

inline QString text(const char* key)
{
    return LanguageManager::sharedManager().localizedString(QStringLiteral("redpacket_") + QLatin1String(key));
}

} // namespace redpackettexts
