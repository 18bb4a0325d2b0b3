#pragma once

#include "platform/system/RegistryFile.h"
#include "platform/system/TObject.h"

#include <QString>
#include <QtGlobal>

#ifdef _WIN32
#include <windows.h>
#else
// Root keys and access rights, with the numbers the Windows registry gives them.
using HKEY = quintptr;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;
constexpr quint32 KEY_READ = 0x20019;
constexpr quint32 KEY_ALL_ACCESS = 0xF003F;
#endif

// Access to registry keys and their text values. This platform has no registry of its
// own: HKEY_LOCAL_MACHINE is read from the file HKEY_LOCAL_MACHINE.reg, in the format that
// the registry editor exports, found in the first directory of XDG_CONFIG_DIRS (/etc/xdg
// when that is unset or empty), so that an administrator can export a key from a Windows
// machine and drop it there. The file is read afresh at each OpenKey, in one pass that
// keeps only the key looked for (an export of a whole hive is fine). It only reads: no
// key or value is ever created or written. Keys are seen as a 32-bit program sees them: a
// key under "Software" is looked for below "Software\WOW6432Node" first, where an export
// from 64-bit Windows holds it. Other root keys have no keys.
class TRegistry : public TObject {
public:
    explicit TRegistry(quint32 access = KEY_ALL_ACCESS);
    // Closes the open key.
    ~TRegistry() override;
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    quint32 Access() const { return access_; }
    // HKEY_CURRENT_USER until set.
    HKEY RootKey() const { return rootKey_; }
    // Closes the open key and sets the root that key paths start from.
    void SetRootKey(HKEY root);

    // Opens a key for reading values. A path that starts with "\" names the key from the
    // root key down; any other path is taken below the open key (below the root when none is
    // open). Names match without regard to case. Returns true when the key was opened; false
    // when it is missing or may not be read (the open key is then closed). A missing key is
    // never created, whatever canCreate says.
    bool OpenKey(const QString& key, bool canCreate);
    void CloseKey();
    // Path of the open key below the root, without leading "\"; empty when none is open.
    QString CurrentPath() const { return currentPath_; }

    // The text of a value of the open key, up to its first NUL; text values of the
    // expandable type are returned unexpanded. A missing value, or one that holds no data,
    // gives empty text. Throws ERegistryException ("Invalid data type for '<name>'") when
    // the value is of another type and holds data.
    QString ReadString(const QString& name) const;

private:
    quint32 access_;
    HKEY rootKey_;
    bool open_ = false;
    QString currentPath_;
    RegistryFile::Values values_;  // of the open key
};
