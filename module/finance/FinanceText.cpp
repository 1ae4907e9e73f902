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
    return pickTableText(table, language, key);
}

QString pickTableText(const QJsonObject& table, const QString& language, const QString& key)
{
    const QJsonObject entry = table.value(key).toObject();
    for (const QString& code : { language, QStringLiteral("en"), QStringLiteral("zh") })
        if (entry.contains(code))
            return entry.value(code).toString();
    return {};
}

QString financeText(const QWidget* context, const QString& key)
{
    return financeTextIn(languageOf(context), key);
}

} // namespace finance
