/*
 * Checks, outside Windows, how one typed directory turns into the folders and files that an
 * Installation names. A Wine drive holds a single UT2004 tree, and each row types a path to it, or
 * to a missing folder, and compares the whole set of answers. Parts of a path that exist come back
 * as spelled on disk, and parts that don't exist keep the spelling they were asked for with.
 */
#include "gamefiles/Installation.h"
#include "platform/EnvironmentGuards.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"

#include <QDir>
#include <gtest/gtest.h>

// Readable texts in the failure messages.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

#ifndef Q_OS_WIN
// Whatever spelling the user types, the installation names the folders and files as they are
// listed, and keeps the directory typed as the System folder one "System" too deep, as every
// caller of the game detection does. "<c>" stands for the Wine drive's folder, "<home>" for the
// home folder.
TEST(Installation, NamesWhatTheTypedDirectoryResolvesTo) {
    const HomeFolderOverride home;
    WineDrive wine;
    ASSERT_TRUE(wine.ok());
    for (const char* file : {"UT2004/System/UT2004.ini", "UT2004/System/Core.u", "UT2004/System64/ucc-bin"})
        testfiles::writeBytes(wine.driveC() + "/" + file, "x");
    // The expected paths go through the prefix's dosdevices entry for the drive and not through
    // driveC(), since that is the way the drive letter is resolved.
    const QString drive = wine.prefix() + "/dosdevices/c:";
    // In the row typed as System, UT2004.ini is found directly in the typed folder, but the path
    // is still built with one more System: System/System/ut2004.ini. Nothing is there, so the name
    // stays in the lower case of the detection's list, and core.U stays as asked. The same request
    // in the first row gives Core.u, the spelling on disk.
    const struct {
        const char* label;
        QString typed;
        bool exists;
        QString folder;
        QString systemFolder;
        QString configuration; // its path; empty for none
        QString compiler;      // empty for none
        QStringList packageFiles;
        QStringList otherLogFolders;
        QString core; // the System folder's core.U
    } cases[] = {
        {"as typed on Windows",
         "C:\\UT2004",
         true,
         "<c>/UT2004/",
         "<c>/UT2004/System/",
         "<c>/UT2004/System/UT2004.ini",
         "<c>/UT2004/System64/ucc-bin",
         {"<c>/UT2004/System/MyPkg.u", "<c>/UT2004/System64/MyPkg.u"},
         {"<home>/.ut2004/System/", "<c>/UT2004/System64/"},
         "<c>/UT2004/System/Core.u"},
        {"other letter case and slashes",
         "c:/ut2004/",
         true,
         "<c>/UT2004/",
         "<c>/UT2004/System/",
         "<c>/UT2004/System/UT2004.ini",
         "<c>/UT2004/System64/ucc-bin",
         {"<c>/UT2004/System/MyPkg.u", "<c>/UT2004/System64/MyPkg.u"},
         {"<home>/.ut2004/System/", "<c>/UT2004/System64/"},
         "<c>/UT2004/System/Core.u"},
        {"typed as the System folder",
         "C:\\UT2004\\system",
         true,
         "<c>/UT2004/System/",
         "<c>/UT2004/System/System/",
         "<c>/UT2004/System/System/ut2004.ini",
         "",
         {"<c>/UT2004/System/System/MyPkg.u"},
         {"<home>/.ut2004/System/"},
         "<c>/UT2004/System/System/core.U"},
        {"no such folder",
         "C:\\Missing\\",
         false,
         "<c>/Missing/",
         "<c>/Missing/System/",
         "",
         "",
         {"<c>/Missing/System/MyPkg.u"},
         {},
         "<c>/Missing/System/core.U"},
    };
    // Takes its text by value because replace changes it in place; the rows stay as written.
    const auto expand = [&](QString text) {
        return text.replace("<c>", drive).replace("<home>", QDir::homePath());
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const modUCC::Installation installation =
            modUCC::Installation::find(c.typed, QString(), platform::Machine::LinuxX86_64);
        EXPECT_EQ(installation.typed(), c.typed);
        EXPECT_EQ(installation.exists(), c.exists);
        EXPECT_EQ(installation.folder(), expand(c.folder));
        EXPECT_EQ(installation.systemFolder(), expand(c.systemFolder));
        EXPECT_EQ(installation.configuration().path,
                  c.configuration.isEmpty() ? QString() : expand(c.configuration));
        EXPECT_EQ(installation.compiler().compiler.program,
                  c.compiler.isEmpty() ? QString() : expand(c.compiler));
        QStringList packageFiles;
        for (const QString& file : c.packageFiles)
            packageFiles.append(expand(file));
        // MyPkg.u is never created: the list says where the package may lie. System is named even
        // when it is missing, System64 only in the rows where that folder exists below the
        // installation, and System comes first.
        EXPECT_EQ(installation.packageFiles("MyPkg.u"), packageFiles);
        QStringList logFolders;
        for (const QString& folder : c.otherLogFolders)
            logFolders.append(expand(folder));
        EXPECT_EQ(installation.otherLogFolders(), logFolders);
        EXPECT_EQ(installation.inSystemFolder("core.U"), expand(c.core));
    }
}
#endif
