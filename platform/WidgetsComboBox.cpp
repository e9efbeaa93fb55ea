#include "WidgetsComboBox.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QStyledItemDelegate>

namespace platform {

namespace {

constexpr int DetailRole = Qt::UserRole + 1;

QString EntryLabel(const QString& text, const QString& detail)
{
    return detail.isEmpty() ? text : text + QStringLiteral("  \u2014  ") + detail;
}

// The open list shows an item's detail beside its text.
class EntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = EntryLabel(option->text, index.data(DetailRole).toString());
    }
};

} // namespace

TComboBox::TComboBox(QWidget* parent, const QString& name, const QRect& geometry,
                     const QStringList& items, const QString& shownText)
    : QComboBox(parent)
{
    setObjectName(name);
    setEditable(false);
    setGeometry(geometry);
    // The initial text is shown as the placeholder; draw it like a chosen item,
    // not greyed out, because to the user it is the current choice.
    QPalette p = palette();
    p.setColor(QPalette::PlaceholderText, p.color(QPalette::ButtonText));
    setPalette(p);
    // Device paths can be wider than the box; the open list shows them whole.
    view()->setTextElideMode(Qt::ElideNone);
    addItems(items);
    setPlaceholderText(shownText);
    setCurrentIndex(-1);
}

std::string TComboBox::Text() const
{
    return (currentIndex() >= 0 ? currentText() : placeholderText()).toStdString();
}

void TComboBox::SetItemIndex(int index)
{
    if (index < 0 || index >= count()) {
        setPlaceholderText({});
        index = -1;
    }
    setCurrentIndex(index);
}

std::string TComboBox::Item(int index) const { return itemText(index).toStdString(); }

std::vector<std::string> TComboBox::Items() const
{
    std::vector<std::string> items;
    for (int i = 0; i < count(); ++i)
        items.push_back(Item(i));
    return items;
}

void TComboBox::AddItem(const std::string& text)
{
    // QComboBox selects the first item added to an empty list; the lists here
    // change their selection only when told to.
    const int selected = currentIndex();
    addItem(QString::fromStdString(text));
    setCurrentIndex(selected);
}

void TComboBox::Clear()
{
    clear();
    setPlaceholderText({});
}

void TComboBox::SetEntries(const std::vector<Entry>& entries, int selected)
{
    bool same = count() == static_cast<int>(entries.size());
    for (int i = 0; same && i < count(); ++i)
        same = Item(i) == entries[std::size_t(i)].text &&
               itemData(i, DetailRole).toString().toStdString() == entries[std::size_t(i)].detail;
    if (!same) {
        clear();
        if (!dynamic_cast<EntryDelegate*>(view()->itemDelegate()))
            view()->setItemDelegate(new EntryDelegate(view()));
        const QFontMetrics metrics(view()->font());
        int widest = 0;
        for (const Entry& entry : entries) {
            const QString text = QString::fromStdString(entry.text);
            const QString detail = QString::fromStdString(entry.detail);
            addItem(text);
            setItemData(count() - 1, detail, DetailRole);
            setItemData(count() - 1, QString::fromStdString(entry.toolTip), Qt::ToolTipRole);
            widest = std::max(widest, metrics.horizontalAdvance(EntryLabel(text, detail)));
        }
        // Room for the item margins and a scroll bar.
        view()->setMinimumWidth(std::max(width(), widest + 32));
    }
    SetItemIndex(selected);
    setToolTip(currentIndex() >= 0 ? itemData(currentIndex(), Qt::ToolTipRole).toString() : QString());
}

} // namespace platform
