#pragma once
// An address as a QR code (180 points, black on white, no quiet zone,
// "qr.code"), the text under it ("qr.text"), and two buttons: "复制"
// ("qr.copy") copies the text with the "已复制" toast, "保存二维码"
// ("qr.save") saves the drawn code to the photo album and says how it went.
#include <QImage>
#include <QWidget>

class QLabel;

class BottomQRWidget : public QWidget {
    Q_OBJECT
public:
    BottomQRWidget(const QString& text, const QString& secondText = {}, QWidget* parent = nullptr);
    // The drawn code as the album gets it.
    QImage capture() const;
    // Saves it; the toast says "保存成功" or "操作失败: " and why. True when saved.
    bool save();
    QString text() const { return text_; }

    // The wallet's address sheet: the kit's titled sheet "充值地址" with the code.
    static void showBottomQRWidget(QWidget* context, const QString& address);

private:
    QString text_;
    QLabel* code_ = nullptr;
};
