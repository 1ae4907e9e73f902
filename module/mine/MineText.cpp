#include "mine/MineText.h"

#include "shell/AppStrings.h"

namespace mine {

QString mineText(const QWidget* context, const QString& key)
{
    return shell::S(context).text(QStringLiteral("mine.") + key);
}

} // namespace mine
