#pragma once

#include <QDir>
#include <QTemporaryDir>

#include "core/host.h"

// A fresh program folder (and so a core data folder) for one test.
struct TempHome {
    QTemporaryDir dir;
    Host host;

    TempHome() { host = Host::load(dir.path()); }
    QString path(const QString& name = {}) const {
        return name.isEmpty() ? dir.path() : QDir(dir.path()).filePath(name);
    }
};
