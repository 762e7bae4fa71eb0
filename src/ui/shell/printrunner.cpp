#include "printrunner.h"

#include "filechooser.h"
#include "printchooser.h"
#include "safefilewriter.h"

#include <QDir>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryDir>

// The print dialog goes through the one chooser the window's prints share, so tests answer it
// in one place.
bool TPrintRunner::Confirmed(QPrinter &Printer, QWidget *Parent)
{
    return TPrintChooser::Execute(Printer, Parent);
}

// A PDF is drawn into a scratch file and replaces the chosen file only when it is complete, so
// a full disk or a missing folder never leaves a cut-off document where a good one was.
bool TPrintRunner::WritePdf(QPrinter &Printer, const QString &File, const TPaint &Paint, QString *Error)
{
    const auto fail = [&](const QString &why) {
        if (Error)
            *Error = QStringLiteral("The PDF could not be written to %1: %2.").arg(QDir::toNativeSeparators(File), why);
        return false;
    };
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return fail(QStringLiteral("no room for a scratch file"));
    const QString drawnFile = scratch.filePath(QStringLiteral("print.pdf"));
    Printer.setOutputFormat(QPrinter::PdfFormat);
    Printer.setOutputFileName(drawnFile);
    const bool painted = Paint(Printer);
    Printer.setOutputFileName(File);
    if (!painted)
        return fail(QStringLiteral("the pages could not be drawn"));
    QFile drawn(drawnFile);
    const QByteArray pdf = drawn.open(QIODevice::ReadOnly) ? drawn.readAll() : QByteArray();
    if (!pdf.startsWith("%PDF") || !pdf.trimmed().endsWith("%%EOF"))
        return fail(QStringLiteral("the document was not completed"));
    QString reason;
    if (!TSafeFileWriter::Write(File, pdf, reason))
        return fail(reason);
    return true;
}

bool TPrintRunner::Run(TMode Mode, const QString &DocName, const TPaint &Paint, QWidget *Parent, QString *Error)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(DocName);
    switch (Mode) {
    case pmPrint:
        if (!Confirmed(printer, Parent))
            return false;
        printer.setDocName(DocName); // the dialog may have replaced it
        if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
            return WritePdf(printer, printer.outputFileName(), Paint, Error);
        return Paint(printer);
    case pmPreview: {
        QPrintPreviewDialog preview(&printer, Parent);
        preview.setWindowTitle(DocName);
        bool drawn = false;
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                         [&](QPrinter *target) { drawn = Paint(*target) || drawn; });
        preview.exec();
        return drawn;
    }
    case pmPdf: {
        TFileChoice choice;
        choice.Kind = TFileChoice::fcSave;
        choice.Caption = QStringLiteral("Export as PDF");
        choice.Dir = QDir::homePath();
        choice.Filter = QStringLiteral("PDF (*.pdf)");
        choice.DefaultSuffix = QStringLiteral("pdf");
        const QString file = TFileChooser::Choose(choice, Parent);
        if (file.isEmpty())
            return false;
        return WritePdf(printer, file, Paint, Error);
    }
    }
    return false;
}
