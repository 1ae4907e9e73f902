#include "chat/chat_root/sendfile/ChatDocumentPicker.h"

#include "ui/ViewController.h"

#include <QFileDialog>
#include <QPointer>

namespace {
ChatDocumentPicker::Picker& installed()
{
    static ChatDocumentPicker::Picker picker;
    return picker;
}

void openDialog(ViewController* parent, ChatDocumentPicker::Done done)
{
    auto* dialog = new QFileDialog(parent ? parent->view() : nullptr, QStringLiteral("选择文件"));
    dialog->setObjectName(QStringLiteral("chat.documentPicker"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done](int result) {
        const QStringList files = dialog->selectedFiles();
        if (result == QDialog::Accepted && !files.isEmpty())
            done(files.first());
        else
            done(std::nullopt);
    });
    dialog->open();
}
} // namespace

void ChatDocumentPicker::pick(ViewController* parent, Done done)
{
    if (installed())
        installed()(parent, std::move(done));
    else
        openDialog(parent, std::move(done));
}

void ChatDocumentPicker::setPicker(Picker picker)
{
    installed() = std::move(picker);
}
