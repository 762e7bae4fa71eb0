#pragma once

#include <QByteArray>
#include <QString>

// Writes plain text as a small rich-text (RTF) document: one font, one paragraph per line.
// Characters outside printable ASCII are written as Unicode escapes with a Windows-1252
// fallback, so word processors old and new show them.
class TRtfWriter {
public:
    static QByteArray Write(const QString &Text, const QString &FontName, int PointSize);

private:
    static void AppendChar(QByteArray &Out, char16_t Ch);
};
