/*
 * Keeps one command line in the preferences and runs it to show a file at a line, with the log
 * viewer as the fallback when none is kept. The question in `choose` is filled from the kept
 * command and the known editors found on PATH, and its answer goes through `setCommand`. `open`
 * reads the preference afresh at each call, so a new choice counts from the next file on. It
 * splits the command into arguments before it fills in the placeholders, and that order must stay.
 */
#include "app/SourceEditor.h"

#include "platform/ChoiceQuestions.h"
#include "platform/MessageBoxes.h"
#include "platform/Preferences.h"
#include "platform/ProgramStarter.h"
#include "viewers/LogViewer.h"

namespace sourceeditor {

namespace {

const QString CommandKey = QStringLiteral("editor/command");

struct KnownEditor {
    const char* program;
    const char* command;
};

const KnownEditor KnownEditors[] = {
    {"code", "code -g %f:%l"},
    {"codium", "codium -g %f:%l"},
    {"kate", "kate --line %l %f"},
    {"kwrite", "kwrite --line %l %f"},
    {"gedit", "gedit +%l %f"},
    {"gnome-text-editor", "gnome-text-editor +%l %f"},
    {"xed", "xed +%l %f"},
    {"pluma", "pluma +%l %f"},
    {"mousepad", "mousepad --line %l %f"},
    {"geany", "geany +%l %f"},
    {"subl", "subl %f:%l"},
    {"gvim", "gvim +%l %f"},
    {"nvim-qt", "nvim-qt -- +%l %f"},
    {"emacs", "emacs +%l %f"},
    {"notepad++", "notepad++ -n%l %f"},
};

// The argument with %f replaced by the file and %l by the line, in one pass: a "%l" in the
// file's name stays as it is.
QString expand(const QString& argument, const QString& file, int line) {
    QString expanded;
    for (qsizetype i = 0; i < argument.size(); ++i) {
        const QChar next = i + 1 < argument.size() ? argument.at(i + 1) : QChar();
        if (argument.at(i) == QLatin1Char('%') && (next == QLatin1Char('f') || next == QLatin1Char('l'))) {
            expanded += next == QLatin1Char('f') ? file : QString::number(line);
            ++i;
        } else {
            expanded += argument.at(i);
        }
    }
    return expanded;
}

} // namespace

QString command() {
    return platform::preference(CommandKey).toString();
}

void setCommand(const QString& command) {
    QString message;
    if (!platform::setPreference(CommandKey, command.isEmpty() ? QVariant() : QVariant(command), &message))
        platform::showMessage(message, platform::MessageIcon::Critical);
}

QStringList commonCommands() {
    QStringList commands;
    // The table's order is the order of the choices, and its first editor found is the one
    // `choose` proposes when no command is kept.
    for (const KnownEditor& editor : KnownEditors) {
        if (!platform::findOnPath(QLatin1String(editor.program)).isEmpty())
            commands.append(QLatin1String(editor.command));
    }
    return commands;
}

void choose() {
    const QStringList choices = commonCommands();
    const QString current = command();
    const std::optional<QString> answer = platform::choiceQuestions().ask(
        {QStringLiteral("Source Editor"),
         QStringLiteral("Command line of your source editor (%f stands for the file, %l for the line);\n"
                        "empty to open files in the log viewer:"),
         choices, current.isEmpty() ? choices.value(0) : current});
    // No answer leaves the kept command alone, while an answer of blanks is trimmed to an empty
    // one and so removes it.
    if (answer)
        setCommand(answer->trimmed());
}

void open(const QString& file, int line) {
    QStringList arguments = platform::splitCommandLine(command());
    if (arguments.isEmpty()) {
        // The viewer knows no line, and may know no program for a script: an editor does better
        openInViewer(file, QStringLiteral("Choose your source editor in Actions > Source Editor... to open "
                                          "problems at their line."));
        return;
    }
    // The program's own name is taken off before the loop, so a placeholder in it is not replaced.
    const QString program = arguments.takeFirst();
    // The file goes inside its argument: a path with blanks is still one argument
    for (QString& argument : arguments)
        argument = expand(argument, file, line);
    if (platform::programStarter().startDetached(program, arguments))
        return;
    // Asked only after the start has failed; an empty refusal falls back to the general message.
    const QString refusal = platform::startRefusal(program, arguments);
    platform::showMessage(
        refusal.isEmpty() ? QStringLiteral("Unable to start %1 to show %2").arg(program, file) : refusal);
}

} // namespace sourceeditor
