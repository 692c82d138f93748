/*
 * Resolves names on disk without regard to letter case and picks the package list out of
 * configuration text. Outside Windows, findFile walks a path one component at a time and leaves
 * each step to entryIn, so a folder typed in the wrong case is corrected before its contents are
 * searched. editPackagesOf works on bytes already read and opens nothing.
 */
#include "DemoConfig.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

QString entryIn(const QString& folder, const QString& name) {
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    if (QFileInfo::exists(prefix + name))
        return prefix + name;
    // Sorting fixes the choice when several entries differ only in letter case: the first in name
    // order wins.
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return prefix + entry;
    }
    return prefix + name;
}

QString findFile(const QString& folder, const QString& pathText) {
#ifdef Q_OS_WIN
    const QFileInfo info(QDir(folder).filePath(QDir::fromNativeSeparators(pathText)));
    return info.isFile() ? info.absoluteFilePath() : QString();
#else
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    QString path = folder;
    if (pathText.startsWith(QLatin1Char('/')) || pathText.startsWith(QLatin1Char('\\')))
        path = QStringLiteral("/");
    const QStringList parts = pathText.split(separators, Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        // The listing in entryIn omits these two, and they have no case to match, so they are
        // appended as they stand.
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            path += QLatin1Char('/') + part;
        else
            path = entryIn(path, part);
    }
    return !parts.isEmpty() && QFileInfo(path).isFile() ? QFileInfo(path).absoluteFilePath() : QString();
#endif
}

QStringList editPackagesOf(const QByteArray& configText) {
    QStringList packages;
    const QList<QByteArray> lines = configText.split('\n');
    for (const QByteArray& rawLine : lines) {
        const QString line = QString::fromLocal8Bit(rawLine).trimmed();
        if (line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1String("//")))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        // Section headers play no part: the key counts wherever it appears.
        if (line.left(equals).trimmed().compare(QLatin1String("EditPackages"), Qt::CaseInsensitive) != 0)
            continue;
        const QString name = line.mid(equals + 1).trimmed();
        if (!name.isEmpty())
            packages.append(name);
    }
    return packages;
}
