// libcrypto's functions called through the library opened at the first call:
// they work as linked ones would, and a function the library lacks ends the
// program with its name.
#include "os/LibCrypto.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>

TEST(LibCrypto, CallsTheLibrarysFunctionsAndStopsAtAMissingOne)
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
    EXPECT_DEATH(libcrypto::function("RAND_no_such_function"), "has no function RAND_no_such_function");
}
