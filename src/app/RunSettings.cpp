/*
 * Asks the user for the URL that Run uses and hands the answer to the platform layer, which keeps
 * it. Nothing is cached here: reading and editing both go to that store. The directory serves only
 * to find which game is installed, and so which usual URL to offer.
 */
#include "app/RunSettings.h"

#include "gamefiles/Installation.h"
#include "platform/ChoiceQuestions.h"
#include "platform/MessageBoxes.h"
#include "platform/Preferences.h"

namespace runsettings {

namespace {

// A map and game type that each game ships, as a start to add the mutator to.
QString usualUrl(modUCC::Game game) {
    switch (game) {
    case modUCC::Game::UT2004:
        return QStringLiteral("DM-Rankin?game=XGame.xDeathMatch");
    case modUCC::Game::UT2003:
        return QStringLiteral("DM-Antalus?game=XGame.xDeathMatch");
    case modUCC::Game::UnrealTournament:
        return QStringLiteral("DM-Deck16][?game=Botpack.DeathMatchPlus");
    case modUCC::Game::Unreal:
        return QStringLiteral("DmDeck16?game=UnrealShare.DeathMatchGame");
    // An unrecognised game gets an empty text, which edit() takes as nothing to offer.
    case modUCC::Game::Unknown:
        break;
    }
    return {};
}

} // namespace

QString url() {
    return platform::runUrl();
}

void edit(const QString& directory) {
    const QString usual = usualUrl(modUCC::Installation::find(directory).game());
    const QString current = url();
    QStringList choices;
    if (!current.isEmpty())
        choices.append(current);
    // A kept URL equal to the usual one is listed once.
    if (!usual.isEmpty() && usual != current)
        choices.append(usual);
    const std::optional<QString> answer = platform::choiceQuestions().ask(
        {QStringLiteral("Run Settings"),
         QStringLiteral("URL that Run starts the game or its dedicated server with (add your mutator:\n"
                        "?mutator=MyPkg.MyMutator); empty to start the game as it starts by itself:"),
         choices, current.isEmpty() ? usual : current});
    // No answer leaves the kept URL alone, whereas an empty answer is stored and clears it.
    if (!answer)
        return;
    QString message;
    if (!platform::setRunUrl(answer->trimmed(), &message))
        platform::showMessage(message, platform::MessageIcon::Critical);
}

} // namespace runsettings
