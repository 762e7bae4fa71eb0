#include "printrunner.h"

#include "filechooser.h"
#include "printchooser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>

// The print dialog goes through the one chooser the window's prints share, so tests answer it
// in one place.
bool TPrintRunner::Confirmed(QPrinter &Printer, QWidget *Parent)
{
    return TPrintChooser::Execute(Printer, Parent);
}

// The printer's PDF engine only says that it could not draw; the file is tried first, so the
// user learns why (no such folder, no permission), and checked afterwards.
bool TPrintRunner::WritePdf(QPrinter &Printer, const QString &File, const TPaint &Paint, QString *Error)
{
    const auto fail = [&](const QString &why) {
        if (Error)
            *Error = QStringLiteral("The PDF could not be written to %1: %2.").arg(QDir::toNativeSeparators(File), why);
        return false;
    };
    QFile probe(File);
    const bool existed = probe.exists();
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Append)) // appending keeps an existing file
        return fail(probe.errorString());
    probe.close();
    if (!existed)
        probe.remove();
    Printer.setOutputFormat(QPrinter::PdfFormat);
    Printer.setOutputFileName(File);
    if (!Paint(Printer))
        return fail(QStringLiteral("the pages could not be drawn"));
    if (QFileInfo(File).size() == 0)
        return fail(QStringLiteral("the file stayed empty"));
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
