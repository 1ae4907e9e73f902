#include "harness/FakeKeychain.h"
#include "harness/TestSupport.h"
#include "os/Config.h"
#include "os/Keychain.h"
#include "os/SecretServiceKeychain.h"
#include "wallet/core/AESUtil.h"
#include "wallet/core/PasswordHashCodec.h"
#include "wallet/core/SecureKeyManager.h"
#include "wallet/core/SensitiveDataCodec.h"
#include "wallet/core/WalletCoreError.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

namespace {

const QString kKey = QStringLiteral("0123456789abcdefghijABCDEFGHIJ+/");

class KeyedCodec : public ::testing::Test {
protected:
    void SetUp() override
    {
        Keychain::standard().set(SecureKeyManager::kKeychainEntry, kKey);
        keys.initializeNow();
    }
    SecureKeyManager keys;
    SensitiveDataCodec codec { keys };
};

} // namespace

TEST(SecureKeyManagerTest, MakesStoresAndReusesAKeyAndReplacesAMalformedOne)
{
    struct Case {
        std::optional<QString> stored;
        bool keepsStored;
    };
    const Case cases[] = { { std::nullopt, false }, { QStringLiteral("short"), false }, { kKey, true } };
    for (const Case& c : cases) {
        Keychain::standard().remove(SecureKeyManager::kKeychainEntry);
        if (c.stored)
            Keychain::standard().set(SecureKeyManager::kKeychainEntry, *c.stored);
        SecureKeyManager keys;
        EXPECT_FALSE(keys.columnKey());
        QCoro::waitFor(keys.initialize());
        ASSERT_TRUE(keys.columnKey());
        EXPECT_EQ(keys.columnKey()->size(), 32);
        EXPECT_EQ(*Keychain::standard().get(SecureKeyManager::kKeychainEntry), *keys.columnKey());
        if (c.keepsStored) {
            EXPECT_EQ(*keys.columnKey(), kKey);
        }
        // 24 random bytes in Base64.
        EXPECT_EQ(QByteArray::fromBase64(keys.columnKey()->toLatin1()).size(), 24);
    }
}

TEST(SecureKeyManagerTest, KeychainWriteFailureFailsInitialisation)
{
    testsupport::FakeKeychain failing;
    failing.failure = testsupport::FakeKeychain::Failure::NoWrites;
    SecureKeyManager keys(&failing);
    EXPECT_THROW(keys.initializeNow(), WalletCoreError);
    EXPECT_FALSE(keys.columnKey());
}

TEST(SecureKeyManagerTest, WithoutAKeyringNoKeyIsMadeNorKeptAnywhere)
{
    const QString home = testsupport::home();
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.toUtf8() + "/no-bus");
    SecretServiceKeychain none(home, home + QStringLiteral("/Library/Keychains/login.keychain"));
    SecureKeyManager keys(&none);
    try {
        keys.initializeNow();
        ADD_FAILURE() << "a wallet key was made without a keyring";
    } catch (const WalletCoreError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String("keychain"))) << e.what();
    }
    EXPECT_FALSE(keys.columnKey());
    QDirIterator files(home, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    EXPECT_FALSE(files.hasNext()) << "nothing written: " << files.next().toStdString();
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

TEST(SecureKeyManagerTest, UnreadableKeychainFailsAndKeepsEveryEntry)
{
    const QString path = testsupport::home() + QStringLiteral("/wallet.keychain");
    FileKeychain chain(path);
    ASSERT_TRUE(chain.set(SecureKeyManager::kKeychainEntry, kKey));
    ASSERT_TRUE(chain.set(QStringLiteral("tolvana_jwt_token"), QStringLiteral("jwt")));
    const QByteArray whole = testsupport::readFile(path);
    QByteArray damaged = whole;
    damaged[0] = '[';
    ASSERT_TRUE(testsupport::writeFile(path, damaged));

    SecureKeyManager keys(&chain);
    EXPECT_THROW(keys.initializeNow(), WalletCoreError);
    EXPECT_FALSE(keys.columnKey());
    EXPECT_EQ(testsupport::readFile(path), damaged) << "no new key is written over the damaged store";

    ASSERT_TRUE(testsupport::writeFile(path, whole));
    keys.initializeNow();
    EXPECT_EQ(keys.columnKey(), kKey);
    EXPECT_EQ(chain.get(QStringLiteral("tolvana_jwt_token")), QStringLiteral("jwt"));
}

TEST_F(KeyedCodec, ProtectsDeterministicallyAndRoundTrips)
{
    const QString plain = QStringLiteral("a1b2c3d4e5f60718293a4b5c6d7e8f90 助记词");
    const QString p1 = codec.protectIfNeeded(plain);
    EXPECT_TRUE(p1.startsWith(QStringLiteral("enc:v2:")));
    EXPECT_EQ(p1, codec.protectIfNeeded(plain));
    EXPECT_EQ(p1, QStringLiteral("enc:v2:") + AESUtil::encrypt2Base64(kKey, plain));
    EXPECT_EQ(codec.unprotectOrOriginal(p1), plain);
    EXPECT_FALSE(p1.contains(QStringLiteral("a1b2c3")));
}

TEST_F(KeyedCodec, LeavesEmptyAndProtectedValuesAlone)
{
    for (const QString& v : { QString(), QStringLiteral("enc:v1:abc"), QStringLiteral("enc:v2:abc") })
        EXPECT_EQ(codec.protectIfNeeded(v), v);
}

TEST_F(KeyedCodec, PlainValuesComeBackUnchangedAndUndecryptableOnesAreErrors)
{
    for (const QString& v : { QString(), QStringLiteral("plain text"), QStringLiteral("0xabcdef") })
        EXPECT_EQ(codec.unprotectOrOriginal(v), v) << v.toStdString();
    // Handed back unchanged, a cipher text would be taken for the key itself.
    const QString otherKeyCipher
        = QStringLiteral("enc:v2:") + AESUtil::encrypt2Base64(QString(32, QLatin1Char('z')), QStringLiteral("x"));
    for (const QString& v : { QStringLiteral("enc:v2:not*base64!"), QStringLiteral("enc:v2:AAAA"), otherKeyCipher,
             QStringLiteral("enc:v1:%%%") }) {
        try {
            const QString out = codec.unprotectOrOriginal(v);
            ADD_FAILURE() << v.toStdString() << " came back as " << out.toStdString();
        } catch (const WalletCoreError& e) {
            EXPECT_TRUE(e.message().startsWith(QLatin1String(SensitiveDataCodec::kUndecryptableMarker))) << e.what();
        }
    }
}

// The keyring lost (emptied, reset, another machine) while the wallet holds
// protected values: a new key would leave them unreadable for good.
TEST(SecureKeyManagerTest, MakesNoNewKeyWhileProtectedValuesExist)
{
    for (const std::optional<QString>& stored : { std::optional<QString>(), std::optional<QString>("short") }) {
        testsupport::FakeKeychain chain;
        if (stored)
            chain.set(SecureKeyManager::kKeychainEntry, *stored);
        SecureKeyManager keys(&chain);
        keys.setProtectedValuesProbe([] { return true; });
        try {
            keys.initializeNow();
            ADD_FAILURE() << "a new key was made over protected values";
        } catch (const WalletCoreError& e) {
            EXPECT_TRUE(e.message().startsWith(QLatin1String(SecureKeyManager::kKeysMissingMarker))) << e.what();
        }
        EXPECT_FALSE(keys.columnKey());
        EXPECT_EQ(chain.get(SecureKeyManager::kKeychainEntry), stored) << "the keychain is left as it was";
    }
    // With nothing protected yet, the first key is made as before.
    testsupport::FakeKeychain chain;
    SecureKeyManager keys(&chain);
    keys.setProtectedValuesProbe([] { return false; });
    keys.initializeNow();
    EXPECT_TRUE(keys.columnKey());
}

TEST_F(KeyedCodec, ReadsOlderValuesUnderTheConfiguredLegacyKey)
{
    const QString legacy = Config::instance().string(QStringLiteral("wallet.legacyColumnKey"));
    ASSERT_EQ(legacy.size(), 32);
    const QString b64 = AESUtil::encrypt2Base64(legacy, QStringLiteral("old secret"));
    // Line breaks inside the Base64 text are tolerated.
    const QString wrapped = b64.left(8) + QLatin1Char('\n') + b64.mid(8);
    EXPECT_EQ(codec.unprotectOrOriginal(QStringLiteral("enc:v1:") + wrapped), QStringLiteral("old secret"));
}

TEST(SensitiveDataCodecTest, RefusesToProtectBeforeTheKeyIsLoaded)
{
    SecureKeyManager keys;
    SensitiveDataCodec codec(keys);
    EXPECT_THROW(codec.protectIfNeeded(QStringLiteral("secret")), WalletCoreError);
    // Nothing to protect needs no key.
    EXPECT_EQ(codec.protectIfNeeded(QString()), QString());
    EXPECT_EQ(codec.protectIfNeeded(QStringLiteral("enc:v2:x")), QStringLiteral("enc:v2:x"));
    // Reading still works: without a column key, current-form values are tried under the legacy key.
    const QString legacy = Config::instance().string(QStringLiteral("wallet.legacyColumnKey"));
    EXPECT_EQ(
        codec.unprotectOrOriginal(QStringLiteral("enc:v2:") + AESUtil::encrypt2Base64(legacy, QStringLiteral("early"))),
        QStringLiteral("early"));
    // An older-form value enciphered outside this code under the key existing data was written with.
    EXPECT_EQ(
        codec.unprotectOrOriginal(QStringLiteral("enc:v1:7LhIvTp3oUMmBbmo8U/pyQ==")), QStringLiteral("old secret"));
}

TEST(PasswordHashCodecTest, StorageFormSaltsAndVerifies)
{
    const QString a = PasswordHashCodec::hashForStorage(QStringLiteral("pässword"));
    const QString b = PasswordHashCodec::hashForStorage(QStringLiteral("pässword"));
    EXPECT_NE(a, b);
    for (const QString& h : { a, b }) {
        EXPECT_TRUE(h.startsWith(QStringLiteral("$argon2id$"))) << h.toStdString();
        EXPECT_TRUE(PasswordHashCodec::verify(QStringLiteral("pässword"), h));
        EXPECT_FALSE(PasswordHashCodec::verify(QStringLiteral("password"), h));
        EXPECT_FALSE(PasswordHashCodec::needsUpgrade(h));
    }
}

TEST(PasswordHashCodecTest, ChainMatchesItsDefinition)
{
    // Recomputed independently: salt + ":" + hex(SHA-256(...)), 12000 times, then one more digest.
    const QString salt = QStringLiteral("abcdefghij012345");
    QByteArray t = (salt + QStringLiteral(":pw")).toUtf8();
    for (int i = 0; i < 12000; ++i)
        t = (salt + QLatin1Char(':')).toUtf8() + QCryptographicHash::hash(t, QCryptographicHash::Sha256).toHex();
    const QString expected = QStringLiteral("v2$") + salt + QLatin1Char('$')
        + QString::fromLatin1(QCryptographicHash::hash(t, QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(PasswordHashCodec::hashWithSalt(QStringLiteral("pw"), salt), expected);
}

TEST(PasswordHashCodecTest, VerifyTable)
{
    const QString md5 = PasswordHashCodec::legacyMd5(QStringLiteral("123456"));
    EXPECT_EQ(md5, QStringLiteral("e10adc3949ba59abbe56e057f20f883e")); // well-known MD5 of "123456"
    const QString good = PasswordHashCodec::hashWithSalt(QStringLiteral("123456"), QStringLiteral("saltsaltsaltsalt"));
    struct Case {
        QString stored;
        bool ok;
    };
    const Case cases[] = {
        { md5, true },
        { md5.toUpper(), true },
        { QStringLiteral("e10adc3949ba59abbe56e057f20f883f"), false },
        { good, true },
        { QStringLiteral("v2$saltsaltsaltsalt"), false }, // two parts
        { good + QStringLiteral("$extra"), false }, // four parts
        { QStringLiteral("v2$$") + good.section(QLatin1Char('$'), 2), false },
        { QString(), false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PasswordHashCodec::verify(QStringLiteral("123456"), c.stored), c.ok) << c.stored.toStdString();
}

TEST(PasswordHashCodecTest, UpgradesOnlyAVerifiedLegacyValue)
{
    const QString md5Upper = PasswordHashCodec::legacyMd5(QStringLiteral("pw")).toUpper();
    const auto upgraded = PasswordHashCodec::upgradedHashIfNeeded(QStringLiteral("pw"), md5Upper);
    ASSERT_TRUE(upgraded);
    EXPECT_TRUE(upgraded->startsWith(QStringLiteral("$argon2id$")));
    EXPECT_TRUE(PasswordHashCodec::verify(QStringLiteral("pw"), *upgraded));
    EXPECT_FALSE(PasswordHashCodec::upgradedHashIfNeeded(QStringLiteral("wrong"), md5Upper));
    EXPECT_FALSE(PasswordHashCodec::upgradedHashIfNeeded(QStringLiteral("pw"), *upgraded));
    // The salted chain of the previous release is verified and replaced too.
    const QString chain = PasswordHashCodec::hashWithSalt(QStringLiteral("pw"), QStringLiteral("abcdefghij012345"));
    EXPECT_TRUE(PasswordHashCodec::needsUpgrade(chain));
    const auto fromChain = PasswordHashCodec::upgradedHashIfNeeded(QStringLiteral("pw"), chain);
    ASSERT_TRUE(fromChain);
    EXPECT_TRUE(PasswordHashCodec::isArgon2id(*fromChain));
    EXPECT_FALSE(PasswordHashCodec::verify(QStringLiteral("pw"), QStringLiteral("$argon2id$garbage")));
}
