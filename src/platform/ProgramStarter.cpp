#include "platform/ProgramStarter.h"

#include <QProcess>
#include <QStandardPaths>

namespace platform {

namespace {
DetachedProgramStarter g_defaultStarter;
ProgramStarter* g_starter = &g_defaultStarter;
} // namespace

ProgramStarter& programStarter() {
    return *g_starter;
}

void installProgramStarter(ProgramStarter* starter) {
    g_starter = starter ? starter : &g_defaultStarter;
}

bool DetachedProgramStarter::startDetached(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

QStringList splitCommandLine(const QString& commandLine) {
    return QProcess::splitCommand(commandLine);
}

QString findOnPath(const QString& programName) {
    return QStandardPaths::findExecutable(programName);
}

} // namespace platform
