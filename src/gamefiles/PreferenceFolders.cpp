#include "gamefiles/PreferenceFolders.h"

#include <QDir>
#include <QRegularExpression>

namespace modUCC {

QStringList KnownPreferenceFolders() {
#ifdef Q_OS_WIN
    return {};
#else
    const QString home = QDir::homePath();
    return {home + QStringLiteral("/.ut2004/System/"), home + QStringLiteral("/.utpg/System/")};
#endif
}

QString PreferenceFolderNamedIn(const QString& output) {
    static const QRegularExpression line(QStringLiteral("^WARNING: using preference directory: (.+?)\\r?$"),
                                         QRegularExpression::MultilineOption);
    // The ports say it before anything else: look at the start of the output only.
    const QRegularExpressionMatch match = line.match(QStringView(output).left(4096));
    if (!match.hasMatch())
        return {};
    QString folder = match.captured(1).trimmed();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace modUCC
