#pragma once

#include <QString>
#include <QWidget>

class QPdfDocument;
class QPdfView;
class QPlainTextEdit;
class QStackedWidget;

// The document viewer: a window of its own, beside the main window, that shows a PDF file
// (the manuals) or any other file as read-only text, XML indented and highlighted (.ksv).
// One viewer serves every request; a new one replaces the document and the size.
class TWebBrowserDlg : public QWidget {
    Q_OBJECT
public:
    explicit TWebBrowserDlg(QWidget *Parent = nullptr);

    // Shows FileName without waiting; false when it does not exist or cannot be shown.
    bool ShowDocument(const QString &FileName, int Height, int Width);
    bool ShowDocument(const QString &FileName) { return ShowDocument(FileName, 348, 512); }

    QString FileName() const { return FFileName; }
    QPdfDocument *PdfDocument() const { return FPdf; }
    QPdfView *PdfView() const { return FPdfView; }
    QPlainTextEdit *TextView() const { return FText; }
    bool ShowsPdf() const;

    // The text shown for a non-PDF file: XML indented by two blanks, other text as it is.
    static QString DisplayText(const QByteArray &Content);

private:
    bool LoadPdf(const QString &FileName);
    bool LoadText(const QString &FileName);
    void CentreOnDesktop();

    QString FFileName;
    QStackedWidget *WBrowser = nullptr;
    QPdfDocument *FPdf = nullptr;
    QPdfView *FPdfView = nullptr;
    QPlainTextEdit *FText = nullptr;
};
