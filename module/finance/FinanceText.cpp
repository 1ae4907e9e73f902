#include "finance/FinanceText.h"

#include "finance/generated/finance_texts_json.h"

#include "shell/LanguageService.h"
#include "shell/ShellContext.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace finance {

QString languageOf(const QWidget* context)
{
    veneer::EngineContext* engine = shell::EngineRef::of(context).get();
    return engine ? shell::ShellContext::languageService(*engine).currentLanguage() : QStringLiteral("zh");
}

QString financeTextIn(const QString& language, const QString& key)
{
    static const QJsonObject table = QJsonDocument::fromJson(QByteArray(kFinanceTextsJson)).object();
    const QJsonObject entry = table.value(key).toObject();
    if (entry.isEmpty())
        return {};
    if (entry.contains(language))
        return entry.value(language).toString();
    return entry.value(QStringLiteral("en")).toString();
}

QString financeText(const QWidget* context, const QString& key)
{
    return financeTextIn(languageOf(context), key);
}

} // namespace finance
