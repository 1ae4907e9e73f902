#include "im/rest/DataFromClient.h"

DataFromClient::DataFromClient()
{
    doInput_ = true;
    processorId_ = kUnsetId;
    jobDispatchId_ = kUnsetId;
    actionId_ = kUnsetId;
    device_ = -1;
}

const QList<RecordField<DataFromClient>>& DataFromClient::recordFields()
{
    static const QList<RecordField<DataFromClient>> fields {
        { "doInput", &DataFromClient::doInput_ },
        { "processorId", &DataFromClient::processorId_ },
        { "jobDispatchId", &DataFromClient::jobDispatchId_ },
        { "actionId", &DataFromClient::actionId_ },
        { "data", &DataFromClient::data_ },
        { "oldData", &DataFromClient::oldData_ },
        { "token", &DataFromClient::token_ },
        { "device", &DataFromClient::device_ },
    };
    return fields;
}
