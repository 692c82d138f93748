/*
 * Looks at each place once, keeps those where a game is recognised, and moves installations with a
 * compiler to the front.
 */
#include "gamefiles/FoundInstallations.h"

#include "gamefiles/PlacesToLook.h"

#include <QSet>
#include <algorithm>

namespace modUCC {

QList<FoundInstallation> findInstallations(const platform::InstallationPlaces& places,
                                           platform::Machine machine) {
    QList<FoundInstallation> found;
    QSet<QString> seen;
    for (const PlaceToLook& place : placesToLook(places)) {
        const QString real = platform::realFolder(place.folder);
        if (real.isEmpty() || seen.contains(real))
            continue;
        // Recorded before the game check, so a folder without a game is not looked at again
        // through another path.
        seen.insert(real);
        Installation installation = Installation::find(place.folder, QString(), machine);
        if (installation.game() != Game::Unknown)
            found.append({std::move(installation), place.place});
    }
    // Order within both groups is kept: A without a compiler, then B and C with one, become B, C,
    // A.
    std::stable_partition(found.begin(), found.end(),
                          [](const FoundInstallation& one) { return one.installation.compiler().found(); });
    return found;
}

} // namespace modUCC
