/*
 * Creates one file and looks it up in another letter case, expecting a file and not a folder.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "support/TestFiles.h"

TEST(FileSystemSmoke, FindsFileWhateverTheCase) {
    QTemporaryDir dir;
    testfiles::writeBytes(dir.path() + "/System/UT2004.ini", "x");
    EXPECT_TRUE(platform::fileExists(dir.path() + "\\system\\ut2004.ini"));
    EXPECT_FALSE(platform::folderExists(dir.path() + "\\system\\ut2004.ini"));
}
