#include "compile/CompileCommands.h"

#include "compile/CompileHost.h"
#include "compile/CompilerRunner.h"
#include "gamefiles/CompileConfig.h"
#include "gamefiles/GameDetection.h"
#include "gamefiles/LastError.h"
#include "gamefiles/Paths.h"
#include "platform/FileSystem.h"
#include "platform/MessageBoxes.h"

namespace {

const QString ErrorCaption = QStringLiteral("Error");

// A failure of a compile command: shown, and kept for Display Last Error.
void reportFailure(const QString& text, platform::MessageIcon icon, const QString& caption) {
    modUCC::LastError = text;
    platform::showMessage(text, icon, caption);
}

bool directoryFound(const QString& directory) {
    if (modUCC::PathExists(directory, true))
        return true;
    platform::showMessage(QStringLiteral("Unable to find directory: \r\n") + directory);
    return false;
}

// Holds Compiling for the rest of the command, whichever way it ends.
class CompilingFlag {
public:
    explicit CompilingFlag(CompileHost& host) : m_host(host) { m_host.setCompiling(true); }
    ~CompilingFlag() { m_host.setCompiling(false); }
    CompilingFlag(const CompilingFlag&) = delete;
    CompilingFlag& operator=(const CompilingFlag&) = delete;

private:
    CompileHost& m_host;
};

// The configuration to name on the command line, or nothing; false when the compile must stop.
bool chooseConfiguration(CompileHost& host, const QString& systemFolder, const QString& baseName,
                         QString& configName) {
    const QString directory = host.directoryText();
    modUCC::DetectGame(directory, configName);
    const QString custom = host.iniText();
    if (custom.size() > 4 && modUCC::PathExists(systemFolder + custom, false))
        configName = custom;
    if (!host.editPackagesChecked() || configName.isEmpty())
        return true;
    const modUCC::CompileConfigResult config = modUCC::PrepareCompileConfig(
        systemFolder, configName, baseName);
    if (!config.ok()) {
        const QString verb = config.failure == modUCC::CompileConfigResult::Failure::ReadSource
                                 ? QStringLiteral("Unable to read ")
                                 : QStringLiteral("Unable to write ");
        reportFailure(verb + config.path + QStringLiteral(": ") + config.reason, platform::MessageIcon::None,
                      ErrorCaption);
        return false;
    }
    configName = config.configName;
    return true;
}

} // namespace

void CompilePackage(CompileHost& host) {
    const QString package = host.packageText();
    if (package.size() > 2 && !package.endsWith(QLatin1String(".u"))) {
        platform::showMessage(QStringLiteral("no *.u file given in first input box"));
        return;
    }
    const QString directory = host.directoryText();
    if (!directoryFound(directory))
        return;
    if (!platform::askYesNo(QStringLiteral("Are you sure you want to compile?"), QStringLiteral("Compiling")))
        return;
    const CompilingFlag compiling(host);

    const QString systemFolder = modUCC::SystemFolder(directory);
    const QString baseName = package.size() > 2 ? package.left(package.size() - 2) : QString();

    const QString ini = host.iniText();
    if (ini.size() > 1 && !ini.endsWith(QLatin1String(".ini")))
        host.setIniText(ini + QStringLiteral(".ini"));

    if (host.deleteChecked()) {
        // Always directly in the System folder, whatever folder part the name carries.
        const QString stalePackage = systemFolder + modUCC::LastPathComponent(package);
        QString why;
        if (modUCC::PathExists(stalePackage, false) && !platform::deleteFile(stalePackage, &why)) {
            // A stale package left in place would be skipped by the compiler, which reports success.
            reportFailure(QStringLiteral("Unable to delete ") + platform::nativePath(stalePackage),
                          platform::MessageIcon::None, ErrorCaption);
            return;
        }
    }

    QString configName;
    if (!chooseConfiguration(host, systemFolder, baseName, configName))
        return;
    const QString commandLine = modUCC::PathExists(systemFolder + configName, false)
                                    ? QStringLiteral(" make ini=") + configName
                                    : QStringLiteral(" make");

    if (!RunAndCapture(host, systemFolder + QStringLiteral("ucc.exe"), commandLine))
        reportFailure(QStringLiteral("Failed to execute ucc make!"), platform::MessageIcon::None,
                      ErrorCaption);
}

void RunDefaultMake(CompileHost& host) {
    const QString directory = host.directoryText();
    if (!directoryFound(directory))
        return;
    const QString program = modUCC::SystemFolder(directory) + QStringLiteral("ucc.exe");
    if (!RunAndCapture(host, program, QStringLiteral(" make")))
        reportFailure(QStringLiteral("Could not find ucc.exe in the given directory!"),
                      platform::MessageIcon::Critical, QStringLiteral("No UCC.exe"));
}
