#pragma once
// The generated text tables behind the wallet's message lookup. Every text is
// a stretch of one constant UTF-16 blob, so a text without arguments is handed
// out without a copy. Built once per process, read-only, any thread.
#include <QtGlobal>

namespace wallet_l10n {

inline constexpr int kKeyCount = 6497;

// One row of the source-text table. flags: 1 brand first, 2 same in every
// language (the "same" text is at sameOffset). callerArgs: how many of the
// caller's arguments the row's message receives.
struct SourceRow {
    quint32 offset;
    quint16 length;
    quint32 sameOffset;
    quint16 sameLength;
    quint8 flags;
    quint8 callerArgs;
};

struct SourceTable {
    const char16_t* blob;
    const SourceRow* rows; // row k-1 is key k
    const quint8* arity; // arity[k]: how many texts message k takes
};

// A piece of a message: text (slot 0) or the place of argument slot (1-based).
struct Piece {
    quint32 offset;
    quint16 length;
    quint16 slot;
};

// The pieces of key k are pieces[first[k-1]] .. pieces[first[k]-1]; a key
// with no pieces has no text in this language.
struct MessageTable {
    const char16_t* blob;
    const Piece* pieces;
    const quint32* first;

    bool has(int key) const { return first[key] > first[key - 1]; }
};

const SourceTable& sourceTable();
const MessageTable& enTable();
const MessageTable& zhTable();
const MessageTable& jaTable();
const MessageTable& koTable();
const MessageTable& thTable();
const MessageTable& viTable();

} // namespace wallet_l10n
