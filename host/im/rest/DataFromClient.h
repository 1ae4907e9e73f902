#pragma once
// The request envelope of an IM REST call. Made per request; the sentinel ids
// stay only when a caller forgets to name its call.
#include "im/base/RecordField.h"

class DataFromClient {
    TOLVANA_RECORD_PROPERTY(bool, doInput, setDoInput);
    TOLVANA_RECORD_PROPERTY(int, processorId, setProcessorId);
    TOLVANA_RECORD_PROPERTY(int, jobDispatchId, setJobDispatchId);
    TOLVANA_RECORD_PROPERTY(int, actionId, setActionId);
    TOLVANA_RECORD_PROPERTY(QString, data, setData);
    TOLVANA_RECORD_PROPERTY(QString, oldData, setOldData);
    TOLVANA_RECORD_PROPERTY(QString, token, setToken);
    TOLVANA_RECORD_PROPERTY(int, device, setDevice);

public:
    static constexpr int kUnsetId = -9999999;
    DataFromClient();

    static const QList<RecordField<DataFromClient>>& recordFields();
};
