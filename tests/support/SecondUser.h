#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#ifndef Q_OS_WIN
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// Another user of the machine and the group of a shared game installation ("games"), as the
// administrator makes them, for the tests of what one user may lay in a folder for another. Made
// once (root only) and kept: test programs that run at the same time share them.
class SecondUser {
public:
    SecondUser() {
#ifdef Q_OS_WIN
        m_reason = QStringLiteral("a second user of the machine is made on Linux only");
#else
        if (::geteuid() != 0) {
            m_reason = QStringLiteral("making a second user needs root");
            return;
        }
        // Another test program may be making them at the same moment, and holds the user database then.
        for (int attempt = 0; attempt < 50 && !lookUp(); ++attempt) {
            if (!::getgrnam(GroupName))
                runTool("groupadd", {"--system", GroupName});
            else
                runTool("useradd", {"--system", "--no-create-home", "--shell", "/usr/sbin/nologin", "--gid",
                                    GroupName, UserName});
            if (!lookUp())
                QThread::msleep(100);
        }
        if (!lookUp())
            m_reason = QStringLiteral("useradd could not make the user %1").arg(QLatin1String(UserName));
#endif
    }

    bool available() const {
        return m_reason.isEmpty();
    }
    const QString& reason() const {
        return m_reason;
    }
    uint userId() const {
        return m_userId;
    }
    uint groupId() const {
        return m_groupId;
    }

    // Runs the command as that user, in the folder (which that user need not reach from the root);
    // true when it exited 0.
    bool run(const QStringList& command, const QString& folder) const {
        QProcess process;
        process.setWorkingDirectory(folder);
        process.start(QStringLiteral("setpriv"),
                      QStringList{"--reuid", QString::number(m_userId), "--regid", QString::number(m_groupId),
                                  "--clear-groups", "--"} +
                          command);
        return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

#ifndef Q_OS_WIN
    // The folder as a game installed for a group is: the administrator's, writable by the group, new
    // entries in the group (root:games, mode 2775).
    bool shareWithGroup(const QString& folder) const {
        const QByteArray path = QFile::encodeName(folder);
        return ::chown(path.constData(), 0, m_groupId) == 0 && ::chmod(path.constData(), 02775) == 0;
    }
#endif

private:
    static constexpr const char* UserName = "brevlon-other";
    static constexpr const char* GroupName = "brevlon-games";

#ifndef Q_OS_WIN
    bool lookUp() {
        const struct passwd* user = ::getpwnam(UserName);
        const struct group* group = ::getgrnam(GroupName);
        if (!user || !group)
            return false;
        m_userId = user->pw_uid;
        m_groupId = group->gr_gid;
        return true;
    }

    static void runTool(const char* tool, const QStringList& arguments) {
        QProcess process;
        process.start(QString::fromLatin1(tool), arguments);
        process.waitForFinished(10000);
    }
#endif

    QString m_reason;
    uint m_userId = 0;
    uint m_groupId = 0;
};
