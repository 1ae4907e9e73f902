#include "veneer/StandardMessageCodec.h"
#include "veneer/StandardMethodCodec.h"

#include <QPoint>
#include <QVariantHash>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <limits>

using veneer::MethodResponse;
using veneer::StandardMessageCodec;
using veneer::StandardMethodCodec;

namespace {

// Equal values of equal kinds, all the way down: int32 must not come back as int64.
::testing::AssertionResult sameValue(const QVariant& a, const QVariant& b, const QString& path = QStringLiteral("$"))
{
    if (a.metaType() != b.metaType())
        return ::testing::AssertionFailure() << path.toStdString() << ": kind " << a.metaType().name() << " vs "
                                             << (b.metaType().isValid() ? b.metaType().name() : "invalid");
    if (a.metaType().id() == QMetaType::QVariantList) {
        const auto la = a.toList(), lb = b.toList();
        if (la.size() != lb.size())
            return ::testing::AssertionFailure() << path.toStdString() << ": list sizes differ";
        for (int i = 0; i < la.size(); ++i)
            if (auto r = sameValue(la[i], lb[i], path + QStringLiteral("[%1]").arg(i)); !r)
                return r;
        return ::testing::AssertionSuccess();
    }
    if (a.metaType().id() == QMetaType::QVariantMap) {
        const auto ma = a.toMap(), mb = b.toMap();
        if (ma.keys() != mb.keys())
            return ::testing::AssertionFailure() << path.toStdString() << ": map keys differ";
        for (auto it = ma.cbegin(); it != ma.cend(); ++it)
            if (auto r = sameValue(it.value(), mb.value(it.key()), path + QLatin1Char('.') + it.key()); !r)
                return r;
        return ::testing::AssertionSuccess();
    }
    if (a.metaType() == QMetaType::fromType<veneer::MapEntries>()) {
        const auto ea = a.value<veneer::MapEntries>(), eb = b.value<veneer::MapEntries>();
        if (ea.size() != eb.size())
            return ::testing::AssertionFailure() << path.toStdString() << ": entry counts differ";
        for (int i = 0; i < ea.size(); ++i) {
            const QString at = path + QStringLiteral("{%1}").arg(i);
            if (auto r = sameValue(ea[i].first, eb[i].first, at + QStringLiteral(".key")); !r)
                return r;
            if (auto r = sameValue(ea[i].second, eb[i].second, at + QStringLiteral(".value")); !r)
                return r;
        }
        return ::testing::AssertionSuccess();
    }
    if (a != b)
        return ::testing::AssertionFailure() << path.toStdString() << ": values differ";
    return ::testing::AssertionSuccess();
}

QVariant roundTrip(const QVariant& value)
{
    QByteArray bytes;
    QString error;
    EXPECT_TRUE(StandardMessageCodec::encodeMessage(value, bytes, &error)) << error.toStdString();
    QVariant decoded;
    EXPECT_TRUE(StandardMessageCodec::decodeMessage(bytes, decoded, &error)) << error.toStdString();
    return decoded;
}

QList<QVariant> samples()
{
    QVariantMap inner { { QStringLiteral("int32"), 7 }, { QStringLiteral("int64"), qlonglong(7) },
        { QStringLiteral("double"), 7.0 }, { QStringLiteral("none"), QVariant() } };
    QVariantList nested { 1, qlonglong(1) << 40, QStringLiteral("x"), QVariantList { inner, QVariantList {} },
        QVariantMap { { QStringLiteral("deep"),
            QVariantMap { { QStringLiteral("list"), QVariant::fromValue(QList<double> { 0.5 }) } } } } };
    return {
        QVariant(),
        true,
        false,
        0,
        -1,
        std::numeric_limits<qint32>::max(),
        std::numeric_limits<qint32>::min(),
        qlonglong(0),
        qlonglong(5),
        std::numeric_limits<qlonglong>::max(),
        std::numeric_limits<qlonglong>::min(),
        0.0,
        1.5,
        -1e300,
        QString(),
        QStringLiteral("héllo 中文 🙂"),
        QByteArray(),
        QByteArray("\x00\x01\xff", 3),
        QVariant::fromValue(QList<qint32> { 1, -2, std::numeric_limits<qint32>::max() }),
        QVariant::fromValue(QList<qint64> { 1, -2, qint64(1) << 50 }),
        QVariant::fromValue(QList<double> { 0.25, -3.5 }),
        QVariant::fromValue(QList<float> { 0.5f, -2.25f }),
        QVariant::fromValue(QList<qint32> {}),
        QVariantList {},
        QVariantMap {},
        QVariant(inner),
        QVariant(nested),
        QString(300, QLatin1Char('s')),
        QByteArray(70000, 'b'),
        QVariant::fromValue(veneer::MapEntries {
            { 1, QStringLiteral("a") }, { QStringLiteral("1"), qlonglong(2) }, { QVariant(), QVariantList { 1.5 } } }),
    };
}

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text));
}

} // namespace

TEST(StandardMessageCodec, RoundTripKeepsEveryKind)
{
    const auto values = samples();
    for (int i = 0; i < values.size(); ++i)
        EXPECT_TRUE(sameValue(values[i], roundTrip(values[i]))) << "sample " << i;
}

TEST(StandardMessageCodec, KnownBytes)
{
    struct Case {
        const char* what;
        QVariant value;
        QByteArray bytes;
    };
    const QList<Case> cases {
        { "map with a string key and an int32", QVariantMap { { QStringLiteral("a"), 1 } },
            hex("0d01070161 0301000000") },
        { "hash as a map", QVariantHash { { QStringLiteral("a"), 1 } }, hex("0d01070161 0301000000") },
        { "int64", qlonglong(1), hex("04 0100000000000000") },
        { "float64 padded to 8", 1.5, hex("06 00000000000000 000000000000f83f") },
        { "float64 after a string in a list", QVariantList { QStringLiteral("x"), 1.5 },
            hex("0c02 070178 06 0000 000000000000f83f") },
        { "int64 list aligned", QVariant::fromValue(QList<qint64> { 1 }), hex("0a01 000000000000 0100000000000000") },
        { "float64 list aligned", QVariant::fromValue(QList<double> { 1.5 }),
            hex("0b01 000000000000 000000000000f83f") },
        { "float32 list aligned", QVariant::fromValue(QList<float> { 1.5f }), hex("0e01 0000 0000c03f") },
        { "true, false, null in a list", QVariantList { true, false, QVariant() }, hex("0c03 01 02 00") },
    };
    for (const auto& c : cases)
        EXPECT_EQ(StandardMessageCodec::encodeMessage(c.value).toHex(' '), c.bytes.toHex(' ')) << c.what;

    // Sizes of 254 and more take a marker and a wider length.
    const QByteArray s300 = StandardMessageCodec::encodeMessage(QString(300, QLatin1Char('a')));
    EXPECT_EQ(s300.left(4), hex("07fe2c01"));
    EXPECT_EQ(s300.size(), 4 + 300);
    const QByteArray b70000 = StandardMessageCodec::encodeMessage(QByteArray(70000, 'b'));
    EXPECT_EQ(b70000.left(6), hex("08ff70110100"));
}

TEST(StandardMessageCodec, MapKeysKeepTheirKindAndNoEntryIsLost)
{
    using veneer::MapEntries;
    const QString a = QStringLiteral("a"), b = QStringLiteral("b");
    struct Case {
        const char* what;
        QByteArray bytes;
        QVariant expected;
    };
    const QList<Case> cases {
        { "int32 1 and text \"1\"", hex("0d02 03 01000000 070161 070131 070162"),
            QVariant::fromValue(MapEntries { { 1, a }, { QStringLiteral("1"), b } }) },
        { "int64 key", hex("0d01 04 0100000000000000 070161"),
            QVariant::fromValue(MapEntries { { qlonglong(1), a } }) },
        { "null key", hex("0d01 00 0301000000"), QVariant::fromValue(MapEntries { { QVariant(), 1 } }) },
        { "true and false keys", hex("0d02 01 070161 02 070162"),
            QVariant::fromValue(MapEntries { { true, a }, { false, b } }) },
        { "float64 key, aligned", hex("0d01 06 0000000000 000000000000f83f 00"),
            QVariant::fromValue(MapEntries { { 1.5, QVariant() } }) },
        { "list key", hex("0d01 0c01 0301000000 00"),
            QVariant::fromValue(MapEntries { { QVariantList { 1 }, QVariant() } }) },
        { "the same text twice", hex("0d02 070161 0301000000 070161 0302000000"),
            QVariant::fromValue(MapEntries { { a, 1 }, { a, 2 } }) },
        { "distinct texts stay a plain map", hex("0d02 070161 0301000000 070162 0302000000"),
            QVariantMap { { a, 1 }, { b, 2 } } },
    };
    for (const Case& c : cases) {
        QVariant decoded;
        QString error;
        ASSERT_TRUE(StandardMessageCodec::decodeMessage(c.bytes, decoded, &error))
            << c.what << ": " << error.toStdString();
        EXPECT_TRUE(sameValue(decoded, c.expected)) << c.what;
        EXPECT_EQ(StandardMessageCodec::encodeMessage(decoded).toHex(' '), c.bytes.toHex(' '))
            << c.what << " written back";
    }
}

TEST(StandardMessageCodec, RejectsTruncatedAndMalformedInput)
{
    // Every proper prefix of a valid message is an error, never a crash.
    for (const QVariant& value : samples()) {
        const QByteArray bytes = StandardMessageCodec::encodeMessage(value);
        for (qsizetype n = 0; n < bytes.size(); n += (bytes.size() > 512 ? 997 : 1)) {
            QVariant out;
            QString error;
            EXPECT_FALSE(StandardMessageCodec::decodeMessage(bytes.left(n), out, &error))
                << "prefix " << n << " of " << bytes.toHex().left(40).constData();
            EXPECT_FALSE(error.isEmpty());
        }
    }
    const QList<QByteArray> bad {
        hex("05"), // no such type
        hex("0f"), // beyond the last type
        hex("0100"), // trailing byte
        hex("0cff ffffffff 00"), // a list claiming four billion elements
        hex("0bff ffffff7f"), // a float64 list claiming more than the message holds
        hex("0d01 0161"), // map whose key is cut short
        QByteArray(100000, '\x0c').append(QByteArray(100000, '\x01')), // absurd nesting
    };
    for (const QByteArray& bytes : bad) {
        QVariant out;
        EXPECT_FALSE(StandardMessageCodec::decodeMessage(bytes, out)) << bytes.left(16).toHex().constData();
    }
}

TEST(StandardMessageCodec, RefusesKindsItCannotCarry)
{
    QByteArray out;
    QString error;
    EXPECT_FALSE(StandardMessageCodec::encodeMessage(QVariantList { 1, QPoint(1, 2) }, out, &error));
    EXPECT_TRUE(error.contains(QLatin1String("QPoint")));
}

TEST(StandardMethodCodec, CallsAndEnvelopes)
{
    QByteArray bytes;
    ASSERT_TRUE(StandardMethodCodec::encodeMethodCall(
        { QStringLiteral("getPreference"), QVariantMap { { QStringLiteral("key"), QStringLiteral("k") } } }, bytes));
    veneer::MethodCall call;
    ASSERT_TRUE(StandardMethodCodec::decodeMethodCall(bytes, call));
    EXPECT_EQ(call.method, QStringLiteral("getPreference"));
    EXPECT_EQ(call.arguments.toMap().value(QStringLiteral("key")), QStringLiteral("k"));
    EXPECT_FALSE(StandardMethodCodec::decodeMethodCall(bytes.left(bytes.size() - 1), call));
    EXPECT_FALSE(
        StandardMethodCodec::decodeMethodCall(StandardMessageCodec::encodeMessage(5) + QByteArray(1, 0), call));

    ASSERT_TRUE(StandardMethodCodec::encodeSuccessEnvelope(qlonglong(9), bytes));
    EXPECT_EQ(bytes.toHex(), QByteArray("00040900000000000000"));
    auto r = StandardMethodCodec::decodeEnvelope(bytes);
    ASSERT_TRUE(r.isSuccess());
    EXPECT_TRUE(sameValue(r.value, qlonglong(9)));

    ASSERT_TRUE(StandardMethodCodec::encodeErrorEnvelope(
        QStringLiteral("NO_DATA"), QStringLiteral("无数据"), QVariantMap { { QStringLiteral("n"), 1 } }, bytes));
    r = StandardMethodCodec::decodeEnvelope(bytes);
    ASSERT_TRUE(r.isError());
    EXPECT_EQ(r.code, QStringLiteral("NO_DATA"));
    EXPECT_EQ(r.message, QStringLiteral("无数据"));
    EXPECT_EQ(r.details.toMap().value(QStringLiteral("n")), 1);

    EXPECT_EQ(StandardMethodCodec::decodeEnvelope({}).kind, MethodResponse::Kind::NotImplemented);
    for (const QByteArray& garbage :
        { hex("02"), hex("00"), hex("01 0701"), hex("0001ff"), hex("01 03010000000000") }) {
        r = StandardMethodCodec::decodeEnvelope(garbage);
        EXPECT_TRUE(r.isError()) << garbage.toHex().constData();
        EXPECT_EQ(r.code, QString::fromLatin1(MethodResponse::kCodecError));
    }
}
