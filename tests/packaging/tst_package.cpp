// The Debian package, made by CPack from this build tree's install, unpacked and looked into.
#include "BrevlonVersion.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// What a finished or killed program left behind. An exit code of -1 stands for a program that did
// not end by itself, so comparing with 0 is enough to catch a crash.
struct Outcome {
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program to its end without a shell, so arguments with spaces or semicolons arrive as they
// are. The time limit covers the wait for the end, not the start.
Outcome run(const QString& program, const QStringList& arguments, int timeoutMs = 120000,
            const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Outcome result;
    result.finished = process.waitForStarted() && process.waitForFinished(timeoutMs);
    if (!result.finished) {
        process.kill();
        // Waits for the killed process to be gone, so that its exit status and the output read
        // below are final.
        process.waitForFinished();
    }
    // A crash or the kill above gives no usable exit code; -1 keeps it from being taken for
    // success.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

std::string describe(const Outcome& r) {
    return ("exit " + QString::number(r.exitCode) + "\n" + r.out + r.err).toStdString();
}

const QString Version = QStringLiteral(BREVLON_VERSION);
// These paths have no leading slash: they are compared with the relative names of filesUnder() and
// appended to a root by Package::file().
const QString MetainfoFile = QStringLiteral("usr/share/metainfo/" BREVLON_APP_ID ".metainfo.xml");
const QString MimeFile = QStringLiteral("usr/share/mime/packages/brevlon.xml");
const QString MatcherFile = QStringLiteral("usr/share/brevlon/brevlon-problem-matcher.json");

// The files under root, relative to it, sorted.
QString filesUnder(const QString& root) {
    QStringList files;
    // Hidden files are included so that a stray one shows up too. Folders are not listed, so an
    // empty one goes unnoticed.
    for (QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        files.append(QDir(root).relativeFilePath(it.next()));
    // The iterator promises no order, so both sides of a comparison are sorted; one name a line
    // lets a failed comparison show the lines that differ.
    files.sort();
    return files.join('\n');
}

bool haveDpkgDeb() {
    return !QStandardPaths::findExecutable("dpkg-deb").isEmpty();
}

// The package of this build in a folder of the build tree, which every case's process reads: the
// install staged with its binary stripped, packed by CPack with the build's own configuration, and
// unpacked with dpkg-deb. The first case makes it; CTest runs that case before the others.
struct Package {
    QString stage() const { return folder() + "/stage"; }
    QString root() const { return folder() + "/root"; }
    QString file(const QString& relative) const { return root() + "/" + relative; }
    // Finds the file by its ending, so nothing here depends on how CPack names it. No .deb, or
    // more than one, gives an empty string, which make() and SetUp() take as having no package.
    QString deb() const {
        const QStringList debs = QDir(out()).entryList({"*.deb"}, QDir::Files);
        return debs.size() == 1 ? out() + "/" + debs.first() : QString();
    }

    // What went wrong; empty when the package is made.
    QString make() const {
        // Clears everything from an earlier run first, so that a failure below leaves no old .deb
        // for the other cases to test.
        if (!QDir(folder()).removeRecursively() || !QDir().mkpath(folder()))
            return "cannot empty " + folder();
        // The prefix ends in /usr, so the stage has the same layout as the package's root and both
        // listings start with "usr/".
        const Outcome install =
            run(BREVLON_CMAKE, {"--install", BREVLON_BUILD_DIR, "--prefix", stage() + "/usr", "--strip"});
        if (install.exitCode != 0)
            return failure("cmake --install", install);
        // The emptied project list keeps CPack from running the install again. The second setting
        // is a pair, source and target: the stage goes to ".", the top of the package, so what is
        // packed is the stripped stage.
        const Outcome pack =
            run(BREVLON_CPACK,
                {"-G", "DEB", "-B", out(), "--config", BREVLON_BUILD_DIR "/CPackConfig.cmake", "-D",
                 "CPACK_INSTALL_CMAKE_PROJECTS=", "-D", "CPACK_INSTALLED_DIRECTORIES=" + stage() + ";."});
        // CPack may succeed and still not leave exactly one .deb, so that is checked as well.
        if (pack.exitCode != 0 || deb().isEmpty())
            return failure("cpack", pack);
        // Extracts the files only: nothing is installed, no package script runs, and no root
        // rights are needed.
        const Outcome unpack = run("dpkg-deb", {"-x", deb(), root()});
        if (unpack.exitCode != 0)
            return failure("dpkg-deb -x", unpack);
        return {};
    }

private:
    // A fixed folder rather than a temporary one, because the cases run in separate processes and
    // must find what the first one made.
    static QString folder() { return QStringLiteral(BREVLON_PACKAGE_DIR); }
    QString out() const { return folder() + "/out"; }
    static QString failure(const char* step, const Outcome& r) {
        return QString::fromLatin1(step) + ": " + QString::fromStdString(describe(r));
    }
};

// Package holds only paths, no state, so calling this builds nothing; that takes make().
const Package& package() {
    static const Package made;
    return made;
}

// Base of the cases that read a finished package. A skip or a fatal failure in SetUp() keeps the
// test body from running, so the bodies can rely on dpkg-deb and on a single .deb.
class PackageTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveDpkgDeb())
            GTEST_SKIP() << "dpkg-deb is not installed";
        ASSERT_FALSE(package().deb().isEmpty())
            << "no package: PackageMaking.MakesThePackageOfThisBuild makes it";
    }

    // Asked for one field, dpkg-deb prints its value without the name; a missing field gives an
    // empty string.
    static QString field(const char* name) {
        return run("dpkg-deb", {"-f", package().deb(), name}).out.trimmed();
    }
    // Unpacks to the output and leaves the .gz in place, since other cases read the same tree.
    static QString gunzipped(const QString& relative) {
        return run("gzip", {"-dc", package().file(relative)}).out;
    }
};

} // namespace

// Not a PackageTest: that fixture's SetUp() demands the package which this case has yet to make.
TEST(PackageMaking, MakesThePackageOfThisBuild) {
    if (!haveDpkgDeb())
        GTEST_SKIP() << "dpkg-deb is not installed";
    const QString failure = package().make();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
}

TEST_F(PackageTest, HoldsTheProgramItsPagesAndNothingElse) {
    QStringList expected = {
        "usr/bin/brevlon",
        MatcherFile,
        "usr/share/applications/brevlon.desktop",
        MetainfoFile,
        MimeFile,
        "usr/share/icons/hicolor/scalable/apps/brevlon.svg",
        "usr/share/man/man1/brevlon.1.gz",
        "usr/share/doc/brevlon/copyright",
        "usr/share/doc/brevlon/changelog.gz",
    };
    // The list is grouped for reading and mixes in constants, so it must be sorted to match
    // filesUnder().
    expected.sort();
    EXPECT_EQ(filesUnder(package().root()).toStdString(), expected.join('\n').toStdString());
    // The listing compares names only; this shows that the right to execute came through packing.
    EXPECT_TRUE(QFileInfo(package().file("usr/bin/brevlon")).isExecutable());
}

// The Debian files and the compression are the package's: a plain install has the page as it is.
TEST_F(PackageTest, InstallHoldsThePlainManualPageAndNoDebianFiles) {
    QStringList expected = {
        "usr/bin/brevlon",
        MatcherFile,
        "usr/share/applications/brevlon.desktop",
        MetainfoFile,
        MimeFile,
        "usr/share/icons/hicolor/scalable/apps/brevlon.svg",
        "usr/share/man/man1/brevlon.1",
    };
    expected.sort();
    EXPECT_EQ(filesUnder(package().stage()).toStdString(), expected.join('\n').toStdString());
}

TEST_F(PackageTest, ControlFieldsGiveTheVersionSectionAndTheLibrariesFound) {
    EXPECT_EQ(field("Package"), "brevlon");
    // Compared as a whole, so a Debian revision such as "-1" after the version would fail.
    EXPECT_EQ(field("Version"), Version);
    EXPECT_EQ(field("Section"), "devel");
    EXPECT_TRUE(field("Maintainer").contains('@'));
    const QStringList description = field("Description").split('\n');
    // The first line is the synopsis and the rest the long description, so 4 asks for at least
    // three lines of the latter.
    EXPECT_GE(description.size(), 4) << "a synopsis and a long description";
    // Searched by part of the name, so version limits and longer names such as libqt6core6t64
    // match too.
    const QString depends = field("Depends");
    for (const char* library : {"libc6", "libqt6core6", "libqt6widgets6"})
        EXPECT_TRUE(depends.contains(library)) << library << " in " << depends.toStdString();
    // The window on a Wayland desktop needs Qt's Wayland plugin, which Debian ships apart
    EXPECT_TRUE(field("Recommends").contains("qt6-wayland")) << field("Recommends").toStdString();
}

TEST_F(PackageTest, ProgramIsStripped) {
    if (QStandardPaths::findExecutable("file").isEmpty())
        GTEST_SKIP() << "file is not installed";
    // With -b the path is left out of the answer, so only the file's type is searched.
    const QString type = run("file", {"-b", package().file("usr/bin/brevlon")}).out;
    EXPECT_TRUE(type.contains("ELF")) << type.toStdString();
    // The comma and space matter: "not stripped" contains "stripped" as well, but not ",
    // stripped".
    EXPECT_TRUE(type.contains(", stripped")) << type.toStdString();
}

TEST_F(PackageTest, PagesShowTheProjectVersion) {
    // A file that cannot be opened reads as empty, so the check below fails instead of the test
    // stopping here.
    const QString metainfo = QString::fromUtf8([] {
        QFile file(package().file(MetainfoFile));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }());
    // The tag is left open after the version, so further attributes may follow.
    EXPECT_TRUE(metainfo.contains("<release version=\"" + Version + "\"")) << metainfo.toStdString();
    EXPECT_TRUE(gunzipped("usr/share/man/man1/brevlon.1.gz").contains("\"Brevlon " + Version + "\""));
    // Must be at the very start: a changelog has its newest entry first, and that one has to be
    // this version.
    EXPECT_TRUE(gunzipped("usr/share/doc/brevlon/changelog.gz").startsWith("brevlon (" + Version + ")"));
}

TEST_F(PackageTest, CopyrightAndMetainfoNameTheLicence) {
    const auto read = [](const QString& relative) {
        QFile file(package().file(relative));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    const QString copyright = read("usr/share/doc/brevlon/copyright");
    EXPECT_TRUE(copyright.contains("License: GPL-3+")) << copyright.toStdString();
    EXPECT_TRUE(copyright.contains("/usr/share/common-licenses/GPL-3")) << copyright.toStdString();
    EXPECT_TRUE(read(MetainfoFile).contains("<project_license>GPL-3.0-or-later</project_license>"));
}

TEST_F(PackageTest, UnpackedProgramPrintsItsVersion) {
    // The command line needs no display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without these variables a program that opened a window before looking at its arguments would
    // fail here. The rest of the environment stays.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    const Outcome version = run(package().file("usr/bin/brevlon"), {"--version"}, 30000, environment);
    ASSERT_TRUE(version.finished);
    EXPECT_EQ(version.exitCode, 0);
    // The whole output, so an extra line or a missing line end fails too.
    EXPECT_EQ(version.out, "brevlon " + Version + "\n");
}

TEST_F(PackageTest, ManualPageReads) {
    if (QStandardPaths::findExecutable("man").isEmpty())
        GTEST_SKIP() << "man is not installed";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A fixed width and locale keep the page's layout, language and encoding the same on every
    // machine.
    environment.insert("MANWIDTH", "80");
    environment.insert("LC_ALL", "C.UTF-8");
    // With -l the argument is a file rather than a page name to look up, so an installed brevlon
    // page is not read by mistake. --warnings sends formatting complaints to the error output,
    // which must stay empty.
    const Outcome page = run("man", {"--warnings", "-l", package().file("usr/share/man/man1/brevlon.1.gz")},
                             120000, environment);
    EXPECT_EQ(page.exitCode, 0) << describe(page);
    EXPECT_EQ(page.err, "");
    for (const char* heading : {"SYNOPSIS", "THE WINDOW", "COMMANDS", "EXIT STATUS", "FILES", "ENVIRONMENT"})
        EXPECT_TRUE(page.out.contains(heading)) << heading;
    // The window compiles with a custom configuration whenever one is given, not only without the game's
    const QString text = page.out.simplified();
    EXPECT_TRUE(text.contains("Custom Configuration File Optional: a configuration file in the game's System "
                              "folder to compile with instead of the game's own, whenever one is given."))
        << page.out.toStdString();
}

// The package's MIME type for UnrealScript sources: a kind of plain text, by the name's ending.
TEST_F(PackageTest, MimeTypeNamesUnrealScriptSourcesAsPlainText) {
    QFile file(package().file(MimeFile));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    // Collected in full and compared as whole lists, so a second type, pattern or parent in the
    // file fails as well.
    QStringList types, globs, parents;
    // Malformed XML also ends this loop, because the reader counts as at its end after an error;
    // hasError() below tells the two apart.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == u"mime-type")
            types.append(attributes.value("type").toString());
        else if (xml.name() == u"glob")
            globs.append(attributes.value("pattern").toString());
        else if (xml.name() == u"sub-class-of")
            parents.append(attributes.value("type").toString());
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(types, QStringList{"text/x-unrealscript"});
    EXPECT_EQ(globs, QStringList{"*.uc"});
    EXPECT_EQ(parents, QStringList{"text/plain"});
}

// A desktop with the package's files takes a .uc file for an UnrealScript source and offers
// Brevlon to open it ("Open With Brevlon").
TEST_F(PackageTest, TheDesktopOffersBrevlonForUnrealScriptSources) {
    for (const char* tool : {"update-mime-database", "update-desktop-database", "gio"}) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    }
    // The desktop's databases are made in a copy: the unpacked package stays as it was
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    for (const QString& file : {MimeFile, QStringLiteral("usr/share/applications/brevlon.desktop")}) {
        // Drops "usr/share/", so the MIME file lands in mime/packages and the desktop file in
        // applications, where the two update tools look below the data folder.
        const QString copy = data.path() + "/" + file.mid(QStringLiteral("usr/share/").size());
        // QFile::copy makes no folders, so the target's must exist first.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).path()));
        ASSERT_TRUE(QFile::copy(package().file(file), copy));
    }
    ASSERT_EQ(run("update-mime-database", {data.path() + "/mime"}).exitCode, 0);
    ASSERT_EQ(run("update-desktop-database", {data.path() + "/applications"}).exitCode, 0);
    const QString source = data.path() + "/MyMutator.uc";
    {
        // The inner block closes the file, and so writes it out, before gio looks at it.
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("class MyMutator extends Mutator;\r\n");
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only the copy is searched for shared data, so the answers cannot come from a Brevlon or a
    // MIME type installed on this machine.
    environment.insert("XDG_DATA_DIRS", data.path());
    // This folder does not exist, which keeps the user's own data out as well.
    environment.insert("XDG_DATA_HOME", data.path() + "/none");
    // A desktop offers only programs that it finds
    environment.insert("PATH", package().file("usr/bin") + ":" + environment.value("PATH"));
    const Outcome type = run("gio", {"info", "-a", "standard::content-type", source}, 30000, environment);
    EXPECT_TRUE(type.out.contains("standard::content-type: text/x-unrealscript")) << describe(type);
    // Asks by type, not by file, so this checks the desktop file's MIME entry apart from the
    // recognition of the name.
    const Outcome openers = run("gio", {"mime", "text/x-unrealscript"}, 30000, environment);
    EXPECT_TRUE(openers.out.contains("brevlon.desktop")) << describe(openers);
}

namespace {

// A checker that must pass a file of the package; lintian may warn, the others not at all.
struct Checker {
    // Both the program to run and, without its hyphens, the name of the test.
    const char* name;
    QStringList arguments;
    QString file; // in the unpacked tree; empty for the .deb itself
    // When set, any output fails the check, even with exit code 0.
    bool quiet;
};

// Takes the skip and the package check of SetUp() from PackageTest and adds one Checker for each
// run.
class PackageChecks : public PackageTest, public ::testing::WithParamInterface<Checker> {};

} // namespace

TEST_P(PackageChecks, FindNoError) {
    const Checker& checker = GetParam();
    if (QStandardPaths::findExecutable(checker.name).isEmpty())
        GTEST_SKIP() << checker.name << " is not installed";
    // lintian judges the archive itself, the others a single unpacked file.
    const QString file = checker.file.isEmpty() ? package().deb() : package().file(checker.file);
    const Outcome check = run(checker.name, checker.arguments + QStringList{file});
    EXPECT_EQ(check.exitCode, 0) << describe(check);
    // Looks for the "E: " that lintian puts before an error, as a second check beside the exit
    // code.
    EXPECT_FALSE(check.out.contains("E: ")) << describe(check);
    if (checker.quiet) {
        EXPECT_EQ(check.out.trimmed() + check.err.trimmed(), "") << describe(check);
    }
}

// With "--fail-on error" lintian's warnings leave the exit code at 0, and --no-net keeps
// appstreamcli from depending on a network.
INSTANTIATE_TEST_SUITE_P(
    Tools, PackageChecks,
    ::testing::Values(Checker{"lintian", {"--no-cfg", "--fail-on", "error"}, QString(), false},
                      Checker{"desktop-file-validate", {}, "usr/share/applications/brevlon.desktop", true},
                      Checker{"appstreamcli", {"validate", "--no-net", "--no-color"}, MetainfoFile, false}),
    [](const ::testing::TestParamInfo<Checker>& test) {
        // Test names may not hold hyphens: desktop-file-validate becomes desktopfilevalidate.
        return QString(test.param.name).remove('-').toStdString();
    });
