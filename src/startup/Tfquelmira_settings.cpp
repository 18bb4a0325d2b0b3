/*
 * Reads the installation settings. The registry gives the installation directory; at creation the
 * server list file in that directory fills the server box, and the database location file is read
 * whenever it is asked for.
 */
#include "startup/Tfquelmira.h"

#include "platform/system/TRegistry.h"
#include "platform/ui/TComboBox.h"
#include "platform/ui/TMessageDisplay.h"
#include "startup/InstallationFiles.h"

void Tfquelmira::FormCreate(TObject* /*Sender*/)
{
    ConfigurarProviders(this);
    servidores_.clear();
    // An empty directory from diraplicacion gives "/SERVIDORES.cfg", and a file that cannot be
    // read leaves both the list and the box empty.
    const QString path = InstallationFiles::Path(diraplicacion(), QStringLiteral("SERVIDORES.cfg"));
    servidores_ = InstallationFiles::ReadServerList(path);
    Servidor->clear();
    Servidor->addItems(servidores_);
    Servidor->setCurrentIndex(0);
}

QString Tfquelmira::diraplicacion()
{
    TRegistry registry(KEY_READ);
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    if (registry.OpenKey(QStringLiteral("\\Software\\Talvik\\OrbelonERP2023"), false))
        return registry.ReadString(QStringLiteral("Directorio"));
    TMessageDisplay::ShowMessage(
        QStringLiteral("No se encontró la Clave HKEY_LOCAL_MACHINE\\Software\\Talvik\\OrbelonERP2023\\Directorio"));
    return QString();
}

QString Tfquelmira::ubicaciondb()
{
    const std::optional<QString> location =
        InstallationFiles::ReadDatabaseLocation(InstallationFiles::Path(diraplicacion(), QStringLiteral("conexion.cfg")));
    // A file that cannot be opened shows the message and gives empty text, the same result an
    // empty file gives without the message.
    if (!location) {
        TMessageDisplay::ShowMessage(QStringLiteral("No se encontró el archivo de conexión con la base de datos."));
        return QString();
    }
    return *location;
}
