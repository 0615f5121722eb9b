#include "listgrid.h"

#include "entryfields.h"
#include "reportwindow.h"
#include "uiseam.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>

#include <algorithm>
#include <cmath>

namespace salon {

namespace {

// The segment's own mark decides; a number column without one reads right-aligned.
Qt::Alignment alignmentOf(const FieldMapRow& row, bool number)
{
    const QString& segment = row.format;
    if (segment.startsWith(u'^'))
        return Qt::AlignCenter;
    if (segment.startsWith(u'>') || ((number || row.role == u"N") && !segment.startsWith(u'<')))
        return Qt::AlignRight | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

QString headerTextOf(const QString& segment)
{
    if (segment.startsWith(u'^') || segment.startsWith(u'>') || segment.startsWith(u'<'))
        return segment.mid(1);
    return segment;
}

} // namespace

ListGrid::ListGrid(QWidget* parent) : QTableWidget(parent)
{
    setObjectName(QStringLiteral("HFG"));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    InstallGridWheelPaging(this);
    connect(this, &QTableWidget::cellDoubleClicked, this, &ListGrid::gridDoubleClicked);
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, &ListGrid::gridDoubleClicked);
    // Where two captions meet the heading is the grid's too: a double-click there acts like one on a
    // caption and leaves the column's width as it is.
    disconnect(horizontalHeader(), &QHeaderView::sectionHandleDoubleClicked, this, nullptr);
    connect(horizontalHeader(), &QHeaderView::sectionHandleDoubleClicked, this, &ListGrid::gridDoubleClicked);
    horizontalHeader()->viewport()->installEventFilter(this);  // its double-clicks are the left button's only
}

bool ListGrid::eventFilter(QObject* watched, QEvent* event)
{
    // The heading takes no other button's press, so another button's double-click there is nothing.
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return true;
    return QTableWidget::eventFilter(watched, event);
}

void ListGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double-click is the left button's: another button's second click is a click again.
    if (event->button() != Qt::LeftButton) {
        QMouseEvent press(QEvent::MouseButtonPress, event->position(), event->scenePosition(), event->globalPosition(),
                          event->button(), event->buttons(), event->modifiers(), event->pointingDevice());
        mousePressEvent(&press);
        return;
    }
    QTableWidget::mouseDoubleClickEvent(event);
    if (!indexAt(event->position().toPoint()).isValid())
        Q_EMIT gridDoubleClicked();  // no cell under it: the grid itself was double-clicked
}

int ListGrid::bind(const Recordset& rows, const QVector<FieldMapRow>& map, int visibleRows)
{
    setUpdatesEnabled(false);
    clear();
    if (visibleRows != KeepRows)
        visibleRows_ = visibleRows;
    setColumnCount(int(map.size()));
    align_.clear();
    numbers_.clear();
    for (const FieldMapRow& r : map) {
        const bool number = numberColumns_.contains(r.column.toUpper());
        align_.append(alignmentOf(r, number));
        numbers_.append(number);
    }
    for (int i = 0; i < map.size(); ++i) {
        auto* head = new QTableWidgetItem(map[i].caption);
        head->setData(Qt::UserRole, map[i].column);  // the hidden second heading: the source column
        setHorizontalHeaderItem(i, head);
    }
    if (visibleRows != KeepRows)
        fitRows(visibleRows);  // under the heading as it reads
    records_ = rows.rowCount();
    setRowCount(records_);
    for (int r = 0; r < records_; ++r) {
        QStringList values;
        for (int c = 0; c < map.size() && c < rows.columnCount(); ++c)
            values.append(variantText(rows.at(r, c)));
        setCells(r, values);
    }
    const QFontMetrics fm(font());
    for (int i = 0; i < map.size(); ++i) {
        const QString text = headerTextOf(map[i].format);
        int width = i == 0 || text.trimmed().isEmpty() ? 0 : fm.horizontalAdvance(text) + 12;
        if (i > 0 && map[i].defaultWidth)
            width = horizontalHeader()->defaultSectionSize();
        setColumnWidth(i, width);
        setColumnHidden(i, width == 0);
    }
    pad();
    if (records_ > 0)
        selectRecord(0);
    setUpdatesEnabled(true);
    return records_;
}

void ListGrid::unbind()
{
    clear();
    records_ = 0;
    setRowCount(0);
    setColumnCount(0);
}

QStringList ListGrid::cells(int row) const
{
    QStringList out;
    for (int c = 0; c < columnCount(); ++c) {
        const QTableWidgetItem* it = item(row, c);
        // A formatted number keeps the value as read beside what it shows.
        out.append(!it ? QString() : it->data(Qt::UserRole).isValid() ? it->data(Qt::UserRole).toString() : it->text());
    }
    return out;
}

void ListGrid::setCells(int row, const QStringList& values)
{
    for (int c = 0; c < columnCount(); ++c) {
        QTableWidgetItem* it = item(row, c);
        if (!it) {
            it = new QTableWidgetItem;
            setItem(row, c, it);
        }
        const QString value = values.value(c);
        const std::optional<Decimal> number = numbers_.value(c, false) ? Decimal::parse(value.trimmed()) : std::nullopt;
        if (number) {
            it->setData(Qt::UserRole, value);
            it->setText(number->toString());
        } else {
            // Any other cell shows its text as read: a yes/no column "Yes" or nothing, the word the record
            // dialog is handed.
            it->setData(Qt::UserRole, QVariant());
            it->setText(value);
        }
        it->setTextAlignment(align_.value(c, Qt::AlignLeft | Qt::AlignVCenter));
    }
}

void ListGrid::setVisibleRows(int rows)
{
    visibleRows_ = rows;
    pad();
}

void ListGrid::fitRows(int rows)
{
    const int inner = height() - 2 * frameWidth();
    if (rows <= 0 || inner <= 0)
        return;
    // The heading is one of the rows: the grid's height divided by the rows and the heading, to the
    // nearest whole pixel (halves to even), never lower than the text. A heading that needs more
    // keeps its own height, and the rows share what is left under it in the same way.
    const int text = fontMetrics().height() + 2;
    const auto share = [&](int height, int count) { return std::max(text, int(std::nearbyint(double(height) / count))); };
    int rowHeight = share(inner, rows + 1);
    const int heading = horizontalHeader()->sizeHint().height();
    if (heading > rowHeight)
        rowHeight = share(inner - heading, rows);
    verticalHeader()->setMinimumSectionSize(text);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    horizontalHeader()->setMinimumHeight(rowHeight);
    // The rows that fit stay as many as the rows were sized for until the grid itself is resized.
    visibleRows_ = rows;
    countedHeight_ = height();
    pad();
}

int ListGrid::rowsThatFit() const
{
    // The whole rows of the current height under the heading; a part of a row does not count.
    const int rowHeight = verticalHeader()->defaultSectionSize();
    const int inner = height() - 2 * frameWidth();
    if (rowHeight <= 0 || inner <= 0)
        return 0;
    const int heading = std::max(rowHeight, horizontalHeader()->sizeHint().height());
    return std::max(0, (inner - heading) / rowHeight);
}

void ListGrid::pad()
{
    // A list shorter than the rows that fit runs one filler row past them; a longer one keeps the
    // rows it has (never fewer than its records).
    if (records_ < visibleRows_)
        setRowCount(visibleRows_ + 1);
    else if (rowCount() < records_)
        setRowCount(records_);
    for (int r = records_; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (!item(r, c))
                setItem(r, c, new QTableWidgetItem);
}

void ListGrid::appendRecord(const QStringList& values)
{
    // The record takes the first filler row; the grid grows by a row only once the records
    // outnumber the rows that fit.
    ++records_;
    if (records_ > visibleRows_ || rowCount() < records_)
        insertRow(records_ - 1);
    setCells(records_ - 1, values);
    pad();
    selectRecord(records_ - 1);
}

void ListGrid::removeRecord(int row)
{
    if (!isDataRow(row))
        return;
    removeRow(row);
    --records_;
    pad();
    if (records_ > 0)
        selectRecord(qMin(row, records_ - 1));
}

int ListGrid::findRow(const QString& text, int column) const
{
    for (int r = 0; r < records_; ++r) {
        const QTableWidgetItem* it = item(r, column);
        if ((it ? it->text() : QString()) == text)
            return r;
    }
    return -1;
}

int ListGrid::findKey(const QStringList& key, const QVector<int>& columns) const
{
    for (int r = 0; r < records_; ++r) {
        bool same = true;
        for (int i = 0; i < columns.size() && same; ++i) {
            const QTableWidgetItem* it = item(r, columns[i]);
            same = (it ? it->text() : QString()) == key.value(i);
        }
        if (same)
            return r;
    }
    return -1;
}

void ListGrid::selectRecord(int row, bool atTop)
{
    const int column = qMax(0, columnCount() > 1 ? 1 : 0);  // column 0, the mark, is hidden
    setCurrentCell(row, column);
    selectRow(row);
    if (QTableWidgetItem* it = item(row, column))
        scrollToItem(it, atTop ? QAbstractItemView::PositionAtTop : QAbstractItemView::EnsureVisible);
}

QStringList ListGrid::captions() const
{
    QStringList out;
    for (int c = 0; c < columnCount(); ++c)
        out.append(horizontalHeaderItem(c) ? horizontalHeaderItem(c)->text() : QString());
    return out;
}

void ListGrid::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    // A new height of the grid counts the rows that fit again, under the heading at the rows' height.
    // The viewport's own changes (a taller heading, a scroll bar) count nothing.
    if (height() == countedHeight_)
        return;
    countedHeight_ = height();
    if (verticalHeader()->defaultSectionSize() > 0 && height() - 2 * frameWidth() > 0) {
        visibleRows_ = rowsThatFit();
        pad();
    }
}

void ListGrid::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT enterPressed();
        return;
    }
    if (event->key() == Qt::Key_Delete) {
        Q_EMIT deletePressed();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void ListWindow::closeWith(bool chosen)
{
    chosen_ = chosen;
    if (chosen) {
        choose();
        accept();
    } else {
        reject();
    }
}

void ListWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        closeWith(true);
        return;
    }
    QDialog::keyPressEvent(event);
}

TabStripBody::TabStripBody(QTabBar* tabs, QWidget* parent) : QWidget(parent), tabs_(tabs)
{
    setObjectName(tabs->objectName() + QStringLiteral("Body"));
    tabs->setDrawBase(false);
    tabs->setExpanding(false);  // a single row of tabs: each tab as wide as its caption
    lower();
}

void TabStripBody::span(int bottom)
{
    // The tab row overlaps the body's edge, so the selected tab stands open on it.
    const QRect row = tabs_->geometry();
    const int top = row.bottom() + 1 - style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, tabs_);
    setGeometry(row.left(), top, std::max(0, row.width()), std::max(0, bottom - top));
}

void TabStripBody::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    frame.shape = QTabBar::RoundedNorth;
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
}

void PrintListReport(int reportId, const QString& kindWord, QWidget* parent)
{
    ReportArgs report;
    report.Mode = QStringLiteral("BROWSER");
    report.ReportId = QString::number(reportId);
    report.TableKey = report.TableKey2 = kindWord.trimmed();
    OpenReportWindow(report, parent);
}

} // namespace salon
