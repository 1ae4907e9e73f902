#pragma once
// The document pickers of the chat: the file to send with the big-file send,
// and the folder a received file is saved into. Each is the desktop's file
// dialog over the chat, or what a test installs. The answer is the picked
// path, or none when the user cancelled. Main thread only.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class ViewController;

class ChatDocumentPicker {
public:
    using Done = std::function<void(const std::optional<QString>& path)>;
    using Picker = std::function<void(ViewController* parent, Done done)>;

    static void pick(ViewController* parent, Done done);
    // The MIME types the file dialog offers, one filter each, in the order of
    // the kinds of file the big-file send takes.
    static QStringList mimeTypeFilters();
    // Replaces the dialog; an empty picker puts the dialog back.
    static void setPicker(Picker picker);

    static void pickFolder(ViewController* parent, Done done);
    static void setFolderPicker(Picker picker);
};
