// Turns a manual written in Markdown into a PDF file: mkmanual IN.md OUT.pdf
// Runs at build time (without a display: the offscreen platform).
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QImage>
#include <QUrl>
#include <QTextTable>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

// The first level-one heading names the document.
QString TitleOf(const QString &Markdown)
{
    static const QRegularExpression heading(QStringLiteral("^# (.+)$"), QRegularExpression::MultilineOption);
    const auto match = heading.match(Markdown);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

// Tables get some room inside their cells and span the text width.
void FormatTables(QTextDocument &Document)
{
    for (QTextFrame *frame : Document.rootFrame()->childFrames()) {
        auto *table = qobject_cast<QTextTable *>(frame);
        if (!table)
            continue;
        QTextTableFormat format = table->format();
        format.setCellPadding(4);
        format.setCellSpacing(0);
        format.setBorder(0.5);
        format.setBorderCollapse(true);
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        table->setFormat(format);
    }
}

// Pictures (docs/images, named relative to the manual) fit the text width. A picture that is
// missing stops the build rather than leaving a gap in the manual.
bool FormatImages(QTextDocument &Document, double TextWidth)
{
    bool found = true;
    for (QTextBlock block = Document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            if (!format.isValid())
                continue;
            const QImage image = Document.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
            if (image.isNull()) {
                std::fprintf(stderr, "mkmanual: no picture %s\n", qPrintable(format.name()));
                found = false;
                continue;
            }
            // Printing works on a copy of the document, which keeps added resources only.
            Document.addResource(QTextDocument::ImageResource, QUrl(format.name()), image);
            const double width = std::min<double>(TextWidth, image.width());
            format.setWidth(width);
            format.setHeight(width * image.height() / image.width());
            QTextCursor cursor(&Document);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }
    return found;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: mkmanual IN.md OUT.pdf\n");
        return 2;
    }
    QFile in(args[1]);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "mkmanual: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    const QString markdown = QString::fromUtf8(in.readAll());

    QPdfWriter writer(args[2]);
    writer.setTitle(TitleOf(markdown));
    writer.setCreator(QStringLiteral("KSV500 mkmanual"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 16, 18, 16),
                                     QPageLayout::Millimeter));
    writer.setResolution(300);

    QTextDocument document;
    QFont body(QStringLiteral("DejaVu Sans"));
    body.setPointSizeF(10);
    document.setDefaultFont(body);
    document.setDefaultStyleSheet(QStringLiteral("code, pre { font-family: 'DejaVu Sans Mono', monospace; }"));
    document.setBaseUrl(QUrl::fromLocalFile(QFileInfo(args[1]).absolutePath() + QLatin1Char('/')));
    document.setMarkdown(markdown);
    FormatTables(document);
    // The text width of an A4 page with these margins, in the document's units (1/96 inch).
    if (!FormatImages(document, (210.0 - 36.0) / 25.4 * 96.0 * 0.9))
        return 1;
    document.print(&writer);
    if (!QFileInfo(args[2]).isFile() || QFileInfo(args[2]).size() == 0) {
        std::fprintf(stderr, "mkmanual: %s was not written\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}
