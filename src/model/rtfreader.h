#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Reads the text of a rich-text (RTF) document; a file that is not RTF is taken as plain
// text (UTF-8 when it is valid UTF-8, else Windows-1252). Formatting is dropped. The parser
// makes one pass without recursion and refuses what no word processor writes (groups nested
// deeper than MaxDepth, overlong control words, files above MaxBytes), so a hostile file
// fails cleanly instead of exhausting the program.
class TRtfReader {
public:
    static constexpr int MaxDepth = 500;
    static constexpr int MaxWordLength = 32;
    static constexpr qsizetype MaxBytes = 64 * 1024 * 1024;

    // False with a reason in Error when Data is RTF that cannot be read.
    static bool Read(const QByteArray &Data, QString &Text, QString &Error);
    static bool IsRtf(const QByteArray &Data);
    static QString PlainText(const QByteArray &Data);

private:
    struct TGroupState {
        bool Skip = false;
        int Uc = 1;
    };

    explicit TRtfReader(const QByteArray &Data) : FData(Data) {}
    bool Parse();
    bool ControlWord();
    void ControlSymbol(char Ch);
    void Word(const QByteArray &Name, bool HasParam, qint64 Param);
    void AppendText(const QString &Text);
    void AppendByte(uchar Byte);
    bool Fail(const QString &Reason);

    const QByteArray &FData;
    qsizetype FPos = 0;
    QList<TGroupState> FGroups;
    bool FGroupStart = false;  // the next token is the first of a new group
    int FFallbackLeft = 0;     // characters still to skip after a \u
    bool FEnded = false;       // the document's outer group is closed
    QString FText;
    QString FError;
};
