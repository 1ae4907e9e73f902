#pragma once
// The fakes' --config-out: merges values into a JSON file for TOLVANA_CONFIG,
// keeping what the file already holds.
#include <QJsonObject>
#include <QString>
#include <functional>

namespace fakehttp {

// Reads the file (an empty object when missing), lets edit change it and
// writes it back. False when the file cannot be written.
bool mergeConfigFile(const QString& path, const std::function<void(QJsonObject&)>& edit);

} // namespace fakehttp
