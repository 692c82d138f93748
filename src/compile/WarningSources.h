#pragma once

#include "compile/Problems.h"
#include "compile/ScriptDeclarations.h"
#include "compile/ScriptWarnings.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>

// Where the code that a run-time warning names is in the sources: <sources>/Classes/<Class>.uc of its
// package, the sources being the game's <game>/<Package> folder (or what a link there leads to),
// or a folder of the package's kept outside the game.
class WarningSources {
public:
    // directory: the game folder as typed; outside: package names to their sources folders (path
    // texts) kept outside the game.
    WarningSources(const QString& directory, const QHash<QString, QString>& outside = {});

    // The warning's problem at the line of its function (of its state, or the file's first line
    // when its sources no longer declare it); nothing when the package's sources or the class's
    // file are not there, as for the game's own packages. Each class file is read once.
    std::optional<Problem> problemOf(const ScriptWarning& warning);

private:
    // The class's source file, path text, and what it declares; nothing when there is no such file.
    const ScriptDeclarations* declarationsOf(const QString& path);
    QString classFile(const ScriptCode& code) const;

    QString m_directory;
    QHash<QString, QString> m_outside;                                 // by the package's name in lower case
    QHash<QString, std::shared_ptr<const ScriptDeclarations>> m_files; // by path text; null: none
};

// The warnings of a run that were found in the sources, each by its key: what a line of the run's
// output names, for marking it and going to its source.
class FoundWarnings {
public:
    void add(const ScriptWarning& warning, const Problem& problem);
    // The problem of the warning that the line holds; nothing for any other line.
    std::optional<Problem> problemOn(QStringView line) const;
    // The problem of a warning already read from its line; nothing for one not found.
    std::optional<Problem> problemOf(const ScriptWarning& warning) const;

private:
    QHash<QString, Problem> m_byKey;
};
