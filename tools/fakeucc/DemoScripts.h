#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The script classes of one package, and what the demo compiler finds in them.

struct ScriptClass {
    QString name;   // the file name without ".uc"
    QString parent; // what the class declaration extends; empty when the file declares none
    QString path;   // native path, as the compiler's messages show it
    QStringList lines;
};

// A message about one line of a script: "<path>(<line>) : Warning, <text>".
struct ScriptFinding {
    QString path;
    int line = 0;
    QString text;

    QString format(const QString& severity) const;
};

// The *.uc files of a Classes folder, sorted by name without regard to letter case.
QList<ScriptClass> readScriptClasses(const QString& classesFolder);

// The first line holding the word "error" (any letter case) makes the class fail to parse.
std::optional<ScriptFinding> parseError(const ScriptClass& script);

// A local variable that is declared and never used again in the class gives a warning.
QList<ScriptFinding> compileWarnings(const ScriptClass& script);

// Lines ending in ";" that are no declarations.
int statementCount(const ScriptClass& script);
