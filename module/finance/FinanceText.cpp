#include "finance/FinanceText.h"

#include "shell/AppStrings.h"
#include "shell/LanguageService.h"
#include "shell/ShellContext.h"

namespace finance {

QString languageOf(const QWidget* context)
{
    veneer::EngineContext* engine = shell::EngineRef::of(context).get();
    return engine ? shell::ShellContext::languageService(*engine).currentLanguage() : QStringLiteral("zh");
}

QString financeTextIn(const QString& language, const QString& key)
{
    return shell::AppStrings::in(language).text(QStringLiteral("finance.") + key);
}

QString financeText(const QWidget* context, const QString& key)
{
    return shell::S(context).text(QStringLiteral("finance.") + key);
}

} // namespace finance
