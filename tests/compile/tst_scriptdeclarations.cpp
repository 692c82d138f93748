/*
 * Checks that functions and states are found at their lines in script source, whether its lines
 * end in LF or CR LF. One sample holds real declarations next to look-alikes in comments, strings,
 * variables and default properties. A lookup takes a state and a function and gives a line counted
 * from 1, or 0 when there is none. Small broken sources then show how far an unclosed comment or
 * quote reaches.
 */
#include "compile/ScriptDeclarations.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace {

// A mutator with the declarations that mod sources hold, each name on a line of its own telling.
const char* const Mutator =
    R"uc(//=============================================================================
// MyMutator: function ModifyPlayer() is declared below, not here.
//=============================================================================
class MyMutator extends Mutator
    config(MyPkg);

#exec OBJ LOAD FILE="..\Sounds\It's.uax"

var() config string Greeting; // "function Greeting()" is no declaration
var name Event;
var string Quote;

/* A block comment with a function ModifyPlayer() in it,
   /* and one inside it, function Tick() */
   and still comment: function Timer() */
function ModifyPlayer(Pawn Other)
{
    local string S;
    S = "function Fake() { } ' still the string";
    Super.ModifyPlayer(Other);
}

simulated
event PostBeginPlay()
{
    Quote = "}";
}

final static function  array<string> SplitText(string Text)
{
}

native(1234) static final function int NativeCount();

delegate OnDone(int Code);

state Spectating
{
    ignores Bump;

    function BeginState()
    {
        if (Event != '') TriggerEvent(Event, self, None);
    }

Begin:
    Sleep(1.0);
}

auto state() Waiting extends Spectating
{
    simulated function BeginState()
    {
    }
    event Timer()
    {
    }
}

function BeginState()
{
}

defaultproperties
{
    Greeting=It's a "function Late() {"
    FriendlyName="MyMutator"
}
)uc";

// The line of a text's first occurrence of the marker.
int lineOfText(const QByteArray& source, const char* marker) {
    // The breaks before the marker are counted, so a marker on the first line gives 0 + 1 = 1.
    const qsizetype at = source.indexOf(marker);
    return at < 0 ? -1 : int(source.left(at).count('\n')) + 1;
}

TEST(ScriptDeclarations, FindEachFunctionAndStateAtItsLine) {
    const QByteArray lf(Mutator);
    QByteArray crlf = lf;
    // A CR added before each LF leaves the number of LFs as it was, so lines worked out from the
    // LF text hold for both.
    crlf.replace("\n", "\r\n");
    const struct {
        const char* name;
        const char* state;
        const char* function;
        // The marker must pick the right occurrence, as the first one in the text counts.
        // "function ModifyPlayer(Pawn" passes over the comments that write "ModifyPlayer()", and
        // four leading blanks choose the BeginState of Spectating.
        const char* marker; // the text on the expected line, or nullptr: not found
    } cases[] = {
        {"function of the class", "", "ModifyPlayer", "function ModifyPlayer(Pawn"},
        {"letter case ignored", "", "modifyplayer", "function ModifyPlayer(Pawn"},
        {"event with its modifier on the line before", "", "PostBeginPlay", "event PostBeginPlay"},
        {"modifiers and an array return type", "", "SplitText", "SplitText(string"},
        {"native function without a body", "", "NativeCount", "NativeCount();"},
        {"delegate", "", "OnDone", "OnDone(int"},
        {"function in a state", "Spectating", "BeginState", "    function BeginState()"},
        {"the same name in another state", "Waiting", "BeginState", "simulated function BeginState"},
        {"the same name in the class", "", "BeginState", "\nfunction BeginState()"},
        {"event in an editable auto state", "Waiting", "Timer", "event Timer()"},
        {"a state's own code", "Spectating", "", "state Spectating"},
        {"a function the state lacks: the state", "Spectating", "Timer", "state Spectating"},
        {"a state's function is no class function", "", "Timer", nullptr},
        {"commented out", "", "Tick", nullptr},
        {"in a string", "", "Fake", nullptr},
        {"a variable is no function", "", "Greeting", nullptr},
        {"after defaultproperties", "", "Late", nullptr},
        {"no such state", "Nowhere", "BeginState", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QByteArray* source : std::initializer_list<const QByteArray*>{&lf, &crlf}) {
            SCOPED_TRACE(source == &lf ? "LF" : "CR LF");
            const ScriptDeclarations declarations(*source);
            // A marker that starts with a line break is found at the end of the line before, so
            // one is added to reach the declaration.
            const int expected = c.marker ? lineOfText(lf, c.marker) + (c.marker[0] == '\n') : 0;
            // An empty state means the class itself, and an empty function the state's own line. A
            // function that a known state lacks gives the state's line, but an unknown state gives
            // 0 even where the class has such a function.
            EXPECT_EQ(declarations.lineOf(QString::fromLatin1(c.state), QString::fromLatin1(c.function)),
                      expected);
        }
    }
}

TEST(ScriptDeclarations, AnUnclosedCommentOrQuoteHidesNothingBeforeIt) {
    const struct {
        const char* name;
        const char* source;
        // An open quote hides the rest of its own line at most, and an open block comment what
        // comes after it, so Early, declared before them, keeps its line.
        int line; // of Early
    } cases[] = {
        {"open block comment", "function Early()\n{\n}\n/* never closed\nfunction Late()\n", 1},
        {"open string ends at its line", "var string S;\n\nfunction Early()\n{ S = \"open;\n}\n", 3},
        {"open name ends at its line", "\nfunction Early()\n{ N = 'open;\n}\nfunction Late() {}\n", 2},
        {"empty source", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScriptDeclarations(QByteArray(c.source)).lineOf(QString(), "Early"), c.line);
    }
    // The open name ends with its line, so the brace on the next line still closes the body of
    // Early and Late is found on the fifth line.
    EXPECT_EQ(ScriptDeclarations(QByteArray("\nfunction Early()\n{ N = 'open;\n}\nfunction Late() {}\n"))
                  .lineOf(QString(), "Late"),
              5);
}

} // namespace
