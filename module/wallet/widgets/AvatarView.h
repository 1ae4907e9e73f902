#pragma once
// A round avatar drawn by the identicon service for an account address:
// "<base>/avatar/<address without its first 0x>?d=retro", the base being the
// configured "wallet.identiconBaseUrl".
#include "WrapperImage.h"

class AvatarView : public WrapperImage {
public:
    AvatarView(const QString& accountAddress, int size, QWidget* parent = nullptr);
    static QString identiconUrl(const QString& accountAddress);
};
