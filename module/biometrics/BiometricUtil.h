#pragma once
// The biometric check and prompt the wallet uses, over the platform's local
// authentication service (LocalAuthentication, one per engine; this desktop
// platform has none, so the default reports no biometrics). Tests install a fake.
#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <memory>

namespace kit {

enum class BiometricsType { FaceID, TouchID, NONE };
QString toString(BiometricsType type); // "BiometricsType.FaceID", ...

// The platform service. Calls may fail by throwing std::exception.
class LocalAuthentication {
public:
    virtual ~LocalAuthentication() = default;
    virtual bool isDeviceSupported() = 0;
    virtual bool canCheckBiometrics() = 0;
    // Enrolled kinds: "face", "fingerprint", "iris", "strong", "weak".
    virtual QStringList availableBiometrics() = 0;
    virtual bool authenticate(const QString& reason, const QString& title, const QString& cancel) = 0;
};

struct BiometricUtil {
    static QCoro::Task<BiometricsType> getBiometric();
    static QCoro::Task<bool> authBiometricNew();
    // The current engine's service (a desktop one without biometrics unless set).
    static LocalAuthentication& service();
    static void setService(std::shared_ptr<LocalAuthentication> service);
};

} // namespace kit
