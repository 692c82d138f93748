#include "ScriptMode.h"

int runScript(const QString&, const QString&, const QStringList&) {
    return 0;
}
