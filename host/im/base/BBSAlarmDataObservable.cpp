#include "im/base/BBSAlarmDataObservable.h"

#include "im/base/BasicTool.h"

void BBSAlarmDataObservable::setData(
    const QString& title, const QString& msg, const QDateTime& date, const QString& fid, const QString& flagNum)
{
    if (!data_)
        data_ = std::make_shared<AlarmDto>();
    data_->setDataId(fid);
    data_->setTitle(title);
    data_->setAlarmContent(msg);
    data_->setDate(date);
    data_->setFlagNum(flagNum);
    notifyObserver();
}

int BBSAlarmDataObservable::getFlagNum() const
{
    return data_ ? BasicTool::getIntValue(data_->flagNum()) : 0;
}

void BBSAlarmDataObservable::resetFlagNum()
{
    if (!data_)
        return;
    data_->setFlagNum(QStringLiteral("0"));
    notifyObserver();
}

void BBSAlarmDataObservable::notifyObserver()
{
    if (observer_)
        observer_(QVariant(), QVariant::fromValue(data_));
}
