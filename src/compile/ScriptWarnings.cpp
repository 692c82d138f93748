/*
 * Recognises script warnings in single lines of game output and counts how often each one comes.
 * The parser strips the optional prefixes, then tries each opening parenthesis after a space until
 * one starts a well-formed code reference; the text before it is the object, the text after it the
 * message. Any mismatch gives nothing rather than a half-filled warning. The key built from the
 * result leaves the object out, and the counter uses it to fold repeats into one entry.
 */
#include "compile/ScriptWarnings.h"

#include <algorithm>

namespace {

// What the games' logs put before a line: the log's own "Log: ", then the kind of line.
const QLatin1String LogPrefix("Log: ");
const QLatin1String Categories[] = {QLatin1String("Warning: "), QLatin1String("ScriptWarning: "),
                                    QLatin1String("Critical: ")};
const QLatin1String CriticalCategory("Critical: ");

bool isHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// A part of a code path: a name without the characters that part the line.
bool isPathPart(QStringView part) {
    return !part.isEmpty() && std::none_of(part.begin(), part.end(), [](QChar c) {
        return c == u' ' || c == u'(' || c == u')' || c == u':';
    });
}

// "Pkg.Class.Function" or "Pkg.Class.State.Function" after "Function ", "Pkg.Class.State" after
// "State ".
std::optional<ScriptCode> parseCodePath(QStringView path, bool isState) {
    // Splitting keeps empty parts, so "Engine..Tick" is refused by the check that follows instead
    // of passing as a shorter path.
    const QList<QStringView> parts = path.split(u'.');
    if (!std::all_of(parts.begin(), parts.end(), isPathPart))
        return std::nullopt;
    ScriptCode code;
    // The keyword decides what a third part means: "Botpack.Bot.Hunting" is a state after "State "
    // and a class function after "Function ".
    if (isState && parts.size() == 3) {
        code.state = parts.at(2).toString();
    } else if (!isState && (parts.size() == 3 || parts.size() == 4)) {
        code.function = parts.last().toString();
        if (parts.size() == 4)
            code.state = parts.at(2).toString();
    } else {
        return std::nullopt;
    }
    code.package = parts.at(0).toString();
    code.className = parts.at(1).toString();
    return code;
}

// The code's part of the line from its opening parenthesis on, "(Function X.Y.Z:0048) text".
std::optional<ScriptWarning> parseFromCode(QStringView rest) {
    static const QLatin1String kinds[] = {QLatin1String("(Function "), QLatin1String("(State ")};
    bool isState = false;
    qsizetype pathStart = -1;
    for (const QLatin1String& kind : kinds) {
        if (rest.startsWith(kind, Qt::CaseInsensitive)) {
            isState = kind == kinds[1];
            pathStart = kind.size();
        }
    }
    if (pathStart < 0)
        return std::nullopt;
    // The first closing parenthesis ends the code, so the message may hold parentheses of its own.
    const qsizetype close = rest.indexOf(u')', pathStart);
    if (close < 0)
        return std::nullopt;
    const QStringView inside = rest.sliced(pathStart, close - pathStart);
    // "Engine.Pickup.SpawnCopy:0048" parts into the path and the offset "0048", which stays text
    // and keeps its leading zeros. A further colon would be left in the path, where isPathPart
    // refuses it.
    const qsizetype colon = inside.lastIndexOf(u':');
    if (colon < 0)
        return std::nullopt;
    const QStringView offset = inside.sliced(colon + 1);
    if (offset.isEmpty() || !std::all_of(offset.begin(), offset.end(), isHexDigit))
        return std::nullopt;
    const std::optional<ScriptCode> code = parseCodePath(inside.first(colon), isState);
    if (!code)
        return std::nullopt;
    // The message must be set off by a space and must not be blank; a line that stops at the
    // parenthesis fails here too.
    QStringView text = rest.sliced(close + 1);
    if (!text.startsWith(u' '))
        return std::nullopt;
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    ScriptWarning warning;
    warning.code = *code;
    warning.offset = offset.toString();
    warning.text = text.toString();
    return warning;
}

} // namespace

QString ScriptCode::path() const {
    QStringList parts{package, className};
    if (!state.isEmpty())
        parts.append(state);
    if (!function.isEmpty())
        parts.append(function);
    return parts.join(u'.');
}

// The critical flag is left out as well, so lines that differ only in their category share a key.
QString ScriptWarning::key() const {
    return code.path() + u':' + offset + u'\n' + text;
}

QString ScriptWarning::problemText() const {
    return text + QStringLiteral(" in ") + code.path();
}

std::optional<ScriptWarning> parseScriptWarning(QStringView line) {
    // Most lines are none: the code's parenthesis is the cheap test
    if (!line.contains(QLatin1String(" (")))
        return std::nullopt;
    // The log's prefix has to go first: in "Log: ScriptWarning: ..." the category starts the line
    // only after that.
    if (line.startsWith(LogPrefix))
        line = line.sliced(LogPrefix.size());
    bool critical = false;
    for (const QLatin1String& category : Categories) {
        if (line.startsWith(category)) {
            critical = category == CriticalCategory;
            line = line.sliced(category.size());
            break;
        }
    }
    // The object's name comes first, and holds no parenthesis of its own
    for (qsizetype at = line.indexOf(QLatin1String(" (")); at > 0;
         at = line.indexOf(QLatin1String(" ("), at + 1)) {
        // A parenthesis that opens no code reference is passed over and the next one is tried.
        std::optional<ScriptWarning> warning = parseFromCode(line.sliced(at + 1));
        if (!warning)
            continue;
        warning->object = line.first(at).trimmed().toString();
        // Reached with nothing but spaces before the parenthesis: a warning without its object is
        // not accepted.
        if (warning->object.isEmpty())
            return std::nullopt;
        warning->critical = critical;
        return warning;
    }
    return std::nullopt;
}

bool WarningRepeats::add(const ScriptWarning& warning) {
    const QString key = warning.key();
    const auto found = m_index.constFind(key);
    if (found != m_index.cend()) {
        // The entry keeps the warning as first seen, so its object is that of the first
        // occurrence.
        ++m_order[*found].times;
        return false;
    }
    // The size before the append is the new entry's place. Entries are never removed or moved, so
    // stored places stay right.
    m_index.insert(key, m_order.size());
    m_order.append(Seen{warning, 1});
    return true;
}

QStringList WarningRepeats::countLines() const {
    if (m_order.isEmpty())
        return {};
    // Sorts a copy, because m_index holds places in m_order.
    QList<Seen> sorted = m_order;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Seen& a, const Seen& b) { return a.times > b.times; });
    // After the sort the first count is the largest and sets the column: with 1200 and 7, the 7
    // gets three spaces before it.
    const int width = int(QString::number(sorted.first().times).size());
    QStringList lines{QStringLiteral("Script warnings, most frequent first:")};
    // Message and offset go in through one arg call, so a "%3" inside a message is not replaced.
    for (const Seen& seen : std::as_const(sorted))
        lines.append(QStringLiteral("%1 x %2:%3")
                         .arg(QString::number(seen.times), width)
                         .arg(seen.warning.problemText(), seen.warning.offset));
    return lines;
}
