#pragma once
// The host's colours, for every native screen (host/, the plug-in and the
// platform views that draw product screens): named colours generated from
// data/palette.json. The launch group (hostpalette::launch) is the dark look
// the host paints before the App draws; the App's palette takes it from here,
// so both sides show the same launch colours. Style sheets name colours as
// "@name" and go through hostpalette::sheet() (generated with the colours).
#include "ui/HostPaletteColors.h"
#include "ui/PaletteText.h"
