#pragma once
// Where the pinned test tools (the EVM node, the Solana runtime) are found.
// scripts/install-deps installs them into the tools folder of a build folder
// ($BUILD_DIR, by default build/ in the source tree); a build configured
// anywhere else finds them there too. TOLVANA_TOOLS names the folder outright.
#include <QString>
#include <QStringList>

namespace testtools {

// The tools folders looked in, in order: TOLVANA_TOOLS alone when it is set
// (none when it is a relative path, which install-deps refuses too);
// otherwise the configured build tree's tools/ and the source tree's
// $BUILD_DIR/tools (build/tools when BUILD_DIR is unset).
QStringList toolsDirs();

// The first tools folder holding `relativePath` (e.g. "node_modules/litesvm");
// empty when none does.
QString toolsDirHolding(const QString& relativePath);

// The error for a tool missing from every folder: names each place looked and
// how to install it.
QString missingTool(const QString& name, const QString& relativePath);

// The node that runs the tools: the tools folder's own (install-deps puts one
// there when the machine's node is older than the tools need), else the first
// "node" on PATH; empty when there is neither.
QString nodeProgram();

} // namespace testtools
