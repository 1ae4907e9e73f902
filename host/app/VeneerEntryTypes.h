#pragma once
// The fixed table of the 24 entry types: which module entry point each type
// starts, on which channel its screen talks, and what kind of engine its
// screen host uses. Generated from data/entry-types.json.

enum class VeneerEngineKind {
    Standalone, // made and owned by its screen host, not from the group
    LaunchTime, // the launch and login hosts' own engines, without plug-ins
    Cached, // one per type, kept by the engine manager until logout
    PerScreen, // made from the group for one screen and released with it
};

struct VeneerEntryType {
    int type;
    const char* entryPoint;
    const char* channel;
    VeneerEngineKind kind;
    bool perScreenInSelectionMode; // cached, but per screen when opened to select
};

extern const VeneerEntryType kVeneerEntryTypes[];
extern const int kVeneerEntryTypeCount;
// The row used for a type outside the table.
extern const int kVeneerFallbackEntryType;
