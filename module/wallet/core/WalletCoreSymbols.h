#pragma once
// Reaching the wallet core's C functions through the process's own symbols,
// and owning what they hand back. Neither the host nor the module links the
// library: the first function asked for opens it from the bundle folder, with
// its symbols global. Include beside "walletcore/WalletCore.h".
#include "os/GlobalLibrary.h"
#include "wallet/core/WalletCoreError.h"
#include "walletcore/WalletCore.h"

#include <QByteArray>
#include <QString>

namespace walletcore_symbols {

inline constexpr char kLibraryFile[] = "libwalletcore.so";

template <typename Fn> Fn resolve(const char* name)
{
    QString error;
    void* symbol = GlobalLibrary::symbol(kLibraryFile, name, &error);
    if (!symbol)
        throw WalletCoreError(
            QStringLiteral("Wallet core function %1 is not available: %2").arg(QLatin1String(name), error));
    return reinterpret_cast<Fn>(symbol);
}

inline void check(int32_t code, const TvwcStatus& status, const char* what)
{
    if (code != TVWC_OK)
        throw WalletCoreError(
            QStringLiteral("%1 failed: %2").arg(QLatin1String(what), QString::fromUtf8(status.message)));
}

// Bytes the library allocated, freed by it.
struct DataHolder {
    TvwcData data { nullptr, 0 };
    DataHolder() = default;
    DataHolder(const DataHolder&) = delete;
    DataHolder& operator=(const DataHolder&) = delete;
    ~DataHolder()
    {
        if (data.bytes)
            resolve<decltype(&tvwc_data_free)>("tvwc_data_free")(&data);
    }
    QByteArray bytes() const { return QByteArray(reinterpret_cast<const char*>(data.bytes), qsizetype(data.size)); }
};

// A text the library allocated, freed by it.
struct TextHolder {
    char* text = nullptr;
    TextHolder() = default;
    TextHolder(const TextHolder&) = delete;
    TextHolder& operator=(const TextHolder&) = delete;
    ~TextHolder()
    {
        if (text)
            resolve<decltype(&tvwc_string_free)>("tvwc_string_free")(text);
    }
};

} // namespace walletcore_symbols
