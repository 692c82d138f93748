/*
 * Words the compile's messages for the window. The methods only build text from their arguments
 * and the class holds no state, so one object serves every caller of `windowWords`. Some give a
 * whole message, a few with an icon and title of their own, and others a bare sentence.
 */
#include "app/WindowWords.h"

namespace {

class WindowWords : public FrontEndWords {
public:
    Message controlCharacterInName(const QString&, const QString& code) const override {
        return makeMessage({QStringLiteral("The package name holds a control character (%1), which no "
                                           "package name may hold.")
                                .arg(code)});
    }

    // The first input box is the Name of Package field; a name too short to be one passes.
    std::optional<Message> refusedPackageName(const QString& name) const override {
        // "ab" passes for its length and "abc.u" for its ending, while "abc" is refused. The
        // ending is compared with case, so "abc.U" is refused too. An empty optional means no
        // objection.
        if (name.size() > 2 && !name.endsWith(QLatin1String(".u")))
            return makeMessage({QStringLiteral("no *.u file given in first input box")});
        return std::nullopt;
    }

    Message missingDirectory(const QString& typed) const override {
        Message m = makeMessage({QStringLiteral("Unable to find directory: "), typed});
        m.lineBreak = QStringLiteral("\r\n");
        return m;
    }

    // The same whether the compiler was missing or would not start.
    Message compilerNotStarted(CompileCommand command, const modUCC::CompilerSearch&) const override {
        // Only the plain make gets the critical icon and a title that names the compiler; other
        // commands share the second message.
        if (command == CompileCommand::DefaultMake)
            return makeMessage({QStringLiteral("Could not find ucc.exe in the given directory!")},
                               platform::MessageIcon::Critical, QStringLiteral("No UCC.exe"));
        return makeMessage({QStringLiteral("Failed to execute ucc make!")}, platform::MessageIcon::None,
                           QStringLiteral("Error"));
    }

    QString oldPackageKept(const QString& fileName) const override {
        return QStringLiteral("The old %1 was kept (\"Delete If Exists\" is off), so there was nothing to "
                              "build.")
            .arg(fileName);
    }

    QString notListedNorAdded(const QString& baseName, const QString& configName) const override {
        // Both names go in with one `arg` call, so a "%2" inside the package's name is not taken
        // for the second placeholder, as it would be with two chained calls.
        return QStringLiteral("%1 is not listed in EditPackages of %2 and \"Add to EditPackages\" is off.")
            .arg(baseName, configName);
    }

    Message serverNeedsUrl() const override {
        return makeMessage({QStringLiteral("Run as Dedicated Server needs a URL, such as "
                                           "DM-Rankin?game=XGame.xDeathMatch: set it in Run Settings.")},
                           platform::MessageIcon::None, QStringLiteral("Error"));
    }
};

} // namespace

std::shared_ptr<const FrontEndWords> windowWords() {
    // Built at the first call and kept until the program ends; callers get shared ownership of the
    // same constant object.
    static const std::shared_ptr<const FrontEndWords> words = std::make_shared<WindowWords>();
    return words;
}
