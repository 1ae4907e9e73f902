#include "contacts/FindFriendRules.h"

#include "im/base/BasicTool.h"

FindFriendRules::Query FindFriendRules::classify(const QString& text)
{
    const QString t = BasicTool::trim(text);
    if (t.isEmpty())
        return Query::Empty;
    if (BasicTool::isFullNumber(t))
        return Query::Uid;
    if (BasicTool::isValidEmail(t))
        return Query::Mail;
    return Query::Invalid;
}
