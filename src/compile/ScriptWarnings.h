#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// The script code that a run-time warning names: "(Function Engine.Pickup.SpawnCopy:0048)", a
// function in a state "(Function ZBase.DefaultPlayerController.Spectating.BeginState:0023)", or the
// code of a state itself "(State Botpack.Bot.Hunting:0012)".
struct ScriptCode {
    QString package;
    QString className;
    QString state;    // empty for a function of the class itself
    QString function; // empty for the code of a state itself

    // "Pkg.Class.State.Function", as the game names it.
    QString path() const;
};

// A warning that a script raised while the game ran, as the games print it and write it to their
// logs: "Warning: MiniHealthPack DM-1on1-Idoma.MiniHealthPack (Function Engine.Pickup.SpawnCopy:0048)
// Accessed None 'Copy'" (UT 469 writes "ScriptWarning:", a log file may put "Log: " first, and a
// console may show the line without either). A script that stopped the game ("Infinite script
// recursion") prints it as a "Critical:" line.
struct ScriptWarning {
    QString object; // the object running the code: "MiniHealthPack DM-1on1-Idoma.MiniHealthPack"
    ScriptCode code;
    QString offset; // where in the code's bytecode, in hexadecimal: "0048"
    QString text;   // "Accessed None 'Copy'"
    bool critical = false;

    // The same warning: the same code, offset and text, whichever object ran it.
    QString key() const;
    // "Accessed None 'Copy' in Engine.Pickup.SpawnCopy", the text of its problem line.
    QString problemText() const;
};

// The warning a line of the game's output or log holds, without its line end; nothing for any
// other line.
std::optional<ScriptWarning> parseScriptWarning(QStringView line);

// The warnings of one run, each counted: a warning that repeats thousands of times a minute is
// reported once, and its count at the end.
class WarningRepeats {
public:
    // Counts the warning; true the first time its key is seen.
    bool add(const ScriptWarning& warning);
    bool isEmpty() const { return m_order.isEmpty(); }

    // The plain lines that end a run with warnings, each warning with its count, the most frequent
    // first (those seen as often in the order first seen); empty without warnings. No line has the
    // "file:line:" form of a problem line.
    QStringList countLines() const;

private:
    struct Seen {
        ScriptWarning warning;
        qint64 times = 0;
    };
    QList<Seen> m_order;
    QHash<QString, qsizetype> m_index; // key to its place in m_order
};
