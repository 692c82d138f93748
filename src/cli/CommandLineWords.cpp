/*
 * Words the messages of a compile for a terminal. Callers share one object, which holds no state:
 * its methods build their text from their arguments alone. A method that has nothing to say
 * returns an empty message or nullopt.
 */
#include "cli/CommandLineWords.h"

#include "gamefiles/CompilerSearch.h"

namespace {

// The name with its control characters shown as such, fit for one line of a message.
QString shownName(QString name) {
    // Line breaks and tabs count as control characters too. The replacement is one for one on a
    // copy, so "a", a line break and "b.u" become five characters on a single line, and the
    // caller's name stays as it was.
    for (QChar& c : name) {
        if (c.category() == QChar::Other_Control)
            c = QChar::ReplacementCharacter;
    }
    return name;
}

class CommandLineWords : public FrontEndWords {
public:
    Message controlCharacterInName(const QString& name, const QString& code) const override {
        // Both values go into one arg call, so a "%1" inside the name is printed as it stands, not
        // filled in.
        return makeMessage({QStringLiteral("the package name holds a control character (%1): %2")
                                .arg(code, shownName(name))});
    }

    std::optional<Message> refusedPackageName(const QString& name) const override {
        // The test minds case, so "Foo.U" is refused. An empty name is refused here as well, which
        // leaves the length test below only ".u" itself to catch.
        if (!name.endsWith(QLatin1String(".u")))
            return makeMessage({QStringLiteral("the package name must end in .u: ") + name});
        if (name.size() <= 2)
            return makeMessage({QStringLiteral("the package name is empty: ") + name});
        return std::nullopt;
    }

    Message missingDirectory(const QString& typed) const override {
        return makeMessage({QStringLiteral("the game folder does not exist: ") + typed});
    }

    // By either command; a compiler that was not found is said by the search's words alone.
    Message compilerNotStarted(CompileCommand, const modUCC::CompilerSearch& search) const override {
        if (!search.found())
            return Message();
        return makeMessage({QStringLiteral("could not start the compiler ") + search.compiler.program});
    }

    QString oldPackageKept(const QString& fileName) const override {
        return QStringLiteral("The old %1 was kept (--keep), so there was nothing to build.").arg(fileName);
    }

    QString notListedNorAdded(const QString& baseName, const QString& configName) const override {
        return QStringLiteral("%1 is not listed in EditPackages of %2 and --no-edit-packages was given.")
            .arg(baseName, configName);
    }

    Message serverNeedsUrl() const override {
        return makeMessage(
            {QStringLiteral("run --server needs a URL, such as DM-Rankin?game=XGame.xDeathMatch")});
    }
};

} // namespace

std::shared_ptr<const FrontEndWords> commandLineWords() {
    // Built on the first call and kept until the program ends; later calls return the same object.
    static const std::shared_ptr<const FrontEndWords> words = std::make_shared<CommandLineWords>();
    return words;
}
