#pragma once

#include <QList>
#include <QString>

namespace modUCC {

// A package to build: its file ("C:\UT2004\System\MyPkg.u") and the folder of its sources, the
// one that holds Classes ("C:\UT2004\MyPkg", "~/src/MyPkg"); path texts.
struct PackageSources {
    QString packageFile;
    QString sourcesFolder;
};

// The index of the first package of the list that must be built again, or -1 when all are up to
// date. A package is up to date when its file exists, is not empty, is newer than every file and folder under
// its sources and than the configuration (empty: none), and is no older than the file of any
// package before it, which it may use; once one must be built, so must every one after it.
// A configuration or a sources folder that cannot be found leaves nothing up to date.
qsizetype firstOutdatedPackage(const QList<PackageSources>& packages, const QString& configurationPath);

} // namespace modUCC
