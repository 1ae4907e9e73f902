#pragma once
// The members mentioned in the text being typed in a group chat. A mention is
// written as "@", the name and the end mark U+2004; the mark is what lets one
// backspace delete the whole mention and lets the send find the mentioned uids.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class CVXMessagesComposerTextView;

struct AtBlock {
    QString name;
    QString uid;
    int location = -1; // the span in the text, filled by delRangeForAt only
    int length = 0;
};

class AtModel {
public:
    static inline const QChar kEndMark = QChar(0x2004);
    static constexpr int kMaxBackwardSearch = 21;

    explicit AtModel(const QString& gid = {})
        : gid_(gid)
    {
    }
    const QString& gid() const { return gid_; }

    void clean() { items_.clear(); }
    void addAtItem(const AtBlock& block) { items_ << block; }
    const QList<AtBlock>& items() const { return items_; }
    std::optional<AtBlock> item(const QString& name) const;
    std::optional<AtBlock> removeName(const QString& name);

    // The names of the closed mentions in the text, in order, repeats kept.
    static QStringList matchString(const QString& text);
    // The uids of the recorded mentions found in the text, first occurrence
    // kept; hand-typed mentions mention nobody.
    QStringList getAtUsers(const QString& text) const;

    // Records the member and inserts prefix + name + end mark at the cursor.
    void addAtUser(const QString& uid, const QString& name, const QString& prefix, CVXMessagesComposerTextView* text);
    // The span (location, length) before the cursor that starts with the prefix,
    // when the examined text ends with the suffix; else the one character
    // before the cursor; (-1, 0) at the start.
    static std::pair<int, int> rangeForPrefix(
        const QString& text, int cursor, int selectionLength, const QString& prefix, const QString& suffix);
    // The recorded mention that ends at the cursor, with its span, or none.
    std::optional<AtBlock> delRangeForAt(const QString& text, int cursor, int selectionLength) const;

private:
    QString gid_;
    QList<AtBlock> items_;
};
