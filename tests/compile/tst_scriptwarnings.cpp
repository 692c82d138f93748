/*
 * Feeds log lines to parseScriptWarning and checks the parts taken out of them, then checks how
 * WarningRepeats tallies the parsed warnings. A line in a known form comes back as an object, a
 * code path, an offset and a message; a line that breaks the form comes back as no value. The
 * tally tests get their input through warningOf, so they rest on the parser as well. The order of
 * their add calls matters, because it settles the order in which equal counts are listed.
 */
#include "compile/ScriptWarnings.h"

#include <gtest/gtest.h>

namespace {

// The forms of the games' logs, as their players quoted them, and what each says.
TEST(ScriptWarnings, EveryFormGivesItsObjectCodeOffsetAndText) {
    // The state column is filled when the path has four parts, as in
    // Botpack.Bot.Hunting.PickDestination, or when the log says State instead of Function; in the
    // second case the function is empty. An empty string in a row is itself an expected value:
    // that part must come back empty.
    const struct {
        const char* name;
        const char* line;
        const char* object;
        const char* path; // of the code
        const char* state;
        const char* function;
        const char* offset;
        const char* text;
        bool critical;
    } cases[] = {
        {"UT2004 warning",
         "Warning: MiniHealthPack DM-1on1-Idoma.MiniHealthPack (Function Engine.Pickup.SpawnCopy:0048) "
         "Accessed None 'Copy'",
         "MiniHealthPack DM-1on1-Idoma.MiniHealthPack", "Engine.Pickup.SpawnCopy", "", "SpawnCopy", "0048",
         "Accessed None 'Copy'", false},
        {"function in a state",
         "Warning: ZSetCorePlayercontroller Map_PC04.ZSetCorePlayercontroller (Function "
         "ZBase.DefaultPlayerController.Spectating.BeginState:0023) Accessed None 'PlayerReplicationInfo'",
         "ZSetCorePlayercontroller Map_PC04.ZSetCorePlayercontroller",
         "ZBase.DefaultPlayerController.Spectating.BeginState", "Spectating", "BeginState", "0023",
         "Accessed None 'PlayerReplicationInfo'", false},
        {"UT 469 ScriptWarning",
         "ScriptWarning: dmsb DM-Deck16][.dmsb0 (Function Botpack.TournamentScoreBoard.ShowScores:0090) "
         "Accessed None 'GameReplicationInfo'",
         "dmsb DM-Deck16][.dmsb0", "Botpack.TournamentScoreBoard.ShowScores", "", "ShowScores", "0090",
         "Accessed None 'GameReplicationInfo'", false},
        {"assignment through None in a state",
         "ScriptWarning: ST_TFemale1Bot DM-Deck16][.ST_TFemale1Bot0 (Function "
         "Botpack.Bot.Hunting.PickDestination:04A1) Attempt to assign variable through None",
         "ST_TFemale1Bot DM-Deck16][.ST_TFemale1Bot0", "Botpack.Bot.Hunting.PickDestination", "Hunting",
         "PickDestination", "04A1", "Attempt to assign variable through None", false},
        {"object of one word",
         "Warning: LM_TeamGame (Function XGame.LM_DeathMatch.ControlEndReason:002E) Accessed None 'Winner'",
         "LM_TeamGame", "XGame.LM_DeathMatch.ControlEndReason", "", "ControlEndReason", "002E",
         "Accessed None 'Winner'", false},
        {"lower-case function",
         "Warning: BTClient_TrialScoreBoard STR-TechChallenge-11.BTClient_TrialScoreBoard (function "
         "ClientBTimesV3K.BTClient_TrialScoreBoard.UpdateScoreBoard:0233) Accessed None 'GRI'",
         "BTClient_TrialScoreBoard STR-TechChallenge-11.BTClient_TrialScoreBoard",
         "ClientBTimesV3K.BTClient_TrialScoreBoard.UpdateScoreBoard", "", "UpdateScoreBoard", "0233",
         "Accessed None 'GRI'", false},
        {"array out of bounds",
         "Warning: MyMutator DM-Rankin.MyMutator0 (Function MyPkg.MyMutator.Tick:01F2) Accessed array "
         "'Scores' out of bounds (1/0)",
         "MyMutator DM-Rankin.MyMutator0", "MyPkg.MyMutator.Tick", "", "Tick", "01F2",
         "Accessed array 'Scores' out of bounds (1/0)", false},
        {"script recursion stops the game",
         "Critical: MyMutator DM-Rankin.MyMutator0 (Function MyPkg.MyMutator.Loop:0004) Infinite script "
         "recursion (250 calls) detected",
         "MyMutator DM-Rankin.MyMutator0", "MyPkg.MyMutator.Loop", "", "Loop", "0004",
         "Infinite script recursion (250 calls) detected", true},
        {"a state's own code",
         "ScriptWarning: Bot0 DM-Deck16][.Bot0 (State Botpack.Bot.Roaming:0012) Accessed None 'Enemy'",
         "Bot0 DM-Deck16][.Bot0", "Botpack.Bot.Roaming", "Roaming", "", "0012", "Accessed None 'Enemy'",
         false},
        {"log file prefix and CR",
         "Log: Warning: MyMutator DM-Rankin.MyMutator0 (Function MyPkg.MyMutator.ModifyPlayer:0010) "
         "Accessed None 'PlayerReplicationInfo'\r",
         "MyMutator DM-Rankin.MyMutator0", "MyPkg.MyMutator.ModifyPlayer", "", "ModifyPlayer", "0010",
         "Accessed None 'PlayerReplicationInfo'", false},
        {"console without a category",
         "MyMutator DM-Rankin.MyMutator0 (Function MyPkg.MyMutator.ModifyPlayer:0010) Accessed None 'PRI'",
         "MyMutator DM-Rankin.MyMutator0", "MyPkg.MyMutator.ModifyPlayer", "", "ModifyPlayer", "0010",
         "Accessed None 'PRI'", false},
        {"object with parentheses in its map's name",
         "Warning: Door DM-Foo (v2).Door3 (Function MyPkg.Door.Open:0001) Accessed None 'Mover'",
         "Door DM-Foo (v2).Door3", "MyPkg.Door.Open", "", "Open", "0001", "Accessed None 'Mover'", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ScriptWarning> warning = parseScriptWarning(QString::fromLatin1(c.line));
        // Guards the dereferences below. A failure returns from the whole test, so the rows after
        // it are not tried.
        ASSERT_TRUE(warning.has_value());
        EXPECT_EQ(warning->object, QLatin1String(c.object));
        // path() must give back the dotted path as logged, with the state before the function
        // where there is one.
        EXPECT_EQ(warning->code.path(), QLatin1String(c.path));
        EXPECT_EQ(warning->code.state, QLatin1String(c.state));
        EXPECT_EQ(warning->code.function, QLatin1String(c.function));
        // The offset is compared as text, so 04A1 has to keep its leading zero.
        EXPECT_EQ(warning->offset, QLatin1String(c.offset));
        // The row that ends in a CR expects the text to stop at the closing quote. A CR left on
        // would make two equal warnings differ in the tally, which goes by the text.
        EXPECT_EQ(warning->text, QLatin1String(c.text));
        // Only the row that starts with "Critical:" expects true; a line with no category at all
        // is an ordinary warning.
        EXPECT_EQ(warning->critical, c.critical);
    }
}

TEST(ScriptWarnings, OtherLinesAreNone) {
    // The rows from the bad offset on each break one part of the form: G is no hex digit, a
    // function path has three or four parts, so two and five are refused, a blank and a text must
    // follow the bracket, an object must precede it, and a state path has exactly three parts.
    const char* lines[] = {
        "ScriptLog: Team 0",
        "ScriptLog: Login: Test",
        "Warning: Failed to load 'LumpysRPG.u': Can't find file 'LumpysRPG.u'",
        "Warning: C:\\UT2004\\MyPkg\\Classes\\X.uc(216) : Warning, 'X' : unreferenced local variable",
        "Log: Bringing Level ons-urban.myLevel up for play (20) appSeconds: 8.495000...",
        "Warning: X (Function Engine.Pickup.SpawnCopy:00G8) bad offset",
        "Warning: X (Function Engine.Pickup:0048) a path too short",
        "Warning: X (Function A.B.C.D.E:0048) a path too long",
        "Warning: X (Function Engine.Pickup.SpawnCopy:0048)",
        "Warning: X (Function Engine.Pickup.SpawnCopy:0048)no blank",
        "Warning: (Function Engine.Pickup.SpawnCopy:0048) no object",
        "Warning: X (State Botpack.Bot.Hunting.Extra:0012) a state with a function part",
        "",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(parseScriptWarning(QString::fromLatin1(line)).has_value());
    }
}

// Dereferences the result unchecked, so it may be given only lines that the parser accepts; with
// another line the behaviour is undefined.
ScriptWarning warningOf(const char* line) {
    return *parseScriptWarning(QString::fromLatin1(line));
}

TEST(ScriptWarnings, TheSameCodeOffsetAndTextCountOnceWhateverObjectRanThem) {
    WarningRepeats repeats;
    EXPECT_TRUE(repeats.isEmpty());
    // With nothing counted there is no heading line either.
    EXPECT_TRUE(repeats.countLines().isEmpty());
    const char* copy1 = "Warning: A DM-X.A0 (Function Engine.Pickup.SpawnCopy:0048) Accessed None 'Copy'";
    // Differs from copy1 in the object only, so it counts as the same warning.
    const char* copy2 = "Warning: B DM-X.B7 (Function Engine.Pickup.SpawnCopy:0048) Accessed None 'Copy'";
    const char* otherOffset =
        "Warning: A DM-X.A0 (Function Engine.Pickup.SpawnCopy:004C) Accessed None 'Copy'";
    const char* otherText =
        "Warning: A DM-X.A0 (Function Engine.Pickup.SpawnCopy:0048) Accessed None 'Other'";
    const char* state = "Warning: P M.P (Function ZBase.PC.Spectating.BeginState:0023) Accessed None 'PRI'";
    // add answers true for a warning not seen before. This one goes in first so that it must stand
    // ahead of otherOffset at the end, where both have a count of one.
    EXPECT_TRUE(repeats.add(warningOf(state)));
    EXPECT_TRUE(repeats.add(warningOf(copy1)));
    EXPECT_FALSE(repeats.add(warningOf(copy2)));
    EXPECT_TRUE(repeats.add(warningOf(otherOffset)));
    EXPECT_TRUE(repeats.add(warningOf(otherText)));
    // With the two adds above, copy1 and copy2 together reach 2 + 9 = 11.
    for (int i = 0; i < 9; ++i)
        EXPECT_FALSE(repeats.add(warningOf(copy1)));
    // Brings otherText to two. The counts below are padded to the width of the largest, so " 2 x"
    // lines up with "11 x".
    EXPECT_FALSE(repeats.add(warningOf(otherText)));
    // The most frequent first; those seen as often, in the order first seen
    EXPECT_EQ(repeats.countLines(),
              QStringList({"Script warnings, most frequent first:",
                           "11 x Accessed None 'Copy' in Engine.Pickup.SpawnCopy:0048",
                           " 2 x Accessed None 'Other' in Engine.Pickup.SpawnCopy:0048",
                           " 1 x Accessed None 'PRI' in ZBase.PC.Spectating.BeginState:0023",
                           " 1 x Accessed None 'Copy' in Engine.Pickup.SpawnCopy:004C"}));
}

TEST(ScriptWarnings, TheProblemTextNamesTheTextAndTheCode) {
    // Unlike the lines of the tally, the problem text leaves out the offset: it ends at
    // ModifyPlayer, without ":0010".
    EXPECT_EQ(warningOf("Warning: M DM-R.M0 (Function MyPkg.MyMutator.ModifyPlayer:0010) Accessed None "
                        "'PlayerReplicationInfo'")
                  .problemText(),
              "Accessed None 'PlayerReplicationInfo' in MyPkg.MyMutator.ModifyPlayer");
}

} // namespace
