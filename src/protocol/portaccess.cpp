/*
 * Turns a failed open of a serial port into a message the user can act on. OpenFailureText chooses
 * the case from the errno value. A busy port goes to BusyText, and errors other than access
 * denials get the system's own text. An access denial is explained using the owning group from
 * GroupOf, the user from UserName and the two membership checks. On builds without Q_OS_UNIX the
 * group helpers return empty or false, so every access denial ends in the ask-the-administrator
 * text.
 */
#include "portaccess.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <vector>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

QString TPortAccess::OpenFailureText(const QString &Port, int Error)
{
    if (Error == EBUSY)
        return BusyText(Port);
    if (Error != EACCES && Error != EPERM)
        return QStringLiteral("cannot open the port %1: %2").arg(Port, QString::fromLocal8Bit(std::strerror(Error)));
    const QString group = GroupOf(Port);
    const QString user = UserName();
    // When the owner cannot be read, or the device belongs to root, there is no group worth
    // joining, so the message only points to the administrator.
    if (group.isEmpty() || group == QLatin1String("root"))
        return QStringLiteral("You may not open %1 (permission denied). Ask the administrator to give your user "
                              "access to the port.")
            .arg(Port);
    // A user listed in the group whose process still lacks it joined after this session began. For
    // example, a user added to the port's group an hour after logging in gets the log-out advice
    // rather than the usermod command.
    if (UserListedIn(group) && !ProcessHasGroup(Port))
        return QStringLiteral("You may not open %1 yet: your user %2 was added to the group \"%3\" that owns the "
                              "port, but this login session started before. Log out and in again.")
            .arg(Port, user, group);
    return QStringLiteral("You may not open %1: the port belongs to the group \"%2\" and your user %3 is not in "
                          "it. Join the group with \"sudo usermod -aG %2 %3\", then log out and in again.")
        .arg(Port, group, user);
}

QString TPortAccess::BusyText(const QString &Port)
{
    return QStringLiteral("%1 is busy: another program holds the port (a terminal program, a modem manager or a "
                          "second KSV500). Close it and connect again.")
        .arg(Port);
}

QString TPortAccess::GroupOf(const QString &Path)
{
#ifdef Q_OS_UNIX
    struct stat info {};
    // stat follows symbolic links, so for a link to the device the group read is the device's own.
    if (::stat(QFileInfo(Path).absoluteFilePath().toLocal8Bit().constData(), &info) != 0)
        return {};
    if (const group *entry = ::getgrgid(info.st_gid))
        return QString::fromLocal8Bit(entry->gr_name);
    // A group id with no group entry is shown as its number.
    return QString::number(info.st_gid);
#else
    Q_UNUSED(Path);
    return {};
#endif
}

QString TPortAccess::UserName()
{
#ifdef Q_OS_UNIX
    if (const passwd *entry = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(entry->pw_name);
#endif
    const QString name = qEnvironmentVariable("USER");
    // Falls back to the literal "$USER" so the suggested usermod command still works when pasted
    // into a shell.
    return name.isEmpty() ? QStringLiteral("$USER") : name;
}

bool TPortAccess::UserListedIn(const QString &Group)
{
#ifdef Q_OS_UNIX
    const group *entry = ::getgrnam(Group.toLocal8Bit().constData());
    if (!entry)
        return false;
    const QByteArray user = UserName().toLocal8Bit();
    // gr_mem is a null-terminated list of the group's listed members only. A user whose primary
    // group this is does not appear here.
    for (char **member = entry->gr_mem; member && *member; ++member)
        if (user == *member)
            return true;
#else
    Q_UNUSED(Group);
#endif
    return false;
}

bool TPortAccess::ProcessHasGroup(const QString &Path)
{
#ifdef Q_OS_UNIX
    struct stat info {};
    if (::stat(Path.toLocal8Bit().constData(), &info) != 0)
        return false;
    // The effective group is checked apart from the supplementary list, since getgroups need not
    // include it.
    if (::getegid() == info.st_gid)
        return true;
    // A call with size 0 only asks for the count. A failed call (negative count), or a second call
    // that returns a different count, leaves the answer false.
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(std::max(count, 0));
    if (count > 0 && ::getgroups(count, groups.data()) == count)
        for (gid_t gid : groups)
            if (gid == info.st_gid)
                return true;
#else
    Q_UNUSED(Path);
#endif
    return false;
}
