#pragma once
// The IM REST calls by method name: their (processor, job, action) triple and
// how they are sent. Read from data/im-rest-calls.json (embedded at build time).
#include <QString>
#include <QStringList>
#include <optional>

struct RestCallSpec {
    QString method;
    int processorId = 0;
    int jobDispatchId = 0;
    int actionId = 0;
    bool fullForm = false;
    // Full-form calls: the network-error alert; no value when the caller decides.
    std::optional<bool> alert;
    // Calls guarded on a uid: the log line (with "%@" for the uid) of a refused uid.
    QString guardLog;
};

class RestCallCatalogue {
public:
    // The call of that method; an unknown name is a programming error
    // (asserted) and gives a call whose ids are the envelope's sentinels.
    static const RestCallSpec& call(const QString& method);
    static QStringList methods();
};
