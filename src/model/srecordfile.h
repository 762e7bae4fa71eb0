#pragma once

#include <QByteArray>
#include <QString>

// A firmware file in Motorola S-record text (.s19), read whole and checked before anything
// is sent to a boot loader: a file that could never be programmed must be refused before the
// flash is erased. Backspaces are not part of the records (they are never sent).
class TSRecordFile {
public:
    static constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

    // Reads and checks the file; false with Error() saying why in a sentence for the user
    // ("The firmware file F is ..."), Reason() the same without "The firmware file F".
    bool Load(const QString &Path);
    // Checks bytes that claim to be a whole file (Path only names it in the error).
    bool SetContent(const QByteArray &Bytes, const QString &Path = {});
    const QByteArray &Content() const { return FContent; }
    QString Error() const { return FError; }
    QString Reason() const { return FReason; }

    // One record without its line end: "S", the type, the byte count, the address, the data and
    // the checksum in hex pairs. Type is set to the record's type digit.
    static bool RecordValid(const QByteArray &Line, int &Type, bool &ChecksumWrong);

private:
    bool Fail(const QString &Reason);

    QString FPath;
    QByteArray FContent;
    QString FError;
    QString FReason;
};
