#pragma once

#include <QString>
#include <QStringList>

// A small compiler for the demo installation: builds the packages of its configuration.
int runDemo(const QString& ownFolder, const QStringList& arguments);
