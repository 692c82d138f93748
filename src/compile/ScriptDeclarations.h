#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>

// Where a class's source file (MyMutator.uc) declares its functions and states, by line (counted
// from 1; LF or CR LF). Functions are those declared with "function", "event" or "delegate"
// (after any modifiers: "simulated", "final", "static", "native(256)"...), of the class itself or
// inside a "state Name { ... }"; comments (// and /* */, which nest), strings and names are no
// code, and the defaultproperties block ends the script. UnrealScript names ignore letter case.
class ScriptDeclarations {
public:
    explicit ScriptDeclarations(QByteArrayView source);

    // The line of the function declared in the state (empty: in the class itself, outside every
    // state), or, for a function that the state does not declare, or none, the state's own line;
    // 0 when neither is there.
    int lineOf(const QString& state, const QString& function) const;

private:
    void scan(QByteArrayView source);

    QHash<QString, int> m_functions; // "state\nfunction" in lower case (state empty at class level)
    QHash<QString, int> m_states;    // lower case
};
