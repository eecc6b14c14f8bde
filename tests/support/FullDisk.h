// A disk that fills on demand: an SQLite VFS over the default one whose writes that would
// grow a file fail with SQLITE_FULL while Full() is set, made the default for the test process. Everything that
// opens a container afterwards (the run's own FFT file too) writes through it.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace fulldisk {

inline std::atomic<bool>& Full()
{
    static std::atomic<bool> full{false};
    return full;
}

struct File {
    sqlite3_file base;
    sqlite3_file* real; // the default VFS's file, allocated just after this struct
};

inline sqlite3_vfs* RealVfs()
{
    static sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
    return real;
}

inline sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

inline int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset)
{
    // Only a write that needs new space fails, as on a real full disk: pages rewritten in place
    // still land, so a commit cut short is rolled back from its journal whatever step it was at.
    if (Full().load()) {
        sqlite3_int64 size = 0;
        if (Real(f)->pMethods->xFileSize(Real(f), &size) != SQLITE_OK || offset + amount > size)
            return SQLITE_FULL;
    }
    return Real(f)->pMethods->xWrite(Real(f), data, amount, offset);
}

inline const sqlite3_io_methods* Methods(const sqlite3_io_methods* real)
{
    static sqlite3_io_methods methods;
    static bool made = false;
    if (!made) {
        methods = *real;
        methods.iVersion = 1; // no shared memory or mapping: rollback journals only
        methods.xClose = [](sqlite3_file* f) {
            const int rc = Real(f)->pMethods ? Real(f)->pMethods->xClose(Real(f)) : SQLITE_OK;
            return rc;
        };
        methods.xRead = [](sqlite3_file* f, void* d, int n, sqlite3_int64 o) {
            return Real(f)->pMethods->xRead(Real(f), d, n, o);
        };
        methods.xWrite = Write;
        methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) { return Real(f)->pMethods->xTruncate(Real(f), s); };
        methods.xSync = [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); };
        methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) { return Real(f)->pMethods->xFileSize(Real(f), s); };
        methods.xLock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); };
        methods.xUnlock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); };
        methods.xCheckReservedLock = [](sqlite3_file* f, int* r) {
            return Real(f)->pMethods->xCheckReservedLock(Real(f), r);
        };
        methods.xFileControl = [](sqlite3_file* f, int op, void* a) {
            return Real(f)->pMethods->xFileControl(Real(f), op, a);
        };
        methods.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
        methods.xDeviceCharacteristics = [](sqlite3_file* f) {
            return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
        };
        made = true;
    }
    return &methods;
}

inline int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    std::memset(file->real, 0, size_t(RealVfs()->szOsFile));
    const int rc = RealVfs()->xOpen(RealVfs(), name, file->real, flags, outFlags);
    file->base.pMethods = rc == SQLITE_OK && file->real->pMethods ? Methods(file->real->pMethods) : nullptr;
    return rc;
}

// Makes the filling VFS the default; call once, before any container is opened.
inline void Install()
{
    static sqlite3_vfs vfs;
    static bool installed = false;
    if (installed)
        return;
    sqlite3_vfs* real = RealVfs();
    vfs = *real;
    vfs.iVersion = 1;
    vfs.szOsFile = int(sizeof(File)) + real->szOsFile;
    vfs.zName = "vantorel-full-disk";
    vfs.xOpen = Open;
    vfs.xDelete = [](sqlite3_vfs*, const char* n, int s) { return RealVfs()->xDelete(RealVfs(), n, s); };
    vfs.xAccess = [](sqlite3_vfs*, const char* n, int f, int* r) { return RealVfs()->xAccess(RealVfs(), n, f, r); };
    vfs.xFullPathname = [](sqlite3_vfs*, const char* n, int size, char* out) {
        return RealVfs()->xFullPathname(RealVfs(), n, size, out);
    };
    sqlite3_vfs_register(&vfs, 1);
    installed = true;
}

} // namespace fulldisk
