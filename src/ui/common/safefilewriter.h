#pragma once

#include <QByteArray>
#include <QString>

// Writes a whole file so that nothing already there is lost: the data goes to a temporary file
// beside the target, every write is checked, and only a complete file replaces the old one. A
// target that is a device (not a regular file) is written in place and checked to the end.
class TSafeFileWriter {
public:
    // False with the reason in Error; an existing file then keeps its content.
    static bool Write(const QString &Path, const QByteArray &Data, QString &Error);
};
