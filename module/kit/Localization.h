#pragma once
// The kit's brand-text hook: every text the kit shows passes through
// Localization::i18n, which puts the brand name in place of the brand
// placeholders. It does not translate. One per engine (localization()).
#include <QString>

namespace kit {

// The default client of the hook; the hook calls nothing on it.
struct DefaultI18nClint { };

class Localization {
public:
    static inline const QString kBrand = QStringLiteral("Selvo");

    explicit Localization(DefaultI18nClint client = {})
        : client_(client)
    {
    }
    QString i18n(const QString& text) const;

private:
    DefaultI18nClint client_;
};

// The engine's hook, made on first use.
const Localization& localization();

} // namespace kit
