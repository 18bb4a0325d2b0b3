#include "platform/system/TRegistry.h"

#include "platform/system/ERegistryException.h"
#include "platform/system/SystemConfigDir.h"

namespace {
// The file that stands in for HKEY_LOCAL_MACHINE: system-wide configuration, in the first
// directory of XDG_CONFIG_DIRS.
QString machineFile()
{
    return SystemConfigDir() + QStringLiteral("/HKEY_LOCAL_MACHINE.reg");
}

// Where a 32-bit program finds a key of the machine: an export from 64-bit Windows holds
// the 32-bit view of "Software\X" as "Software\WOW6432Node\X"; one from 32-bit Windows holds
// it as it is.
QStringList viewPaths(const QString& path)
{
    const QStringList parts = path.split(u'\\', Qt::SkipEmptyParts);
    if (parts.size() >= 2 && parts.at(0).compare(u"Software", Qt::CaseInsensitive) == 0
        && parts.at(1).compare(u"WOW6432Node", Qt::CaseInsensitive) != 0) {
        QStringList redirected = parts;
        redirected.insert(1, QStringLiteral("WOW6432Node"));
        return {redirected.join(u'\\'), path};
    }
    return {path};
}
}

TRegistry::TRegistry(quint32 access) : access_(access), rootKey_(HKEY_CURRENT_USER) {}

TRegistry::~TRegistry()
{
    CloseKey();
}

void TRegistry::SetRootKey(HKEY root)
{
    CloseKey();
    rootKey_ = root;
}

bool TRegistry::OpenKey(const QString& key, bool /*canCreate*/)
{
    QString path = key;
    if (path.startsWith(u'\\'))
        path.remove(0, 1);
    else if (open_)
        path = currentPath_ + u'\\' + path;
    CloseKey();
    if (rootKey_ != HKEY_LOCAL_MACHINE)
        return false;
    QStringList candidates;
    for (const QString& view : viewPaths(path))
        candidates.append(QStringLiteral("HKEY_LOCAL_MACHINE\\") + view);
    // One pass over the file looks for every view at once; the first view that exists wins.
    const QVector<RegistryFile::Key> found = RegistryFile::ReadKeys(machineFile(), candidates);
    for (const RegistryFile::Key& key : found) {
        if (key.exists) {
            open_ = true;
            currentPath_ = path;
            values_ = key.values;
            return true;
        }
    }
    return false;
}

void TRegistry::CloseKey()
{
    open_ = false;
    currentPath_.clear();
    values_.clear();
}

QString TRegistry::ReadString(const QString& name) const
{
    const auto it = values_.constFind(name.toCaseFolded());
    if (it == values_.constEnd() || it->dataSize == 0)
        return QString();
    if (!it->isText)
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
    const qsizetype nul = it->text.indexOf(QChar(u'\0'));
    return nul < 0 ? it->text : it->text.left(nul);
}
