/*
 * Shows documents in a window of its own that stacks a PDF view and a read-only text view.
 * ShowDocument chooses between them by the .pdf suffix, loads the file, and switches the stack
 * only when loading succeeded. The file name and window title change only after a successful load.
 * Text files pass through DisplayText and are then coloured by a TXmlHighlighter attached to the
 * text view's document.
 */
#include "webbrowserdlg.h"

#include "xmlhighlighter.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPdfDocument>
#include <QPdfView>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStackedWidget>
#include <QTextStream>
#include <QVBoxLayout>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

TWebBrowserDlg::TWebBrowserDlg(QWidget *Parent) : QWidget(Parent, Qt::Window)
{
    setObjectName(QStringLiteral("WebBrowserDlg"));
    // An open document must not keep the program running once the main window is closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    WBrowser = new QStackedWidget(this);
    WBrowser->setObjectName(QStringLiteral("WBrowser"));
    FPdf = new QPdfDocument(this);
    FPdfView = new QPdfView(WBrowser);
    FPdfView->setObjectName(QStringLiteral("PdfView"));
    FPdfView->setDocument(FPdf);
    FPdfView->setPageMode(QPdfView::PageMode::MultiPage);
    FPdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    FText = new QPlainTextEdit(WBrowser);
    FText->setObjectName(QStringLiteral("TextView"));
    FText->setReadOnly(true);
    FText->setLineWrapMode(QPlainTextEdit::NoWrap);
    FText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The highlighter is installed on the text document, which owns it, so no pointer to it is
    // kept. It re-colours whatever setPlainText puts in.
    new TXmlHighlighter(FText->document());
    // ShowsPdf compares the current widget rather than a page index, so the order in which pages
    // are added does not matter to it.
    WBrowser->addWidget(FPdfView);
    WBrowser->addWidget(FText);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(WBrowser);
}

bool TWebBrowserDlg::ShowsPdf() const
{
    return WBrowser->currentWidget() == FPdfView;
}

bool TWebBrowserDlg::ShowDocument(const QString &FileName, int Height, int Width)
{
    // isFile is false for a missing path and for a directory.
    if (!QFileInfo(FileName).isFile())
        return false;
    // The suffix check ignores case, so "Manual.PDF" opens in the PDF view; any other suffix is
    // shown as text.
    const bool pdf = FileName.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
    if (!(pdf ? LoadPdf(FileName) : LoadText(FileName)))
        return false;
    FFileName = FileName;
    setWindowTitle(FileName);
    resize(Width, Height);
    // The window is centred only when it was hidden. A window that is already open keeps its place
    // but takes the new size.
    if (!isVisible())
        CentreOnDesktop();
    show();
    raise();
    activateWindow();
    return true;
}

bool TWebBrowserDlg::LoadPdf(const QString &FileName)
{
    // The previous document is dropped before loading, so a failed load leaves the PDF view empty.
    FPdf->close();
    if (FPdf->load(FileName) != QPdfDocument::Error::None)
        return false;
    WBrowser->setCurrentWidget(FPdfView);
    return true;
}

bool TWebBrowserDlg::LoadText(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    FText->setPlainText(DisplayText(file.readAll()));
    WBrowser->setCurrentWidget(FText);
    return true;
}

// XML is read with its own declared encoding and written again indented by two blanks, with
// the declaration and the attributes as the file has them; text that is not well-formed XML is
// shown unchanged (as Latin-1 unless it is valid UTF-8).
QString TWebBrowserDlg::DisplayText(const QByteArray &Content)
{
    // Only content that starts with '<' after trimming is tried as XML.
    if (Content.trimmed().startsWith('<')) {
        QString indented;
        QXmlStreamReader reader(Content);
        QXmlStreamWriter writer(&indented);
        writer.setAutoFormatting(true);
        writer.setAutoFormattingIndent(2);
        QString declaration;
        while (!reader.atEnd()) {
            reader.readNext();
            // Whitespace tokens are dropped so the writer's auto-formatting, not the file's own
            // layout, decides the indentation.
            if (reader.isWhitespace() || reader.tokenType() == QXmlStreamReader::EndDocument)
                continue;
            if (reader.tokenType() == QXmlStreamReader::StartDocument) {
                // The declaration is copied from the raw bytes, up to the first "?>", so the
                // encoding and attributes appear exactly as the file has them. For example, "<?xml
                // version=\"1.0\"?>\n<a/>" gives the declaration line followed by a newline.
                const qsizetype end = Content.indexOf("?>");
                declaration = QString::fromLatin1(Content.left(end + 2).trimmed()) + QLatin1Char('\n');
                continue;
            }
            writer.writeCurrentToken(reader);
        }
        // On a parse error, the partly written output is discarded and the content falls through
        // to be shown as plain text.
        if (!reader.hasError())
            return declaration + indented.trimmed();
    }
    const QString utf8 = QString::fromUtf8(Content);
    // Invalid UTF-8 decodes to replacement characters, which is the sign to decode the bytes as
    // Latin-1 instead.
    return utf8.contains(QChar::ReplacementCharacter) ? QString::fromLatin1(Content) : utf8;
}

void TWebBrowserDlg::CentreOnDesktop()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // The window's own size, without its frame, is centred on the available screen area.
        QRect place(QPoint(), size());
        place.moveCenter(screen->availableGeometry().center());
        move(place.topLeft());
    }
}
