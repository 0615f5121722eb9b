#pragma once
// The grid both list windows show: captions from the field map, column 0 (the referenced mark)
// hidden, widths and alignment from the format segments, the data rows first and empty filler
// rows after them so a short list still fills the grid. Also the print (through the report window)
// and the export of a list.
#include "db.h"
#include "mdtables.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QSet>
#include <QTableWidget>

class QTabBar;
class QWidget;

namespace salon {

class ListGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit ListGrid(QWidget* parent = nullptr);

    // Shows the rows of `rows` under the map's captions; hidden: column 0 and every column whose
    // segment is blank (one without a segment keeps the default width); the rows are sized for
    // `visibleRows` (fitRows), or keep their height and the rows that fit with KeepRows (a refresh).
    // Returns the number of data rows.
    static constexpr int KeepRows = 0;
    int bind(const Recordset& rows, const QVector<FieldMapRow>& map, int visibleRows);
    // The number columns by source column (upper case): such a column shows its numbers right-aligned
    // in their shortest form, as the database gives them (20, 27.5), and cells() still gives the
    // values as read. Set before bind.
    void setNumberColumns(const QSet<QString>& columns) { numberColumns_ = columns; }
    // Unbinds the grid and empties it: no rows, no columns.
    void unbind();
    int recordCount() const { return records_; }
    bool isDataRow(int row) const { return row >= 0 && row < records_; }

    QStringList cells(int row) const;
    void setCells(int row, const QStringList& cells);
    // Appends a data row (before the filler rows) and makes it current.
    void appendRecord(const QStringList& cells);
    void removeRecord(int row);
    void setVisibleRows(int rows);
    // Makes the rows as high as lets the heading and `rows` rows fill the grid (never lower than their
    // text), and pads the list to them; bind does it with its visibleRows.
    void fitRows(int rows);
    // The rows that fit the grid, as its last resize counted them (or as the last fit set them).
    int visibleRows() const { return visibleRows_; }
    // The whole rows of the present height that fit the grid under its heading.
    int rowsThatFit() const;
    // The first data row whose column equals the text exactly, or whose `columns` joined as a key
    // equal `key`; -1 when none.
    int findRow(const QString& text, int column) const;
    int findKey(const QStringList& key, const QVector<int>& columns) const;
    // Selects a data row whole and scrolls to it (to the top of the grid with atTop).
    void selectRecord(int row, bool atTop = false);
    // The captions of the columns.
    QStringList captions() const;

Q_SIGNALS:
    void enterPressed();
    void deletePressed();
    // A left double-click anywhere in the grid: a cell, the heading, or the blank right of the columns.
    void gridDoubleClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A double-click is the left button's; another button's double-click acts as its click.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // The rows that fit follow the grid's height, so a short list stays padded with filler rows.
    void resizeEvent(QResizeEvent* event) override;

private:
    void pad();
    QVector<Qt::Alignment> align_;
    QVector<bool> numbers_;  // per column: a number column
    QSet<QString> numberColumns_;
    int records_ = 0;
    int visibleRows_ = 9;
    int countedHeight_ = -1;  // the grid's height when its rows that fit were last counted
};

// The frame both list windows share: the close button, Esc, and Enter and a double-click in a
// picker close the window accepted (a choice); the window's close box closes it without one. However
// it closes, the current row is handed back.
class ListWindow : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

protected:
    // Runs when a choice closes the window, before it closes.
    virtual void choose() {}
    void closeWith(bool chosen);
    void keyPressEvent(QKeyEvent* event) override;
    bool chosen_ = false;
};

// The body of a list window's tab strip: the frame its tab row stands on, from under the row down to
// the strip's bottom, beneath the list and the controls the strip holds. The row draws no line of
// its own; the body's edge is that line. Its tabs are as wide as their captions.
class TabStripBody : public QWidget {
public:
    TabStripBody(QTabBar* tabs, QWidget* parent);
    // As wide as the tab row, from under it down to `bottom` (pixels of the window).
    void span(int bottom);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTabBar* tabs_;
};

// Print of a list: the report window opened on the kind's report (its definition, or every column
// of the kind's table when it has none), as every report is printed; the list itself is unchanged.
void PrintListReport(int reportId, const QString& kindWord, QWidget* parent);

} // namespace salon
