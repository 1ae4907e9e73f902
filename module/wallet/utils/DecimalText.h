#pragma once
// Exact arithmetic on decimal texts ("2.5", "-0.001", "1.5e-7"), for values
// the wallet shows (valuations), so that no amount passes through a double.
#include <QString>
#include <optional>

namespace DecimalText {
// a × b rounded half away from zero to `places` decimals; none when either
// text is not a decimal number.
std::optional<QString> multiply(const QString& a, const QString& b, int places);
} // namespace DecimalText
