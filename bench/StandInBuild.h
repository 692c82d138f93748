#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// A game folder whose System/ucc.exe is the stand-in compiler building MyPkg.u as a large build
// does: so many bytes of varied output (CR LF lines, one in 50 a warning of its own naming a source
// of four packages), the same lines in UCC.log with the log's prefixes, then the log's success line.
class StandInBuild {
public:
    explicit StandInBuild(qint64 bytes) : StandInBuild("varied " + QByteArray::number(bytes) + "\n") {}
    // Output of the script's own commands instead.
    explicit StandInBuild(const QByteArray& output) {
        QDir().mkpath(system());
        QDir().mkpath(folder() + QStringLiteral("/MyPkg/Classes"));
        write(folder() + QStringLiteral("/MyPkg/Classes/MyPkg.uc"), "class MyPkg extends Object;\r\n");
        // The sources that the varied output's warnings name, so that their paths resolve as a real
        // build's do
        for (int package = 0; package < 4; ++package) {
            const QString classes = folder() + QStringLiteral("/Pkg%1/Classes").arg(package);
            QDir().mkpath(classes);
            for (int actor = 0; actor < 997; ++actor)
                write(classes + QStringLiteral("/Actor%1.uc").arg(actor), "class Actor extends Object;\r\n");
        }
        write(system() + QStringLiteral("/UT2004.ini"), "[Editor.EditorEngine]\r\nEditPackages=Core\r\n");
        if (!QFile::copy(QStringLiteral(FAKEUCC_PATH), program()))
            qFatal("cannot copy the stand-in compiler");
        write(system() + QStringLiteral("/fakeucc-script.txt"),
              output + "build MyPkg.u\nlog \\r\\nLog: Success - 0 error(s)\\r\\n\n");
    }
    QString folder() const { return m_root.path() + QStringLiteral("/UT2004"); }
    QString system() const { return folder() + QStringLiteral("/System"); }
    QString program() const { return system() + QStringLiteral("/ucc.exe"); }
    // A folder of the run's own for the settings and the temporary files.
    QString home() const { return m_root.path() + QStringLiteral("/home"); }

private:
    static void write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
    }

    QTemporaryDir m_root;
};
