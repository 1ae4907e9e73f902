#pragma once
// The chat composer: plain text with face pictures. Every edit a user makes
// (a typed character, the return key, a backspace, a paste) is first offered
// to shouldChangeText, which may refuse it; after a committed edit didChange
// runs. Positions and lengths are in UTF-16 units, a face picture counting one.
#include "ui/HostPalette.h"

#include <QColor>
#include <QTextEdit>
#include <functional>

class CVXMessagesComposerTextView : public QTextEdit {
    Q_OBJECT
public:
    explicit CVXMessagesComposerTextView(QWidget* parent = nullptr);

    // (location, length, replacement) -> whether the edit goes ahead.
    std::function<bool(int, int, const QString&)> shouldChangeText;
    std::function<void()> didChange;
    // May refuse a paste; none set means every paste goes ahead.
    std::function<bool()> shouldPaste;

    // Text present once white space and line breaks are trimmed.
    bool hasText() const;
    int length() const { return document()->characterCount() - 1; }
    int cursorLocation() const { return textCursor().selectionStart(); }
    int selectionLength() const { return textCursor().selectionEnd() - textCursor().selectionStart(); }
    void select(int location, int length);
    // Replaces the selection; the cursor goes right after the inserted text.
    void insertTextStr(const QString& text);
    // Removes [location, location + length) when it lies inside the text and
    // is not empty; the cursor goes to the location.
    void deleteTextStr(int location, int length);
    // The text with every face picture as its code.
    QString composedText() const;
    bool hasMarkedText() const;

    void setPlaceHolder(const QString& text);
    QString placeHolder() const { return placeholderText(); }
    void setPlaceHolderTextColor(const QColor& color);
    QColor placeHolderTextColor() const { return placeHolderColor_; }
    int redrawCount() const { return redraws_; }
    void insertFromMimeDataForTesting(const QMimeData* source) { insertFromMimeData(source); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;

private:
    bool offer(int location, int length, const QString& replacement);
    QColor placeHolderColor_ = hostpalette::coolGrey76;
    int redraws_ = 0;
    bool changing_ = false;
};
