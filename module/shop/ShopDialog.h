#pragma once
// The shop's confirmation dialog over the navigator of `context`: a title, a
// question, a cancel action (answers false) and a confirm action in red
// (answers true); a tap beside it dismisses it with no answer (invalid).
// Names: "shopDialog", "shopDialog.title", "shopDialog.content",
// "shopDialog.cancel", "shopDialog.confirm".
#include <QCoroTask>
#include <QString>
#include <QVariant>

class QWidget;

namespace shop {

QCoro::Task<QVariant> confirmDialog(
    QWidget* context, QString title, QString content, QString cancelText, QString confirmText);

} // namespace shop
