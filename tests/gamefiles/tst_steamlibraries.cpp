/*
 * Checks which library paths steamLibraryFolders reads from the bytes of Steam's library list. A
 * table of texts, from whole files of both forms to ones cut short, runs through a single loop
 * that compares the returned paths and their order with the expected ones. A last test feeds it
 * nesting far deeper than a real list has. Nothing is read from disk, so the cases need no Steam
 * install.
 */
#include "gamefiles/SteamLibraries.h"

#include <QStringList>
#include <gtest/gtest.h>

using modUCC::steamLibraryFolders;

namespace {

// The list as Steam writes it since 2021, on Linux, with a second library on another disk.
const char LinuxList[] = R"("libraryfolders"
{
	"0"
	{
		"path"		"/home/me/.local/share/Steam"
		"label"		""
		"contentid"		"2891730286438458871"
		"totalsize"		"0"
		"update_clean_bytes_tally"		"3325467812"
		"time_last_update_corruption"		"0"
		"apps"
		{
			"228980"		"1092391853"
			"13230"		"5632144203"
		}
	}
	"1"
	{
		"path"		"/mnt/games/SteamLibrary"
		"label"		"games"
		"contentid"		"7346126094713522146"
		"totalsize"		"2000381014016"
		"update_clean_bytes_tally"		"0"
		"time_last_update_corruption"		"0"
		"apps"
		{
			"13240"		"641830121"
		}
	}
}
)";

// On Windows, with the backslashes of its paths escaped.
const char WindowsList[] = R"("libraryfolders"
{
	"0"
	{
		"path"		"C:\\Program Files (x86)\\Steam"
		"label"		""
	}
	"1"
	{
		"path"		"D:\\SteamLibrary"
	}
}
)";

// The older form, before 2021: the Steam folder is not listed, the others are numbered texts.
const char OlderList[] = R"("LibraryFolders"
{
	"TimeNextStatsReport"		"1634567890"
	"ContentStatsID"		"-4718265376264384916"
	"1"		"/mnt/games/SteamLibrary"
	"2"		"/media/usb/Steam Games"
}
)";

struct Case {
    const char* label;
    QByteArray vdf;
    // Expected paths in the order of the file, with escapes resolved; a path listed twice appears
    // once, and an empty list means that no library was found.
    QStringList libraries;
};

} // namespace

TEST(steamLibraryFolders, ListsEachLibraryOfTheFile) {
    // The UTF-8 literals are split after \xa9 because a hex escape takes in every hex digit that
    // follows, and the d of "dia" is one.
    const Case cases[] = {
        {"since 2021", LinuxList, {"/home/me/.local/share/Steam", "/mnt/games/SteamLibrary"}},
        {"escaped backslashes", WindowsList, {"C:\\Program Files (x86)\\Steam", "D:\\SteamLibrary"}},
        {"before 2021", OlderList, {"/mnt/games/SteamLibrary", "/media/usb/Steam Games"}},
        {"key in another letter case", "\"LIBRARYFOLDERS\" { \"0\" { \"PATH\" \"/a\" } }", {"/a"}},
        {"comments and one line", "// by Steam\n\"libraryfolders\"{\"0\"{\"path\" \"/a\"}} // end", {"/a"}},
        {"bare words", "libraryfolders { 0 { path /a } }", {"/a"}},
        {"quote inside a path", R"("libraryfolders" { "0" { "path" "/my \"games\"" } })", {"/my \"games\""}},
        {"path beyond ASCII, in UTF-8",
         "\"libraryfolders\" { \"0\" { \"path\" \"/m\xc3\xa9"
         "dia/Steam\" } }",
         {QString::fromUtf8("/m\xc3\xa9"
                            "dia/Steam")}},
        {"a library listed twice",
         "\"libraryfolders\" { \"0\" { \"path\" \"/a\" } \"1\" { \"path\" \"/a\" } }",
         {"/a"}},
        {"an entry without a path",
         "\"libraryfolders\" { \"0\" { \"label\" \"x\" } \"1\" { \"path\" \"/b\" } }",
         {"/b"}},
        {"named entries are no libraries", "\"libraryfolders\" { \"contentstatsid\" \"/not\" }", {}},
        {"another file",
         "\"AppState\" { \"appid\" \"13230\" \"installdir\" \"Unreal Tournament 2004\" }",
         {}},
        {"empty", "", {}},
        {"cut in a quote: what came before",
         "\"libraryfolders\" { \"0\" { \"path\" \"/a\" } \"1\" { \"path\" \"/b",
         {"/a"}},
        {"cut after a key", "\"libraryfolders\" { \"0\" { \"path\" \"/a\" } \"1\"", {"/a"}},
    };
    // The label is the only thing that tells the rows apart in a failure, since they share one
    // test.
    for (const Case& c : cases)
        EXPECT_EQ(steamLibraryFolders(c.vdf), c.libraries) << c.label;
}

TEST(steamLibraryFolders, NestingDeeperThanSteamWritesEndsTheList) {
    QByteArray deep = "\"libraryfolders\" { \"0\" { \"path\" \"/a\" } \"1\" ";
    // Opens 100000 blocks and closes none; a reader that called itself for each level without a
    // limit could run out of stack here.
    for (int i = 0; i < 100000; ++i)
        deep += "{ \"x\" ";
    // Library "0" was closed before the nesting began, so its path must survive.
    EXPECT_EQ(steamLibraryFolders(deep), QStringList{"/a"});
}
