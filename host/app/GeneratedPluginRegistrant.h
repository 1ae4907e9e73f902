#pragma once
// Registers the toolkit plug-ins the hosted screens use on one engine. Called
// for engines of the engine group and for standalone screen engines, never for
// the launch and login engines.
namespace veneer {
class Engine;
}

class GeneratedPluginRegistrant {
public:
    static void registerWithRegistry(veneer::Engine* engine);
};
