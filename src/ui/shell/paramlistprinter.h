#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>

class QPainter;
class QPrinter;
class TApplInfo;
class TKSVModCommProt;
class TModCommandList;

// Prints the module's parameter list as plain text lines: a three-line header (brand, date,
// module ID) and one line per parameter (21 per characteristic curve), continued on as many
// pages as it needs.
class TParamListPrinter {
public:
    TParamListPrinter(TKSVModCommProt *Engine, const TApplInfo *Info);

    // False without printing when the command list is empty.
    bool PrintParameterList(QPrinter &Printer);

    // The body lines for the list and the module's access code.
    static QStringList BuildLines(const TModCommandList &List, uint16_t AccessCode);
    // Replaces the characters of Line from Column (counted from 1) with Text, lengthening the
    // line as needed.
    static QString Replace(const QString &Line, int Column, const QString &Text);
    static QString HeaderLine1(const QString &Company, const QString &Product, int Page);
    static QString HeaderLine2(const QDateTime &Now);

    // Body lines one page holds on this printer.
    static int PageCapacity(QPrinter &Printer);

private:
    struct TLayout {
        int X = 0;
        int Top = 0;        // header line 1
        int BodyTop = 0;    // first body line
        int BodyLine = 0;   // height of a body line
        int PageBottom = 0; // last usable pixel row
    };
    static TLayout Layout(QPrinter &Printer);
    void DrawHeader(QPainter &Painter, const TLayout &Layout, int Page, const QDateTime &Now) const;

    TKSVModCommProt *FEngine;
    const TApplInfo *FInfo;
};
