#pragma once

#include <QString>
#include <QStringList>

// Behaviour chosen by a test: the script file next to the program says what to write and where.
int runScript(const QString& scriptPath, const QString& ownFolder, const QStringList& arguments);
