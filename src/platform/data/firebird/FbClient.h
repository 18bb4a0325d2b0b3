#pragma once

#include <QString>

namespace Firebird {
class IMaster;
class IUtil;
class IProvider;
}

// The Firebird client library, loaded at run time by name, and the interfaces a
// connection needs from it. A library once loaded stays loaded for the life of the
// process (unloading the client while its own threads may run is unsafe); the engine is
// shut down once when the process ends.
class FbClient {
public:
    // The client in the library named libraryName, through its entry point entryName.
    // Throws EDatabaseError "Unable to Load <libraryName>" when the library cannot be
    // loaded, "Unable to Find Procedure <entryName>" when it has no such entry.
    static FbClient& Load(const QString& libraryName, const QString& entryName);

    Firebird::IMaster* Master() const { return master_; }
    Firebird::IUtil* Util() const { return util_; }
    // The dispatcher that opens databases (servers and the embedded engine).
    Firebird::IProvider* Provider() const { return provider_; }

private:
    FbClient() = default;

    Firebird::IMaster* master_ = nullptr;
    Firebird::IUtil* util_ = nullptr;
    Firebird::IProvider* provider_ = nullptr;

    friend struct FbClientRegistry;
};
