#pragma once

#include "reportdocument.h"

#include <QFont>
#include <QSizeF>
#include <QString>

class QPagedPaintDevice;
class QPainter;
class QPaintDevice;

// Lays a report out on the pages of a printer or PDF writer: a header with the brand, title and
// date and a footer with the module and "Page N of M" on every page; a table that runs onto the
// next page repeats its header row there. Draws in two runs, the first only counting the pages.
class TReportPainter {
public:
    explicit TReportPainter(const TReportDocument &Document) : FDocument(Document) {}

    // False when the device could not be drawn on (a file that cannot be written, a printer
    // that refused a page).
    bool Paint(QPagedPaintDevice &Device);
    int PageCount() const { return FPages; }

    // Writes the report as an A4 PDF file. The file appears only when it was written completely;
    // otherwise false with the reason, and an existing file stays as it was.
    static bool WritePdf(const TReportDocument &Document, const QString &Path, QString &Error, int *Pages = nullptr);

private:
    struct TRun {
        QPainter *Painter = nullptr; // null: measuring only
        QPaintDevice *Device = nullptr;
        int Page = 0;
        double Y = 0;
        double Top = 0;
        double Bottom = 0;
        double Width = 0;
        bool Failed = false;
    };

    void Layout(TRun &Run);
    void BeginPage(TRun &Run);
    // Starts a new page unless Height still fits on this one.
    void Ensure(TRun &Run, double Height);
    void DrawPageFrame(TRun &Run) const;
    void TitleBlock(TRun &Run);
    // Keeps the heading on one page with the first Following pixels of what comes after it.
    void Heading(TRun &Run, const QString &Text, double Following);
    double LeadHeight(TRun &Run, const TReportDocument::TBlock &Block);
    QSizeF ImageSize(const TRun &Run, const QImage &Image) const;
    void Text(TRun &Run, const QString &Text, bool Strong);
    void Fields(TRun &Run, const TReportDocument::TFields &Fields);
    void Table(TRun &Run, const TReportDocument::TTable &Table);
    double TableRow(TRun &Run, const QStringList &Cells, const QList<double> &Widths, bool Header, bool Marked,
                    bool Draw);
    void Image(TRun &Run, const QImage &Image, const QString &Caption);
    void Signatures(TRun &Run, const TReportDocument::TFields &Signers);

    // Text wrapped into Width, drawn at (X, Y) when Draw is set; returns its height.
    double Wrapped(TRun &Run, const QString &Text, const QFont &Font, double X, double Y, double Width,
                   bool Draw) const;
    double Points(const TRun &Run, double Pt) const;
    QFont Font(double PointSize, bool Bold = false) const;

    const TReportDocument &FDocument;
    int FPages = 0;
};
