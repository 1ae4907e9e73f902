#pragma once
// A failure of the threshold-key (MPC) back end or of its signer. Threshold
// signing is switched off, so the signer raises the one of a missing key id.
#include "wallet/core/WalletCoreError.h"

#include <optional>

class MpcApiException : public WalletCoreError {
public:
    MpcApiException(QString code, QString message, std::optional<int> statusCode, bool recoverable);

    QString code() const { return code_; }
    std::optional<int> statusCode() const { return statusCode_; }
    bool recoverable() const { return recoverable_; }
    // "MpcApiException(code: C, statusCode: S|null, recoverable: true|false, message: M)"
    QString toString() const;

    void raise() const override { throw *this; }
    MpcApiException* clone() const override { return new MpcApiException(*this); }

private:
    QString code_;
    std::optional<int> statusCode_;
    bool recoverable_ = false;
};
