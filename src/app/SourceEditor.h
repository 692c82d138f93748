#pragma once

#include <QString>
#include <QStringList>

// The user's source editor: a command line with %f for the file and %l for the line, kept in
// brevlon.conf under editor/command.
namespace sourceeditor {

QString command();
// An empty command removes the editor: files then open in the log viewer's program.
void setCommand(const QString& command);

// The command lines of the common editors found on PATH.
QStringList commonCommands();

// "Source Editor...": asks for the command line, offering the common ones.
void choose();

// Opens the file (native path of an existing file) at the line in the editor; without an editor,
// in the log viewer's program, without the line.
void open(const QString& file, int line);

} // namespace sourceeditor
