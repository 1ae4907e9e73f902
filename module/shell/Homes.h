#pragma once
// The home page of each entry table row: the shell's own pages, the features'
// home pages, or an empty page named after the entry while that subsystem's
// page does not exist yet. The only part of the module that names every
// feature; App's entry points hand it to the start-up.
#include "shell/EntryTable.h"

class QWidget;

namespace shell {

QWidget* makeHome(const EntrySpec& spec);

} // namespace shell
