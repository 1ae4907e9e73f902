#include "Localization.h"

#include "veneer/EngineContext.h"

namespace kit {

QString Localization::i18n(const QString& text) const
{
    QString out = text;
    for (const char* placeholder : { "__brand_short__", "__brand_full__", "__brand_slogen__" })
        out.replace(QLatin1String(placeholder), kBrand, Qt::CaseSensitive);
    return out;
}

const Localization& localization()
{
    static const Localization outsideEngines; // stateless: used only when no engine is current
    veneer::EngineContext* engine = veneer::EngineContext::current();
    return engine ? engine->singleton<Localization>("kit.localization") : outsideEngines;
}

} // namespace kit
