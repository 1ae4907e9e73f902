#include "chat/chat_root/sendfile/ChatDocumentPicker.h"

#include "app/LanguageManager.h"
#include "chat/chat_root/sendfile/document_types_json.h"
#include "ui/ViewController.h"

#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace {
ChatDocumentPicker::Picker& installed()
{
    static ChatDocumentPicker::Picker picker;
    return picker;
}

ChatDocumentPicker::Picker& installedFolder()
{
    static ChatDocumentPicker::Picker picker;
    return picker;
}

void openDialog(ViewController* parent, QFileDialog::FileMode mode, const QString& title, const QString& name,
    ChatDocumentPicker::Done done)
{
    auto* dialog = new QFileDialog(parent ? parent->view() : nullptr, title);
    dialog->setObjectName(name);
    dialog->setFileMode(mode);
    if (mode == QFileDialog::Directory)
        dialog->setOption(QFileDialog::ShowDirsOnly);
    else
        dialog->setMimeTypeFilters(ChatDocumentPicker::mimeTypeFilters());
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

// What a test installed, else the dialog.
void pickWith(const ChatDocumentPicker::Picker& picker, ViewController* parent, QFileDialog::FileMode mode,
    const QString& title, const QString& name, ChatDocumentPicker::Done done)
{
    if (picker)
        picker(parent, std::move(done));
    else
        openDialog(parent, mode, title, name, std::move(done));
}
} // namespace

void ChatDocumentPicker::pick(ViewController* parent, Done done)
{
    pickWith(installed(), parent, QFileDialog::ExistingFile,
        LanguageManager::sharedManager().localizedString(QStringLiteral("file_choose")),
        QStringLiteral("chat.documentPicker"), std::move(done));
}

QStringList ChatDocumentPicker::mimeTypeFilters()
{
    static const QStringList filters = [] {
        QStringList list;
        const QJsonArray types
            = QJsonDocument::fromJson(QByteArray(kDocumentTypesJson)).object().value(u"types").toArray();
        for (const QJsonValue& type : types)
            for (const QJsonValue& mime : type.toObject().value(u"mime").toArray())
                list.append(mime.toString());
        list.removeDuplicates();
        return list;
    }();
    return filters;
}

void ChatDocumentPicker::setPicker(Picker picker)
{
    installed() = std::move(picker);
}

void ChatDocumentPicker::pickFolder(ViewController* parent, Done done)
{
    pickWith(installedFolder(), parent, QFileDialog::Directory,
        LanguageManager::sharedManager().localizedString(QStringLiteral("file_save_as")),
        QStringLiteral("chat.folderPicker"), std::move(done));
}

void ChatDocumentPicker::setFolderPicker(Picker picker)
{
    installedFolder() = std::move(picker);
}
