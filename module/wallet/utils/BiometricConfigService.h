#pragma once
// The switch that lets the user confirm payments with biometrics, kept in the
// wallet's preferences under "biometric_enabled". Never throws: failures are
// logged and answer false.
#include <QCoroTask>

class BiometricConfigService {
public:
    static QCoro::Task<bool> isBiometricEnabled();
    static QCoro::Task<bool> enableBiometric();
    static QCoro::Task<bool> disableBiometric();
};
