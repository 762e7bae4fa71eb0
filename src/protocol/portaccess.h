#pragma once

#include <QString>

// Why a serial port could not be opened, in words a service engineer can act on: for a port
// the user may not open, the group that owns the device and the command to join it; for a
// busy port, that another program holds it.
class TPortAccess {
public:
    // The message for an open of Port that failed with the system error Error (an errno value).
    static QString OpenFailureText(const QString &Port, int Error);
    static QString BusyText(const QString &Port);
    // Name of the group that owns the file at Path; empty when it cannot be read.
    static QString GroupOf(const QString &Path);
    // Name of the user this program runs as.
    static QString UserName();
    // Whether the user's entry in the group list names the group, and whether this process
    // already has it (a login session older than the membership does not).
    static bool UserListedIn(const QString &Group);
    static bool ProcessHasGroup(const QString &Path);
};
