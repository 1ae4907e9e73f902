#pragma once
// Reaching the wallet core's C functions through the process's own symbols
// (the host links the library; the module never does for its functions), and
// owning what they hand back. Include beside "walletcore/WalletCore.h".
#include "wallet/core/WalletCoreError.h"
#include "walletcore/WalletCore.h"

#include <QByteArray>
#include <QString>
#include <dlfcn.h>

namespace walletcore_symbols {

template <typename Fn> Fn resolve(const char* name)
{
    void* symbol = dlsym(RTLD_DEFAULT, name);
    if (!symbol)
        throw WalletCoreError(QStringLiteral("Wallet core function %1 is not available").arg(QLatin1String(name)));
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
