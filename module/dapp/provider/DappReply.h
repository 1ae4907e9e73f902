#pragma once
// The scripts that settle a page's provider request: "window.<network>." and
// sendResponse(id, value), sendError(id, "message", code) or the chain switch's
// three statements. The network must be one of the providers', the id a
// number or a text; every value goes in as a JSON literal. A request that
// cannot be answered safely gets the empty script (nothing is run).
#include <QString>
#include <QVariant>

struct DappReply {
    // "ethereum", "solana", "cosmos" or "ton".
    static bool isKnownNetwork(const QString& network);
    // The id as a JSON literal (integers without a fraction); empty for anything else.
    static QString idLiteral(const QVariant& id);
    // A JSON string literal, safe inside a script.
    static QString quoted(const QString& text);

    // `value` is already a literal: quoted(...), a JSON array, true, false or null.
    static QString response(const QString& network, const QVariant& id, const QString& value);
    // `code` is the provider error code the page's promise is rejected with.
    static QString error(const QString& network, const QVariant& id, const QString& message, int code);
    // setRPCUrl(node); emitChainChanged(chain id); sendResponse(id, value).
    static QString chainSwitch(const QString& network, const QVariant& id, const QString& rpcUrl,
        const QString& chainId, const QString& value = QStringLiteral("null"));
    // The reply run only in the document that asked (its origin and its
    // provider's document id), on the library's own providers; empty stays empty.
    static QString forDocument(const QString& reply, const QString& origin, const QString& documentId);
};
