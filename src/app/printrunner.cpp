/*
 * Prints, previews or exports to PDF through one painting callback, on a high-resolution printer
 * named after the document. Confirmation for printing comes from a process-wide answerer when one
 * is set, and from a modal print dialog otherwise. Run returns whether the callback reported
 * drawing something.
 */
#include "printrunner.h"

#include "filechooser.h"

#include <QDir>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

// This is a static created on first use and shared by every call in the process. An empty function
// means the real print dialog is shown.
TPrintRunner::TPrintDialogAnswerer &DialogAnswerer()
{
    static TPrintRunner::TPrintDialogAnswerer answerer;
    return answerer;
}

} // namespace

void TPrintRunner::SetPrintDialogAnswerer(TPrintDialogAnswerer Answerer)
{
    DialogAnswerer() = std::move(Answerer);
}

bool TPrintRunner::Confirmed(QPrinter &Printer, QWidget *Parent)
{
    if (DialogAnswerer())
        return DialogAnswerer()(Printer);
    QPrintDialog dialog(&Printer, Parent);
    return dialog.exec() == QDialog::Accepted;
}

bool TPrintRunner::Run(TMode Mode, const QString &DocName, const TPaint &Paint, QWidget *Parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(DocName);
    switch (Mode) {
    case pmPrint:
        // Paint runs only after the printer was confirmed. A refused dialog returns false without
        // drawing.
        return Confirmed(printer, Parent) && Paint(printer);
    case pmPreview: {
        QPrintPreviewDialog preview(&printer, Parent);
        preview.setWindowTitle(DocName);
        // The preview may ask for the pages more than once. Paint is evaluated first on every
        // request, and drawn stays true once any pass has reported drawing.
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
        // An empty file name ends the export without painting and without touching the printer's
        // output settings.
        if (file.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return Paint(printer);
    }
    }
    // Reached only for a mode value that none of the cases handle.
    return false;
}
