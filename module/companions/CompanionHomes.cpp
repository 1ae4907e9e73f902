#include "CompanionHomes.h"

#include "ContactsPage.h"

namespace companions {

QWidget* makeHome(const QString& home)
{
    if (home == QLatin1String("ContactsPage"))
        return new ContactsPage();
    return nullptr;
}

} // namespace companions
