/*
 * An editable combo box of serial ports, taken from a replaceable source (the system's ports by
 * default), followed by extra paths, network ports and fixed entries, and rebuilt each time the
 * popup opens. A name typed and confirmed with Enter is passed to OnPortTyped rather than added to
 * the list; leaving the field without Enter brings back the selected entry.
 */
#include "portselector.h"

#include <QSerialPortInfo>
#include <QSignalBlocker>

#include <algorithm>

TPortSelector::TPortSelector(QWidget *Parent)
    : QComboBox(Parent), FPortSource(&TPortSelector::SystemPorts)
{
    setObjectName(QStringLiteral("CBoxPortSel"));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setToolTip(QStringLiteral("Serial port, or a serial device server on the network: type "
                              "rfc2217://HOST:PORT or socket://HOST:PORT and press Enter"));
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->setPlaceholderText(QStringLiteral("port"));
    connect(lineEdit(), &QLineEdit::returnPressed, this, &TPortSelector::HandleReturn);
    // Text typed and left without Enter is not a choice: the selected entry shows again.
    connect(lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (lineEdit()->text() != SelectedPort())
            lineEdit()->setText(SelectedPort());
    });
}

void TPortSelector::HandleReturn()
{
    const QString text = lineEdit()->text().trimmed();
    // Empty text or the name already selected is ignored.
    if (text.isEmpty() || text == SelectedPort())
        return;
    if (OnPortTyped)
        OnPortTyped(text);
}

void TPortSelector::SetNetworkPorts(const QStringList &Names)
{
    FNetworkPorts = Names;
}

QString TPortSelector::SelectedPort() const
{
    return currentIndex() >= 0 ? itemText(currentIndex()) : QString();
}

void TPortSelector::SetPortSource(TPortSource Source)
{
    FPortSource = std::move(Source);
}

QStringList TPortSelector::SystemPorts()
{
    QStringList ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        ports << info.systemLocation();
    return ports;
}

void TPortSelector::AddExtraPort(const QString &Path)
{
    if (!Path.isEmpty() && !FExtraPorts.contains(Path))
        FExtraPorts << Path;
}

void TPortSelector::AddFixedEntry(const QString &Text)
{
    if (!FFixedEntries.contains(Text))
        FFixedEntries << Text;
}

// Source names are cleaned of empties and duplicates and sorted; extra and network ports follow in
// the order they were added, then fixed entries, each added only once.
void TPortSelector::RefreshPorts()
{
    QStringList names = FPortSource ? FPortSource() : QStringList();
    names.removeAll(QString());
    names.removeDuplicates();
    std::sort(names.begin(), names.end());
    for (const QString &path : FExtraPorts + FNetworkPorts)
        if (!names.contains(path))
            names << path;
    for (const QString &entry : FFixedEntries)
        if (!names.contains(entry))
            names << entry;

    const QString selected = currentIndex() >= 0 ? currentText() : QString();
    const QSignalBlocker quiet(this);
    clear();
    addItems(names);
    // The selection is kept by its text while signals are blocked; if that text is no longer
    // listed, indexOf gives -1 and nothing stays selected.
    setCurrentIndex(selected.isEmpty() ? -1 : int(names.indexOf(selected)));
}

QStringList TPortSelector::PortNames() const
{
    QStringList names;
    for (int i = 0; i < count(); ++i)
        names << itemText(i);
    return names;
}

void TPortSelector::SelectPort(const QString &Text)
{
    // A name that is not listed gives -1 and clears the selection.
    setCurrentIndex(Text.isEmpty() ? -1 : findText(Text));
}

void TPortSelector::showPopup()
{
    RefreshPorts();
    QComboBox::showPopup();
}
