#include "printrunner.h"

#include "filechooser.h"
#include "printchooser.h"

#include <QDir>
#include <QPrintPreviewDialog>
#include <QPrinter>

// The print dialog goes through the one chooser the window's prints share, so tests answer it
// in one place.
bool TPrintRunner::Confirmed(QPrinter &Printer, QWidget *Parent)
{
    return TPrintChooser::Execute(Printer, Parent);
}

bool TPrintRunner::Run(TMode Mode, const QString &DocName, const TPaint &Paint, QWidget *Parent)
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
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return Paint(printer);
    }
    }
    return false;
}
