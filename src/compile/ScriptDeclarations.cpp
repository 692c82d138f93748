/*
 * Scans UnrealScript source once, when the object is built, and records the line where each
 * function and state is first declared; look-ups then only read the two hashes. A lexer turns the
 * bytes into words and single symbols, dropping what is no code but still counting its lines. The
 * scan follows those tokens as a small state machine: brace depth tells class level from a state's
 * body and from function bodies, and a few flags remember a declaration whose name or opening
 * brace is still to come.
 */
#include "compile/ScriptDeclarations.h"

namespace {

bool isWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// The text is a view into the source, usable only while those bytes live. An End token has no
// text, so both tests look at the kind first.
struct Token {
    enum class Kind { Word, Symbol, End };
    Kind kind = Kind::End;
    QByteArrayView text;
    int line = 0;

    bool is(const char* word) const {
        return kind == Kind::Word && text.compare(QByteArrayView(word), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(char c) const { return kind == Kind::Symbol && text.at(0) == c; }
};

// The words and symbols of UnrealScript, without comments, strings, names and #exec lines.
class Lexer {
public:
    explicit Lexer(QByteArrayView source) : m_source(source) {}

    Token next() {
        skipNoCode();
        Token token;
        token.line = m_line;
        if (m_at >= m_source.size())
            return token;
        const qsizetype start = m_at;
        if (isWordChar(m_source.at(m_at))) {
            while (m_at < m_source.size() && isWordChar(m_source.at(m_at)))
                ++m_at;
            token.kind = Token::Kind::Word;
        } else {
            ++m_at;
            token.kind = Token::Kind::Symbol;
        }
        token.text = m_source.sliced(start, m_at - start);
        m_lineStart = false;
        return token;
    }

private:
    char at(qsizetype offset) const {
        return m_at + offset < m_source.size() ? m_source.at(m_at + offset) : '\0';
    }

    // Newlines are counted here alone, so the other skips must stop before one or pass it through
    // this.
    void step() {
        if (m_source.at(m_at) == '\n') {
            ++m_line;
            m_lineStart = true;
        }
        ++m_at;
    }

    void skipToLineEnd() {
        while (m_at < m_source.size() && m_source.at(m_at) != '\n')
            ++m_at;
    }

    void skipBlockComment() {
        int depth = 0;
        while (m_at < m_source.size()) {
            if (at(0) == '/' && at(1) == '*') {
                ++depth;
                m_at += 2;
            } else if (at(0) == '*' && at(1) == '/') {
                m_at += 2;
                if (--depth == 0)
                    return;
            } else {
                step();
            }
        }
    }

    // A string or a name ends at its quote, or at the line's end for one left open.
    void skipQuoted(char quote) {
        ++m_at;
        while (m_at < m_source.size() && m_source.at(m_at) != '\n') {
            const char c = m_source.at(m_at++);
            // A backslash takes the next character with it, so an escaped quote does not end the
            // string, but it leaves a newline for step() to count.
            if (c == '\\' && m_at < m_source.size() && m_source.at(m_at) != '\n')
                ++m_at;
            else if (c == quote)
                return;
        }
    }

    void skipNoCode() {
        while (m_at < m_source.size()) {
            const char c = m_source.at(m_at);
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
                step();
            } else if (c == '/' && at(1) == '/') {
                skipToLineEnd();
            } else if (c == '/' && at(1) == '*') {
                skipBlockComment();
            } else if (c == '"' || c == '\'') {
                skipQuoted(c);
                m_lineStart = false;
            } else if (c == '#' && m_lineStart) {
                skipToLineEnd();
            } else {
                return;
            }
        }
    }

    QByteArrayView m_source;
    qsizetype m_at = 0;
    int m_line = 1;
    bool m_lineStart = true;
};

QString lowerName(QByteArrayView name) {
    return QString::fromLatin1(name).toLower();
}

// A scanned name holds no newline, so the two parts stay distinct: Tick in Hunting gives
// "hunting\ntick", at class level "\ntick".
QString functionKey(const QString& state, const QString& function) {
    return state.toLower() + u'\n' + function.toLower();
}

} // namespace

ScriptDeclarations::ScriptDeclarations(QByteArrayView source) {
    scan(source);
}

void ScriptDeclarations::scan(QByteArrayView source) {
    Lexer lexer(source);
    int depth = 0;
    QString state;              // whose body is open at depth 1; empty when none is
    bool stateNameNext = false; // after "state", before its name
    QString pendingState;       // named, its body not open yet
    bool declaring = false;     // after "function", "event" or "delegate", before "("
    Token name;                 // the last word of the declaration so far
    for (Token token = lexer.next(); token.kind != Token::Kind::End; token = lexer.next()) {
        // Depth 1 without a state is a function's body or another class-level block, where these
        // words declare nothing.
        const bool declarationScope = depth == 0 || (depth == 1 && !state.isEmpty());
        if (token.kind == Token::Kind::Word) {
            if (stateNameNext) {
                stateNameNext = false;
                if (isLetter(token.text.at(0))) {
                    pendingState = lowerName(token.text);
                    // Puts back the line already stored, if there is one, so the first declaration
                    // wins.
                    m_states.insert(pendingState, m_states.value(pendingState, token.line));
                }
            } else if (declaring) {
                // In "function bool Foo(" this holds "bool", then "Foo": the word just before the
                // parenthesis is the one recorded.
                name = token;
            } else if (depth == 0 && token.is("defaultproperties")) {
                // What follows is no script: unquoted texts there may hold quotes and comment marks
                return;
            } else if (depth == 0 && token.is("state")) {
                stateNameNext = true;
            } else if (declarationScope &&
                       (token.is("function") || token.is("event") || token.is("delegate"))) {
                declaring = true;
                name = Token();
            }
            continue;
        }
        // An editable state's parentheses come before its name: "state() Patrolling"
        if (stateNameNext && (token.isSymbol('(') || token.isSymbol(')')))
            continue;
        stateNameNext = false;
        if (declaring && token.isSymbol('(') && name.kind == Token::Kind::Word && isLetter(name.text.at(0))) {
            const QString key = functionKey(depth == 0 ? QString() : state, lowerName(name.text));
            m_functions.insert(key, m_functions.value(key, name.line));
        }
        // A return type may be "array<string>"; anything else ends what was no declaration
        if (!(token.isSymbol('<') || token.isSymbol('>')))
            declaring = false;
        // In "state Hunting extends Roaming {" the name still waiting is Hunting, as the words
        // after it change nothing; this brace opens its body.
        if (token.isSymbol('{')) {
            if (depth == 0 && !pendingState.isEmpty())
                state = pendingState;
            pendingState.clear();
            ++depth;
        } else if (token.isSymbol('}')) {
            // A stray closing brace must not take the depth below 0, or later declarations would
            // no longer count as class level.
            depth = qMax(0, depth - 1);
            if (depth == 0)
                state.clear();
        } else if (token.isSymbol(';')) {
            // Otherwise, after "state Foo;", the brace of the next function would open Foo's body.
            pendingState.clear();
        }
    }
}

int ScriptDeclarations::lineOf(const QString& state, const QString& function) const {
    if (!function.isEmpty()) {
        // Stored lines start at 1, so 0 means that this state has no such function; one of the
        // same name at class level is not tried.
        if (const int line = m_functions.value(functionKey(state, function)); line > 0)
            return line;
    }
    return state.isEmpty() ? 0 : m_states.value(state.toLower());
}
