#pragma once
// The values of our WalletConnect version 2 wallet client (WcWalletClient.h):
// metadata, namespaces, pairings, sessions, proposals and requests, with
// their JSON forms as the protocol and the stored snapshot carry them. All
// inline, so that code which only holds these values needs no library. Any
// thread.
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QMetaType>
#include <QStringList>
#include <optional>

namespace wc {

namespace detail {

inline QJsonArray array(const QStringList& list)
{
    return QJsonArray::fromStringList(list);
}

inline QStringList strings(const QJsonValue& value)
{
    QStringList out;
    for (const QJsonValue& v : value.toArray())
        out << v.toString();
    return out;
}

} // namespace detail

struct Metadata {
    QString name;
    QString description;
    QString url;
    QStringList icons;
    std::optional<QString> verifyUrl;
    std::optional<QJsonObject> redirect; // {"native", "universal", "linkMode"}

    QJsonObject toJson() const;
    static Metadata fromJson(const QJsonObject& json);
};

struct Namespace {
    std::optional<QStringList> chains;
    QStringList accounts;
    QStringList methods;
    QStringList events;
};
using Namespaces = QMap<QString, Namespace>;
QJsonObject toJson(const Namespaces& namespaces);
Namespaces namespacesFrom(const QJsonObject& json);

struct ErrorReason {
    int code = 0;
    QString message;
};

struct Pairing {
    QString topic;
    qint64 expiry = 0;
    QString relayProtocol = QStringLiteral("irn");
    bool active = false;
    std::optional<QStringList> methods;
    std::optional<Metadata> peerMetadata;
    QJsonObject toJson() const;
};

struct Session {
    QString topic;
    QString pairingTopic;
    QString relayProtocol = QStringLiteral("irn");
    qint64 expiry = 0;
    bool acknowledged = false;
    QString controller; // the controller's public key, hex
    Namespaces namespaces;
    QString selfPublicKey;
    Metadata selfMetadata;
    QString peerPublicKey;
    Metadata peerMetadata;
    std::optional<QJsonObject> requiredNamespaces;
    std::optional<QJsonObject> optionalNamespaces;
    std::optional<QJsonObject> sessionProperties;
    QJsonObject toJson() const;
    static Session fromJson(const QJsonObject& json);
};

struct Proposal {
    qint64 id = 0;
    qint64 expiry = 0; // seconds since 1970; the proposal cannot be answered after it
    QString pairingTopic;
    QString proposerPublicKey;
    Metadata proposer;
    QJsonObject requiredNamespaces;
    QJsonObject optionalNamespaces;
    std::optional<QJsonObject> sessionProperties;
    // From the registered accounts and methods; absent when they cannot meet the request.
    std::optional<Namespaces> generatedNamespaces;
};

struct SessionRequest {
    qint64 id = 0;
    QString topic;
    QString method;
    QString chainId;
    QJsonValue params;
};

inline QJsonObject Metadata::toJson() const
{
    QJsonObject o { { "name", name }, { "description", description }, { "url", url },
        { "icons", detail::array(icons) } };
    if (verifyUrl)
        o.insert("verifyUrl", *verifyUrl);
    if (redirect)
        o.insert("redirect", *redirect);
    return o;
}

inline Metadata Metadata::fromJson(const QJsonObject& json)
{
    Metadata m { json.value("name").toString(), json.value("description").toString(), json.value("url").toString(),
        detail::strings(json.value("icons")), std::nullopt, std::nullopt };
    if (json.value("verifyUrl").isString())
        m.verifyUrl = json.value("verifyUrl").toString();
    if (json.value("redirect").isObject())
        m.redirect = json.value("redirect").toObject();
    return m;
}

inline QJsonObject toJson(const Namespaces& namespaces)
{
    QJsonObject out;
    for (auto it = namespaces.begin(); it != namespaces.end(); ++it) {
        QJsonObject n { { "accounts", detail::array(it->accounts) }, { "methods", detail::array(it->methods) },
            { "events", detail::array(it->events) } };
        if (it->chains)
            n.insert("chains", detail::array(*it->chains));
        out.insert(it.key(), n);
    }
    return out;
}

inline Namespaces namespacesFrom(const QJsonObject& json)
{
    Namespaces out;
    for (auto it = json.begin(); it != json.end(); ++it) {
        const QJsonObject n = it->toObject();
        Namespace ns { std::nullopt, detail::strings(n.value("accounts")), detail::strings(n.value("methods")),
            detail::strings(n.value("events")) };
        if (n.value("chains").isArray())
            ns.chains = detail::strings(n.value("chains"));
        out.insert(it.key(), ns);
    }
    return out;
}

inline QJsonObject Pairing::toJson() const
{
    return { { "topic", topic }, { "expiry", expiry }, { "relay", QJsonObject { { "protocol", relayProtocol } } },
        { "active", active }, { "methods", methods ? QJsonValue(detail::array(*methods)) : QJsonValue() },
        { "peerMetadata", peerMetadata ? QJsonValue(peerMetadata->toJson()) : QJsonValue() } };
}

inline QJsonObject Session::toJson() const
{
    QJsonObject o { { "topic", topic }, { "pairingTopic", pairingTopic },
        { "relay", QJsonObject { { "protocol", relayProtocol } } }, { "expiry", expiry },
        { "acknowledged", acknowledged }, { "controller", controller }, { "namespaces", wc::toJson(namespaces) },
        { "self", QJsonObject { { "publicKey", selfPublicKey }, { "metadata", selfMetadata.toJson() } } },
        { "peer", QJsonObject { { "publicKey", peerPublicKey }, { "metadata", peerMetadata.toJson() } } } };
    if (requiredNamespaces)
        o.insert("requiredNamespaces", *requiredNamespaces);
    if (optionalNamespaces)
        o.insert("optionalNamespaces", *optionalNamespaces);
    if (sessionProperties)
        o.insert("sessionProperties", *sessionProperties);
    o.insert("transportType", "relay");
    return o;
}

inline Session Session::fromJson(const QJsonObject& json)
{
    Session s;
    s.topic = json.value("topic").toString();
    s.pairingTopic = json.value("pairingTopic").toString();
    s.expiry = json.value("expiry").toInteger();
    s.acknowledged = json.value("acknowledged").toBool();
    s.controller = json.value("controller").toString();
    s.namespaces = namespacesFrom(json.value("namespaces").toObject());
    s.selfPublicKey = json.value("self").toObject().value("publicKey").toString();
    s.selfMetadata = Metadata::fromJson(json.value("self").toObject().value("metadata").toObject());
    s.peerPublicKey = json.value("peer").toObject().value("publicKey").toString();
    s.peerMetadata = Metadata::fromJson(json.value("peer").toObject().value("metadata").toObject());
    if (json.value("requiredNamespaces").isObject())
        s.requiredNamespaces = json.value("requiredNamespaces").toObject();
    if (json.value("optionalNamespaces").isObject())
        s.optionalNamespaces = json.value("optionalNamespaces").toObject();
    if (json.value("sessionProperties").isObject())
        s.sessionProperties = json.value("sessionProperties").toObject();
    return s;
}

} // namespace wc

Q_DECLARE_METATYPE(wc::Proposal)
Q_DECLARE_METATYPE(wc::ErrorReason)
Q_DECLARE_METATYPE(wc::Session)
Q_DECLARE_METATYPE(wc::SessionRequest)
