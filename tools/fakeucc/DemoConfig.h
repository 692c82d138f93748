#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// File lookups and configuration reading of the demo compiler, which, like the Windows
// compiler it stands in for, ignores letter case in file names.

// The path of the entry called name in folder, matched without regard to letter case (an exact
// match wins); folder + "/" + name when there is none.
QString entryIn(const QString& folder, const QString& name);

// Resolves a path text given to the compiler ("..\Config\make.ini", "UT2004.ini") from folder,
// component by component, "\" and "/" both separating; an empty text when nothing is there.
QString findFile(const QString& folder, const QString& pathText);

// The package names of the uncommented EditPackages entries of a configuration, in their order.
// Lines beginning with ";" or "//" are comments; an entry without a name is passed over.
QStringList editPackagesOf(const QByteArray& configText);
