// brevlon games end to end: the built program, without a display, in a home folder of the test's
// own with a Steam library and a Wine prefix.
#include "BrevlonRun.h"
#include "gamefiles/FoundInstallations.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// This machine's shared folders and registry, with an empty home: what brevlon games finds
// whatever the test lays out.
class MachineWithEmptyHome : public platform::InstallationPlaces {
public:
    explicit MachineWithEmptyHome(const QString& home) : m_home(home) {}
    QString homeFolder() const override { return m_home; }
    QString dataHome() const override { return m_home + "/.local/share"; }
    QString configHome() const override { return m_home + "/.config"; }
    QString winePrefix() const override { return {}; }

private:
    QString m_home;
};

class Games : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_root.isValid()); }

    QString path(const QString& relative) const { return m_root.path() + '/' + relative; }
    QString native(const QString& relative) const { return QDir::toNativeSeparators(path(relative)); }
    void write(const QString& relative, const QByteArray& bytes = "x") const {
        testfiles::writeBytes(path(relative), bytes);
    }

    // brevlon games with the home folder and its XDG folders in home/, no Wine prefix named.
    Outcome games(const QStringList& more = {}) const {
        QProcessEnvironment environment = withoutDisplay();
        environment.insert("HOME", native("home"));
        environment.insert("XDG_DATA_HOME", native("home/.local/share"));
        environment.insert("XDG_CONFIG_HOME", native("home/.config"));
        environment.remove("WINEPREFIX");
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(BREVLON_PATH), QStringList{"games"} + more);
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitCode(), lines(process.readAllStandardOutput()),
                lines(process.readAllStandardError())};
    }

    // What the machine has beside the test's files.
    QList<modUCC::FoundInstallation> foundOnTheMachine() const {
        QDir().mkpath(path("empty"));
        return modUCC::findInstallations(MachineWithEmptyHome(path("empty")));
    }

private:
    QTemporaryDir m_root;
};

} // namespace

TEST_F(Games, ListsEachFolderWithItsGameAndCompilerOneALine) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows takes the home folder from the user's profile, not from the environment";
#endif
    // A library listed in Steam's list, as Steam writes it, with UT2004 and its Windows compiler.
    write("home/.local/share/Steam/steamapps/libraryfolders.vdf",
          "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" +
              QDir::fromNativeSeparators(path("home/.local/share/Steam")).toUtf8() +
              "\"\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" +
              QDir::fromNativeSeparators(path("library")).toUtf8() +
              "\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"13230\"\t\t\"5632144203\"\n\t\t}\n\t}\n}\n");
    write("library/steamapps/common/Unreal Tournament 2004/System/UT2004.ini");
    write("library/steamapps/common/Unreal Tournament 2004/System/ucc.exe");
    // Unreal Tournament in the Wine prefix, without a compiler.
    write("home/.wine/drive_c/UnrealTournament/System/UnrealTournament.ini");

    const Outcome run = games();

    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    const QString steam = native("library/steamapps/common/Unreal Tournament 2004") +
                          "\tUnreal Tournament 2004\t" +
                          native("library/steamapps/common/Unreal Tournament 2004/System/ucc.exe") + "\n";
    const QString wine = native("home/.wine/drive_c/UnrealTournament") + "\tUnreal Tournament\tno compiler\n";
    // The one with a compiler first, whatever else the machine has.
    EXPECT_TRUE(run.out.contains(steam)) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(wine)) << run.out.toStdString();
    EXPECT_LT(run.out.indexOf(steam), run.out.indexOf(wine));
}

TEST_F(Games, NothingFoundIsSaidWithStatusOne) {
    const QList<modUCC::FoundInstallation> elsewhere = foundOnTheMachine();
    if (!elsewhere.isEmpty())
        GTEST_SKIP() << "this machine has a game installed outside the home folder: "
                     << elsewhere.first().installation.folder().toStdString();
    write("home/Games/Other/System/Other.ini");

    const Outcome run = games();

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_EQ(run.err,
              "brevlon: no installation of Unreal, Unreal Tournament, Unreal Tournament 2003 or Unreal "
              "Tournament 2004 found\n");
}

TEST_F(Games, TakesNoArgumentsAndHasItsHelp) {
    const Outcome extra = games({"extra"});
    EXPECT_EQ(extra.exitCode, 2);
    EXPECT_EQ(extra.err, "brevlon: games takes no arguments besides its options\n");
    const Outcome help = games({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: brevlon games [options]\n")) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("the folder, the game and the compiler found")) << help.out.toStdString();
}
