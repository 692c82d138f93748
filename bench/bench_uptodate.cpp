// Cost of the up-to-date check on a package of 500 source files, side by side with the start of
// `brevlon --version`, which a command line run pays anyway: the check alone, and the whole
// `brevlon compile ~/src/MyPkg --game DIR --if-changed` that ends at it; and the check alone on a
// package of 50,000 files (in folders of 1,000), for what a file costs.
// Expected: each costs at most 2x the start (the check alone a small part of it).
#include "MedianTime.h"
#include "gamefiles/UpToDate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <filesystem>

namespace {

constexpr int SourceFiles = 500;
constexpr int ManySourceFiles = 50000;
constexpr int Repetitions = 21;

// A short write counts as failure. The file closes on return, so a caller can set its time
// afterwards without a late flush renewing it.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Last written that many minutes ago.
void age(const QString& path, int minutes) {
    // This overload throws when the time cannot be set, so a missing path ends the program instead
    // of leaving a wrong age.
    std::filesystem::last_write_time(QFile::encodeName(path).toStdString(),
                                     std::filesystem::file_time_type::clock::now() -
                                         std::chrono::minutes(minutes));
}

// A game with its configuration and MyPkg.u, built after the scripts of ~/src/MyPkg/Classes (in
// folders of 1,000 when there are more).
bool layOut(const QString& root, int files) {
    const QString classes = root + "/src/MyPkg/Classes";
    if (!QDir().mkpath(classes) || !QDir().mkpath(root + "/game/System"))
        return false;
    QByteArray script = "class C extends Actor;\r\n\r\n";
    while (script.size() < (files <= 1000 ? 2048 : 64))
        script += "var() int Value; // a property the level designer sets\r\n";
    for (int i = 0; i < files; ++i) {
        const QString folder =
            files <= 1000 ? classes : classes + QStringLiteral("/S%1").arg(i / 1000, 2, 10, QLatin1Char('0'));
        if (i % 1000 == 0 && !QDir().mkpath(folder))
            return false;
        const QString file = folder + QStringLiteral("/C%1.uc").arg(i, 5, 10, QLatin1Char('0'));
        if (!writeFile(file, script))
            return false;
        age(file, 60);
        if (i % 1000 == 999 || i + 1 == files)
            age(folder, 60);
    }
    age(classes, 60);
    if (!writeFile(root + "/game/System/Game.ini", "[Editor.EditorEngine]\r\nEditPackages=Core\r\n") ||
        !writeFile(root + "/game/System/MyPkg.u", "package"))
        return false;
    age(root + "/game/System/Game.ini", 50);
    age(root + "/game/System/MyPkg.u", 40);
    return true;
}

QList<modUCC::PackageSources> packageIn(const QString& root) {
    return {{QDir::toNativeSeparators(root + "/game/System/MyPkg.u"),
             QDir::toNativeSeparators(root + "/src/MyPkg")}};
}

QString configurationIn(const QString& root) {
    return QDir::toNativeSeparators(root + "/game/System/Game.ini");
}

// The check's median time on a package of that many files; negative when it cannot be laid out.
double checkMilliseconds(int files, int repetitions) {
    QTemporaryDir dir;
    if (!dir.isValid() || !layOut(dir.path(), files) ||
        modUCC::firstOutdatedPackage(packageIn(dir.path()), configurationIn(dir.path())) != -1)
        return -1;
    return medianMilliseconds(repetitions, [&] {
        modUCC::firstOutdatedPackage(packageIn(dir.path()), configurationIn(dir.path()));
    });
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid() || !layOut(dir.path(), SourceFiles)) {
        std::fprintf(stderr, "cannot lay out the package\n");
        return 1;
    }
    const QList<modUCC::PackageSources> packages = packageIn(dir.path());
    const QString configuration = configurationIn(dir.path());
    if (modUCC::firstOutdatedPackage(packages, configuration) != -1) {
        std::fprintf(stderr, "the package should be up to date\n");
        return 1;
    }

    bool started = true;
    const double version = medianMilliseconds(Repetitions, [&] {
        QProcess brevlon;
        brevlon.start(QStringLiteral(BREVLON_PATH), {QStringLiteral("--version")});
        started = started && brevlon.waitForFinished(30000) && brevlon.exitCode() == 0;
    });
    const double check =
        medianMilliseconds(Repetitions, [&] { modUCC::firstOutdatedPackage(packages, configuration); });
    // The whole command as a user runs it: it ends at the check, starting no compiler
    bool upToDate = true;
    const double command = medianMilliseconds(Repetitions, [&] {
        QProcess brevlon;
        brevlon.start(QStringLiteral(BREVLON_PATH),
                      {QStringLiteral("compile"), dir.path() + "/src/MyPkg", QStringLiteral("--game"),
                       dir.path() + "/game", QStringLiteral("--if-changed")});
        upToDate = upToDate && brevlon.waitForFinished(30000) && brevlon.exitCode() == 0 &&
                   brevlon.readAllStandardError() == "brevlon: MyPkg.u is up to date.\n";
    });
    const double many = checkMilliseconds(ManySourceFiles, 5);
    if (!started || !upToDate || many < 0) {
        std::fprintf(stderr, !started ? "brevlon --version did not run\n"
                             : !upToDate
                                 ? "brevlon compile --if-changed did not find the package up to date\n"
                                 : "cannot lay out the package of 50,000 files\n");
        return 1;
    }
    std::printf("median of %d\n", Repetitions);
    std::printf("brevlon --version                             %8.3f ms\n", version);
    std::printf("up-to-date check, %d source files            %8.3f ms\n", SourceFiles, check);
    std::printf("brevlon compile ~/src/MyPkg --if-changed      %8.3f ms\n", command);
    std::printf("up-to-date check, %d source files (median of 5) %8.3f ms, %.2f us a file\n", ManySourceFiles,
                many, many * 1000 / ManySourceFiles);
    std::printf("check / --version                             %8.3f (at most 2)\n", check / version);
    std::printf("compile --if-changed / --version              %8.3f (at most 2)\n", command / version);
    return check <= 2 * version && command <= 2 * version ? 0 : 1;
}
