// Functions of the libraries opened at their first call, called through
// their front ends: they work as linked ones would, and a library or function
// that is missing ends the program with its name.
#include "os/LibCrypto.h"
#include "os/LibQrencode.h"
#include "os/LibSodium.h"
#include "os/LibSqlite.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <gtest/gtest.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <qrencode.h>
#include <sodium.h>
#include <sqlite3.h>

TEST(LazyLibrary, CallsLibcryptosFunctions)
{
    QByteArray random(32, '\0');
    ASSERT_EQ(LIBCRYPTO(RAND_bytes)(reinterpret_cast<unsigned char*>(random.data()), int(random.size())), 1);
    EXPECT_NE(random, QByteArray(32, '\0'));
    const QByteArray copy = random;
    EXPECT_EQ(LIBCRYPTO(CRYPTO_memcmp)(random.constData(), copy.constData(), size_t(copy.size())), 0);
    random[5] = char(random[5] ^ 1);
    EXPECT_NE(LIBCRYPTO(CRYPTO_memcmp)(random.constData(), copy.constData(), size_t(copy.size())), 0);
    // Looked up in the one opened library, the same address each time.
    EXPECT_EQ(libcrypto::function("RAND_bytes"), libcrypto::function("RAND_bytes"));
}

TEST(LazyLibrary, CallsLibsodiumsFunctionsOnceItIsInitialised)
{
    // The library the build found, of the headers' version; sodium_init has
    // already run when the first function is handed out, so it reports 1.
    EXPECT_STREQ(LIBSODIUM(sodium_version_string)(), SODIUM_VERSION_STRING);
    EXPECT_EQ(LIBSODIUM(sodium_init)(), 1);

    const QByteArray data("The quick brown fox jumps over the lazy dog");
    QByteArray digest(32, '\0');
    ASSERT_EQ(LIBSODIUM(crypto_generichash)(reinterpret_cast<unsigned char*>(digest.data()), size_t(digest.size()),
                  reinterpret_cast<const unsigned char*>(data.constData()), quint64(data.size()), nullptr, 0),
        0);
    EXPECT_EQ(digest, QCryptographicHash::hash(data, QCryptographicHash::Blake2b_256));
}

TEST(LazyLibrary, CallsLibqrencodesFunctions)
{
    // 17 bytes are the most a version 1 symbol (21 modules) holds at level L.
    const QByteArray text("ABCDEFGHIJKLMNOPQ");
    QRcode* code = LIBQRENCODE(QRcode_encodeData)(
        int(text.size()), reinterpret_cast<const unsigned char*>(text.constData()), 0, QR_ECLEVEL_L);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->version, 1);
    EXPECT_EQ(code->width, 21);
    LIBQRENCODE(QRcode_free)(code);
}

TEST(LazyLibrary, CallsSqlitesFunctionsAndReadsItsVariables)
{
    EXPECT_STREQ(LIBSQLITE(sqlite3_libversion)(), SQLITE_VERSION);
    EXPECT_STREQ(*LIBSQLITE(sqlite3_version), SQLITE_VERSION);
    sqlite3* db = nullptr;
    ASSERT_EQ(LIBSQLITE(sqlite3_open_v2)(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(LIBSQLITE(sqlite3_prepare_v2)(db, "SELECT 6 * 7", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(LIBSQLITE(sqlite3_step)(statement), SQLITE_ROW);
    EXPECT_EQ(LIBSQLITE(sqlite3_column_int64)(statement, 0), 42);
    LIBSQLITE(sqlite3_finalize)(statement);
    LIBSQLITE(sqlite3_close_v2)(db);
}

TEST(LazyLibrary, EndsTheProgramAtAMissingFunctionOrLibrary)
{
    const struct {
        void* (*function)(const char*);
        const char* name;
    } missing[] = {
        { libcrypto::function, "RAND_no_such_function" },
        { libsodium::function, "sodium_no_such_function" },
        { libqrencode::function, "QRcode_no_such_function" },
        { libsqlite::function, "sqlite3_no_such_function" },
    };
    for (const auto& m : missing)
        EXPECT_DEATH(m.function(m.name), std::string("has no function ") + m.name) << m.name;

    LazyLibrary absent("libtolvana_no_such_library.so.1");
    EXPECT_DEATH(absent.function("f"), "cannot open libtolvana_no_such_library.so.1");
}
