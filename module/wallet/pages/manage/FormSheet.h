#pragma once
// The wallet's small form sheets: fields in a column and "确认"
// ("<name>.confirm"), enabled while `ready` holds for the fields' texts. A tap
// runs `submit`, which shows why it refuses; true closes the sheet. Yields
// true when submitted, false when the sheet was closed otherwise.
#include "wallet/widgets/Input.h"

#include <QCoroTask>
#include <QPointer>
#include <functional>

struct FormSheet {
    struct Field {
        QString name;
        QString label; // shown above the field when not empty
        Input::Options options;
        int maxLength = 20;
        QString text; // the field's first text
    };
    using Texts = QStringList;

    static QCoro::Task<bool> ask(QPointer<QWidget> context, QString title, QString name, QList<Field> fields,
        std::function<bool(const Texts&)> ready, std::function<QCoro::Task<bool>(Texts)> submit, QString tip = {});
};
