/*
 * Keeps an XML document model (FModel) whose root element carries a settable name and a version
 * attribute, and moves it to and from ISO-8859-1 files. Saving does not use the DOM's own output:
 * WriteElement serialises the root by hand, putting the attributes named by AttributeOrder first
 * and the rest after them in sorted order, indenting two blanks per level and escaping text so
 * that Latin-1 bytes can carry every character. Loading reads at most MaxFileSize plus one byte,
 * then ParseUntrusted checks limits with a stream reader before a QDomDocument is built, and
 * FModel is replaced only when both passes succeed. FLastError keeps the reason of the last failed
 * save or load.
 */
#include "osxmlbasedom.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

const QString Indent = QStringLiteral("  ");

// Characters that XML 1.0 does not allow at all.
bool IsXmlChar(char32_t c)
{
    // These are the XML 1.0 character ranges; surrogates 0xD800 to 0xDFFF, 0xFFFE and 0xFFFF fall
    // outside them, so a control character such as 0x1 is dropped by Escape.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// Escapes text for an attribute value (inAttribute) or element content. Characters beyond
// Latin-1 become character references so that the ISO-8859-1 file keeps them; characters XML
// cannot carry are dropped.
QString Escape(const QString &text, bool inAttribute)
{
    QString out;
    out.reserve(text.size());
    // toUcs4 delivers a character outside the BMP as one code point, so U+1F600 becomes the single
    // reference "&#128512;" instead of two surrogate halves.
    for (char32_t c : text.toUcs4()) {
        switch (c) {
        // Inside this switch, continue moves on to the next character of the loop, so markup
        // characters never reach the checks below.
        case U'&': out += QStringLiteral("&amp;"); continue;
        case U'<': out += QStringLiteral("&lt;"); continue;
        case U'>': out += QStringLiteral("&gt;"); continue;
        default: break;
        }
        if (!IsXmlChar(c))
            continue;
        if (inAttribute && (c == U'"' || c == U'\t' || c == U'\n' || c == U'\r')) {
            // Attribute-value normalisation would turn raw tabs and line breaks into blanks.
            out += c == U'"' ? QStringLiteral("&quot;") : QStringLiteral("&#%1;").arg(uint(c));
        } else if (c > 0xFF) {
            // "€" (U+20AC) becomes "&#8364;", so the Latin-1 encoding in ToBytes never meets a
            // character it cannot represent.
            out += QStringLiteral("&#%1;").arg(uint(c));
        } else {
            out += QChar(char16_t(c));
        }
    }
    return out;
}

// Names from order come first, in that order, but only where the element has them; all other
// attributes follow sorted by name. With attributes a, b, version and z and order {version, z},
// the result is version, z, a, b.
QStringList OrderedAttributeNames(const QDomElement &element, const QStringList &order)
{
    const QDomNamedNodeMap attributes = element.attributes();
    QStringList rest;
    for (int i = 0; i < attributes.count(); ++i) {
        const QString name = attributes.item(i).nodeName();
        if (!order.contains(name))
            rest << name;
    }
    std::sort(rest.begin(), rest.end());
    QStringList names;
    for (const QString &name : order)
        if (element.hasAttribute(name))
            names << name;
    return names + rest;
}

} // namespace

TosXMLBaseDOM::TosXMLBaseDOM()
{
    ResetDocument();
}

// Setting the name rebuilds the document, so everything held in the model so far is discarded, not
// only the root renamed.
void TosXMLBaseDOM::SetRootName(const QString &name)
{
    FRootName = name;
    ResetDocument();
}

void TosXMLBaseDOM::RemoveAllNodes()
{
    // Removes every top-level node, the processing instruction included; the document object
    // itself stays in place.
    while (!FModel.firstChild().isNull())
        FModel.removeChild(FModel.firstChild());
}

void TosXMLBaseDOM::ResetDocument()
{
    RemoveAllNodes();
    // ToBytes writes its own declaration and only the root element, so this instruction is never
    // written a second time.
    FModel.appendChild(
        FModel.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"ISO-8859-1\"")));
    QDomElement root = FModel.createElement(FRootName);
    root.setAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    FModel.appendChild(root);
}

// An empty list leaves every attribute to the sorted order in OrderedAttributeNames.
QStringList TosXMLBaseDOM::AttributeOrder(const QDomElement &) const
{
    return {};
}

void TosXMLBaseDOM::WriteElement(QString &out, const QDomElement &element, int level) const
{
    const QString indent = Indent.repeated(level);
    out += indent + u'<' + element.tagName();
    for (const QString &name : OrderedAttributeNames(element, AttributeOrder(element)))
        out += u' ' + name + QStringLiteral("=\"") + Escape(element.attribute(name), true) + u'"';
    // The ">" after the start tag is written only when the first kept child appears, so an element
    // holding only white space is written as "<a/>".
    bool hasChildren = false;
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        const bool isText = child.isText() || child.isCDATASection();
        // Text is trimmed and CDATA is written as escaped text, so blanks at the edges of content
        // are not kept.
        const QString text = isText ? child.nodeValue().trimmed() : QString();
        // Comments, processing instructions and white space between elements are not kept.
        if (!child.isElement() && text.isEmpty())
            continue;
        if (!hasChildren)
            out += QStringLiteral(">\n");
        hasChildren = true;
        if (child.isElement())
            WriteElement(out, child.toElement(), level + 1);
        else
            out += indent + Indent + Escape(text, false) + u'\n';
    }
    out += hasChildren ? indent + QStringLiteral("</") + element.tagName() + QStringLiteral(">\n") : QStringLiteral("/>\n");
}

QByteArray TosXMLBaseDOM::ToBytes() const
{
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n");
    const QDomElement root = FModel.documentElement();
    if (!root.isNull())
        WriteElement(text, root, 0);
    QByteArray bytes;
    // Latin-1 is safe here because Escape has already turned every character above 0xFF into a
    // reference.
    QTextStream stream(&bytes, QIODevice::WriteOnly);
    stream.setEncoding(QStringConverter::Latin1);
    stream << text;
    stream.flush();
    return bytes;
}

bool TosXMLBaseDOM::SaveToFile(const QString &path)
{
    FLastError.clear();
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves an existing file unchanged.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        FLastError = file.errorString();
        return false;
    }
    const QByteArray bytes = ToBytes();
    if (file.write(bytes) != bytes.size()) {
        FLastError = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        FLastError = file.errorString();
        return false;
    }
    return true;
}

bool TosXMLBaseDOM::LoadFromFile(const QString &path)
{
    FLastError.clear();
    const QFileInfo info(path);
    // This path returns without touching the model; every later failure empties it.
    if (!info.exists()) {
        FLastError = QStringLiteral("File not found");
        return false;
    }
    // data stays empty when an error is set before reading, and the check below then stops before
    // ParseUntrusted runs.
    QByteArray data;
    if (!info.isFile()) {
        FLastError = QStringLiteral("Not a regular file");
    } else if (info.size() > MaxFileSize) {
        FLastError = QStringLiteral("File too large");
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            FLastError = file.errorString();
        // As much as the file holds (one byte more tells that it grew), not the whole limit.
        else if (data = file.read(std::min(info.size(), MaxFileSize) + 1); data.size() > MaxFileSize)
            FLastError = QStringLiteral("File too large");
    }
    QDomDocument doc;
    if (!FLastError.isEmpty() || !ParseUntrusted(data, doc)) {
        // After a failed load the model holds no nodes at all, not even a root element.
        RemoveAllNodes();
        return false;
    }
    FModel = doc;
    return true;
}

// A first pass with the stream reader enforces the limits, so the DOM is only ever built from
// documents of bounded size and depth without a DTD (no entity expansion at all).
bool TosXMLBaseDOM::ParseUntrusted(const QByteArray &data, QDomDocument &doc)
{
    QXmlStreamReader reader(data);
    // depth counts the open elements; nodes adds up elements and their attributes over the whole
    // document. For <a x="1"><b/></a>, nodes ends at 3 and depth peaks at 2.
    int depth = 0;
    qint64 nodes = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        // Any DTD rejects the document, even one that declares no entities.
        case QXmlStreamReader::DTD:
            FLastError = QStringLiteral("Document type declarations are not accepted");
            return false;
        case QXmlStreamReader::EntityReference:
            FLastError = QStringLiteral("Entity references are not accepted");
            return false;
        case QXmlStreamReader::StartElement:
            nodes += 1 + reader.attributes().size();
            if (++depth > MaxDepth) {
                FLastError = QStringLiteral("Elements nested too deeply");
                return false;
            }
            if (nodes > MaxNodes) {
                FLastError = QStringLiteral("Too many elements and attributes");
                return false;
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    // This covers malformed or truncated input; the position is taken from the stream reader.
    if (reader.hasError()) {
        FLastError = QStringLiteral("%1 (line %2, column %3)")
                         .arg(reader.errorString())
                         .arg(reader.lineNumber())
                         .arg(reader.columnNumber());
        return false;
    }
    QString message;
    int line = 0;
    int column = 0;
    // The DOM is built only from data the first pass accepted, with namespace processing off, and
    // its errors use the same message format.
    if (!doc.setContent(data, false, &message, &line, &column)) {
        FLastError = QStringLiteral("%1 (line %2, column %3)").arg(message).arg(line).arg(column);
        return false;
    }
    return true;
}
