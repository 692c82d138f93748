/*
 * Answers the games command in a fixed order: parse the options, serve help, refuse stray
 * arguments, then search and print. The search runs only once the arguments are accepted. The list
 * and the help go to standard output and the complaints to standard error, so a script reading the
 * list never takes a message for a game.
 */
#include "cli/GamesCommand.h"

#include "cli/CommandLineHost.h"
#include "gamefiles/FoundInstallations.h"
#include "gamefiles/Paths.h"
#include "platform/StandardStreams.h"

#include <QCommandLineParser>

namespace cli {

namespace {

enum ExitStatus { Listed = 0, NoneFound = 1, BadArguments = 2 };

// The folder, the game and the compiler, tab-separated: folders hold spaces.
QString gameLine(const modUCC::FoundInstallation& found) {
    const modUCC::Installation& installation = found.installation;
    const modUCC::CompilerSearch& compiler = installation.compiler();
    return modUCC::withoutTrailingSeparator(installation.folder()) + QLatin1Char('\t') +
           modUCC::gameName(installation.game()) + QLatin1Char('\t') +
           (compiler.found() ? compiler.compiler.program : QStringLiteral("no compiler")) + QLatin1Char('\n');
}

// Qt's help with a usage line that names the command, as the other commands' help has.
QString helpText(const QCommandLineParser& parser) {
    const QString text = parser.helpText();
    // Swaps Qt's first line for this one. The rest is taken from the first line break on, break
    // included, so none is added here.
    return QStringLiteral("Usage: brevlon games [options]") + text.mid(text.indexOf(QLatin1Char('\n')));
}

} // namespace

int gamesCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Lists the installations of the games found on this machine, one a line: the folder, "
                       "the game and the compiler found (or \"no compiler\"), separated by tabs."));
    parser.addHelpOption();
    // The command is no argument of its own
    if (!parser.parse(arguments.mid(0, 1) + arguments.mid(2))) {
        printMessage(parser.errorText());
        return BadArguments;
    }
    // Since parse doesn't act on the help option, it is handled here. Coming before the check for
    // stray arguments, "games --help extra" still prints the help and returns 0, while an unknown
    // option has already failed above.
    if (parser.isSet(QStringLiteral("help"))) {
        platform::writeStandardOutput(helpText(parser));
        return Listed;
    }
    if (!parser.positionalArguments().isEmpty()) {
        printMessage(QStringLiteral("games takes no arguments besides its options"));
        return BadArguments;
    }
    const QList<modUCC::FoundInstallation> found = modUCC::findInstallations();
    if (found.isEmpty()) {
        printMessage(QStringLiteral("no installation of Unreal, Unreal Tournament, Unreal Tournament 2003 or "
                                    "Unreal Tournament 2004 found"));
        return NoneFound;
    }
    for (const modUCC::FoundInstallation& installation : found)
        platform::writeStandardOutput(gameLine(installation));
    return Listed;
}

} // namespace cli
