#pragma once
// The after-sale dialogs of the order detail, laid over its navigator: the
// application form (type chips, reason, evidence pictures picked through the
// host and uploaded one after another), the cancel question, the picture
// source choice, the return waybill form and the picture preview. Each
// yields what the buyer chose; tapping outside gives nothing.
#include "AfterSale.h"

#include <QCoroTask>
#include <functional>
#include <optional>

class QWidget;

namespace shop {

struct AfterSaleDialogs {
    // Yields the picked file paths (empty when the buyer gave up); throws
    // std::runtime_error with the message of a failed pick.
    using Pick = std::function<QCoro::Task<QStringList>()>;
    using Upload = std::function<QCoro::Task<AfterSale::Upload>(QString path)>;

    // Names: "refundForm.type<N>", ".reason", ".slot<N>.picture", ".slot<N>.upload",
    // ".slot<N>.delete", ".addImage", ".error", ".cancel", ".submit".
    // Opens with `unsent` (an application the shop did not take) filled in when given.
    static QCoro::Task<std::optional<QJsonObject>> _showApplyRefundFormDialog(
        QWidget* context, Pick pick, Upload upload, std::optional<QJsonObject> unsent = std::nullopt);
    // "cancelRefund.no", "cancelRefund.yes".
    static QCoro::Task<bool> confirmCancel(QWidget* context);
    // "camera", "gallery", or empty: "imageSource.camera", "imageSource.gallery".
    static QCoro::Task<QString> chooseImageSource(QWidget* context);
    // "waybill.company", ".number", ".contactName", ".phone", ".address", ".error", ".cancel", ".submit".
    static QCoro::Task<std::optional<AfterSale::Waybill>> _showAddRefundExpressDialog(
        QWidget* context, AfterSale::Waybill prefill);
    // "imagePreview.close".
    static void _showImagePreview(QWidget* context, const QString& url);
};

} // namespace shop
