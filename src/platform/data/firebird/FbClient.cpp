#include "platform/data/firebird/FbClient.h"

#include "platform/data/EDatabaseError.h"

#include <firebird/Interface.h>

#include <QFile>
#include <QHash>
#include <cstdlib>
#include <dlfcn.h>
#include <memory>

// Every client loaded so far, by library and entry name.
struct FbClientRegistry {
    QHash<QString, FbClient*> clients;

    static FbClientRegistry& Instance()
    {
        static FbClientRegistry* registry = new FbClientRegistry; // lives until the process ends
        return *registry;
    }

    // Shuts every engine down when the process ends, so that embedded engines close their
    // databases cleanly. Registered after the first client is loaded, so that it runs
    // before the client library's own clean-up.
    static void ShutDown()
    {
        for (FbClient* client : std::as_const(Instance().clients)) {
            Firebird::CheckStatusWrapper status(client->master_->getStatus());
            client->provider_->shutdown(&status, 0, fb_shutrsn_app_stopped);
            status.dispose();
        }
    }
};

FbClient& FbClient::Load(const QString& libraryName, const QString& entryName)
{
    FbClientRegistry& registry = FbClientRegistry::Instance();
    const QString key = libraryName + QChar(0) + entryName;
    if (FbClient* known = registry.clients.value(key))
        return *known;

    void* library = dlopen(QFile::encodeName(libraryName).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        throw EDatabaseError(QStringLiteral("Unable to Load %1").arg(libraryName));
    using Entry = Firebird::IMaster* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(library, entryName.toLatin1().constData()));
    if (!entry) {
        dlclose(library);
        throw EDatabaseError(QStringLiteral("Unable to Find Procedure %1").arg(entryName));
    }
    Firebird::IMaster* master = entry();
    if (!master) {
        dlclose(library);
        throw EDatabaseError(QStringLiteral("Unable to Load %1").arg(libraryName));
    }

    std::unique_ptr<FbClient> client(new FbClient);
    client->master_ = master;
    client->util_ = master->getUtilInterface();
    client->provider_ = master->getDispatcher();
    if (registry.clients.isEmpty())
        std::atexit(&FbClientRegistry::ShutDown);
    registry.clients.insert(key, client.get());
    return *client.release();
}
