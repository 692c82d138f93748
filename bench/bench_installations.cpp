// Cost of the search for the games' installations on a home folder of many files: 50,000 files in
// the home folder itself, 20,000 more in a deep tree that is not looked into, 200 folders of
// games in ~/Games, a Steam library of 300 games and 100 Proton prefixes, a Wine prefix with 150
// programs; four of the games' installations among them.
// Expected: the four found, the search well under a second (bar: 250 ms).
#include "MedianTime.h"
#include "gamefiles/FoundInstallations.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

bool touch(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

bool files(const QString& folder, int count, const char* stem) {
    if (!QDir().mkpath(folder))
        return false;
    for (int i = 0; i < count; ++i) {
        if (!touch(folder + QStringLiteral("/%1%2.txt").arg(QLatin1String(stem)).arg(i)))
            return false;
    }
    return true;
}

bool game(const QString& folder, const char* configuration) {
    return QDir().mkpath(folder + QStringLiteral("/System")) &&
           touch(folder + QStringLiteral("/System/") + QLatin1String(configuration)) &&
           touch(folder + QStringLiteral("/System/ucc-bin"));
}

bool layOut(const QString& home) {
    bool ok = files(home, 50000, "note") && files(home + QStringLiteral("/Documents/a/b/c"), 20000, "doc");
    for (int i = 0; i < 200 && ok; ++i)
        ok = files(home + QStringLiteral("/Games/game%1").arg(i), 20, "data");
    const QString steamapps = home + QStringLiteral("/.local/share/Steam/steamapps");
    for (int i = 0; i < 300 && ok; ++i)
        ok = files(steamapps + QStringLiteral("/common/Game %1").arg(i), 10, "asset");
    for (int i = 0; i < 100 && ok; ++i)
        ok = files(steamapps + QStringLiteral("/compatdata/%1/pfx/drive_c/Program Files/Common Files").arg(i),
                   5, "dll");
    for (int i = 0; i < 150 && ok; ++i)
        ok = files(home + QStringLiteral("/.wine/drive_c/Program Files (x86)/Program %1").arg(i), 5, "dll");
    return ok && game(home + QStringLiteral("/ut2004"), "UT2004.ini") &&
           game(home + QStringLiteral("/Games/unreal-tournament"), "UnrealTournament.ini") &&
           game(steamapps + QStringLiteral("/common/Unreal Gold"), "Unreal.ini") &&
           game(home + QStringLiteral("/.wine/drive_c/UT2003"), "UT2003.ini");
}

class BenchPlaces : public platform::InstallationPlaces {
public:
    explicit BenchPlaces(const QString& home) : m_home(home) {}
    QString homeFolder() const override { return m_home; }
    QString dataHome() const override { return m_home + QStringLiteral("/.local/share"); }
    QString configHome() const override { return m_home + QStringLiteral("/.config"); }
    QString winePrefix() const override { return {}; }
    QString systemRoot() const override { return {}; }
    QStringList windowsDrives() const override { return {}; }

private:
    QString m_home;
};

} // namespace

int main() {
    QTemporaryDir dir;
    if (!dir.isValid() || !layOut(dir.path()))
        return 1;
    const BenchPlaces places(dir.path());
    qsizetype found = 0;
    const double time = medianMilliseconds(5, [&] { found = modUCC::findInstallations(places).size(); });
    std::printf(
        "installations found on a home of 70,000 files: %lld of 4, median of 5 %.1f ms (bar: 250 ms)\n",
        static_cast<long long>(found), time);
    return found == 4 ? 0 : 1;
}
