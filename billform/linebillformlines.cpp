// The line-editing form's lines: the grid's rows, adding, editing and deleting a line, and the total.
#include "linebillform.h"
#include "linebillformparts.h"

#include "aisconnection.h"
#include "billnavigation.h"
#include "billnumbers.h"
#include "billprintstyles.h"
#include "cardseams.h"
#include "entryfields.h"
#include "focuscodes.h"
#include "formutilities.h"
#include "globals.h"
#include "lookups.h"
#include "masterlistargs.h"
#include "params.h"
#include "settings.h"
#include "uiseam.h"
#include "utilities.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

namespace salon::billform {

using namespace linebillparts;

// ---- Lines -------------------------------------------------------------------------------------

int LineBillForm::places(const char* setting, int fallback) const
{
    // A missing or non-integer setting gives the fallback as it is; a number is held to 0 to 4, so
    // a stored 6 gives four decimals and -1 none.
    const QVariant v = GetAisSetting(QString::fromLatin1(setting));
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok && !v.isNull() ? std::clamp(n, 0, 4) : fallback;
}

// Rows count from 1 here, as lineCount_ and the shown line numbers do; columns count from 0. A
// place with no item reads as empty text, which numberOf turns into 0 in the sums.
QString LineBillForm::cell(int row, int column) const
{
    const QTableWidgetItem* item = grid_->item(row - 1, column);
    return item ? item->text() : QString();
}

// Writes one line's texts at row (from 1), adding grid rows if there are too few. Columns past the
// end of the list get empty text. setItem deletes the item it replaces, so no pointer to an old
// cell may be kept.
void LineBillForm::setLine(int row, const QStringList& columns)
{
    if (grid_->rowCount() < row) grid_->setRowCount(row);
    // The number columns begin at 4: price, quantity and amount end at 6, a revaluation's
    // quantity, old cost, new cost and amount at 7.
    const int lastNumber = kind_.revaluation ? 7 : 6;
    for (int c = 0; c < grid_->columnCount(); ++c) {
        auto* item = new QTableWidgetItem(columns.value(c));
        if (c >= 4 && c <= lastNumber) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        else if (c == 0 || c == 3) item->setTextAlignment(Qt::AlignCenter);
        grid_->setItem(row - 1, c, item);
    }
}

bool LineBillForm::BeginAddLine()
{
    lineMode_ = LineMode::Add;
    grid_->setCurrentCell(std::max(lineCount_, 1) - 1, 0);
    for (QLineEdit* b : std::as_const(details_)) b->clear();
    for (QLineEdit* b : std::as_const(goods_)) b->clear();
    LockDetail(false);
    SetToolbarState();
    return true;
}

bool LineBillForm::BeginEditLine()
{
    lineMode_ = LineMode::Edit;
    LockDetail(false);
    FocusByCode(100);
    SetToolbarState();
    return true;
}

// Leaves the line without storing it. CommitLine stores without leaving the mode, so ending the
// edit is a call of its own.
void LineBillForm::EndLineEdit()
{
    lineMode_ = LineMode::Browse;
    LockDetail(true);
    SetToolbarState();
    grid_->setFocus();
}

// Carries out lineMode_: adds or replaces a line from the boxes, or removes the current row, then
// totals the grid anew; in any other mode it only totals. Each refusal comes before the grid and
// lineCount_ change, so false leaves the lines as they were.
bool LineBillForm::CommitLine()
{
    if (lineMode_ == LineMode::Add || lineMode_ == LineMode::Edit) {
        detail(0)->setText(withoutBreaks(detail(0)->text()));
        const QString lineTitle = kind_.lineRefusalTitle.isEmpty() ? G().ProductName : kind_.lineRefusalTitle;
        if (detail(0)->text().trimmed().isEmpty()) return refuse(kind_.codeMissing, 100, lineTitle, kind_.lineRefusalSelects);
        // The code goes to the grid as the box holds it; a goods stands once where the kind says so,
        // told by the code as the line shows it.
        const QString code = detail(0)->text();
        // An edited line is not compared with itself, so it can keep its code.
        if (kind_.oneLinePerGoods)
            for (int r = 1; r <= lineCount_; ++r)
                if (cell(r, 1) == code && !(lineMode_ == LineMode::Edit && r == grid_->currentRow() + 1))
                    return refuse(S("商品编码已经存在！"), 100);
        const int amountPlaces = places("FDecimalJE", 2);
        QStringList numbers;  // the priced line's price, quantity and amount; a revaluation's
                              // quantity, old and new cost and amount
        try {
            if (kind_.revaluation) {
                // The quantity, the old and the new cost as their boxes hold them (the new cost's
                // check has rounded it); the amount from their values.
                StockBillLine priced;
                priced.price = numberOf(detail(4)->text());
                priced.qty = numberOf(detail(1)->text());
                priced.basePrice = numberOf(detail(2)->text());
                numbers = {detail(1)->text(), detail(2)->text(), detail(4)->text(),
                           kind_.lineAmount(priced, amountPlaces).toString(amountPlaces)};
            } else if (!kind_.priceTyped && !kind_.costRounded) {
                // A cost the lookup filled and the quantity go as their boxes hold them.
                StockBillLine priced;
                priced.price = numberOf(detail(1)->text());
                priced.qty = numberOf(detail(2)->text());
                if (priced.qty.isZero() && !kind_.zeroQuantity)
                    return refuse(S("数量不能为零。"), 102, lineTitle, kind_.lineRefusalSelects);
                numbers = {detail(1)->text(), detail(2)->text(), kind_.lineAmount(priced, amountPlaces).toString(amountPlaces)};
            } else {
                // The amount is the price as the editor holds it times the quantity stored: a typed
                // price shows to the price's places but values the line unrounded (12.346 x 3 is
                // 37.04); a cost the goods lookup filled is the goods' average as it stands.
                const int pricePlaces = places("FDecimalInprc", 2), qtyPlaces = places("FDecimalQty", 2);
                // Rounding comes before the zero test: at two places 0.004 becomes 0.00 and is
                // refused unless the kind allows zero.
                const Decimal qty = numberOf(detail(2)->text()).roundedHalfUp(qtyPlaces);
                const Decimal price = typedPrice_ ? *typedPrice_ : numberOf(detail(1)->text());
                if (qty.isZero() && !kind_.zeroQuantity) return refuse(S("数量不能为零。"), 102, lineTitle, kind_.lineRefusalSelects);
                StockBillLine priced;
                priced.price = price;
                priced.qty = qty;
                numbers = {fixed(price, pricePlaces), qty.toString(qtyPlaces),
                           kind_.lineAmount(priced, amountPlaces).toString(amountPlaces)};
            }
        } catch (const DecimalRangeError&) {
            const QString range = !kind_.amountRange.isEmpty() ? kind_.amountRange
                                  : kind_.supplier             ? S("进货金额超出范围。")
                                                               : DecimalRangeError::message();
            ui::MsgBox(range, ui::Buttons::Ok, ui::Icon::Information, S("提示"));
            return false;
        }
        // The bill's total with this line stays within every amount.
        try {
            // An edited line's old amount is left out: with lines of 10 and 20, changing the
            // second to 5 tests 15. This runs before the grid is written because the closing sum,
            // over the same amounts, has no catch.
            Decimal total = numberOf(numbers.last());
            for (int r = 1; r <= lineCount_; ++r)
                if (!(lineMode_ == LineMode::Edit && r == grid_->currentRow() + 1))
                    total = total + numberOf(cell(r, kind_.revaluation ? 7 : 6));
        } catch (const DecimalRangeError&) {
            ui::MsgBox(DecimalRangeError::message(), ui::Buttons::Ok, ui::Icon::Information, S("提示"));
            return false;
        }
        int row = 0;
        if (lineMode_ == LineMode::Add) {
            row = ++lineCount_;
        } else {
            row = grid_->currentRow() + 1;
            // The current row can be one of the blank rows that fill the grid below the last line.
            if (row < 1 || row > lineCount_) return false;
        }
        // A priced line fills nine columns and a revaluation ten, its numbers having one entry
        // more; ShowLine reads them back with the same shift.
        setLine(row, QStringList{QString::number(row), code, goods(0)->text(), goods(1)->text()} + numbers
                         + QStringList{detail(3)->text(), goods(2)->text()});
    } else if (lineMode_ == LineMode::Delete) {
        const int row = grid_->currentRow();
        grid_->removeRow(row);
        --lineCount_;
        // Blank rows are put back so the grid keeps at least visibleRows_ rows; then column 0 is
        // renumbered, since the lines after the removed one have moved up.
        if (grid_->rowCount() < visibleRows_) grid_->setRowCount(visibleRows_);
        for (int r = 1; r <= lineCount_; ++r) grid_->item(r - 1, 0)->setText(QString::number(r));
    }
    Decimal total;
    for (int r = 1; r <= lineCount_; ++r) total = total + numberOf(cell(r, kind_.revaluation ? 7 : 6));
    field(6)->setText(fixed(total, places("FDecimalJE", 2)));
    UpdateTotals();
    return true;
}

bool LineBillForm::DeleteLine()
{
    const int row = grid_->currentRow() + 1;
    if (row < 1 || row > lineCount_) return false;
    // CommitLine acts on lineMode_, so Delete is set for that call alone and the earlier mode then
    // comes back, leaving an add or edit in progress in its mode.
    const QString kept = lineMode_;
    lineMode_ = LineMode::Delete;
    CommitLine();
    lineMode_ = kept;
    ShowLine(std::min(lineCount_, row));
    grid_->setFocus();
    SetToolbarState();
    return true;
}

bool LineBillForm::ShowLine(int row)
{
    if (row <= 0 || row > grid_->rowCount()) {
        for (QLineEdit* b : std::as_const(details_)) b->clear();
        for (QLineEdit* b : std::as_const(goods_)) b->clear();
        return false;
    }
    {
        // Moving the current cell would emit the grid's change signals; they are held back for
        // this one call.
        const QSignalBlocker block(grid_);
        grid_->setCurrentCell(row - 1, 0);
    }
    grid_->scrollToItem(grid_->item(row - 1, 0));
    const int shift = kind_.revaluation ? 1 : 0;
    detail(0)->setText(cell(row, 1));
    detail(1)->setText(cell(row, 4));
    // A price typed for another line must not value this one; from here the price is the box's
    // text until a new one is typed.
    typedPrice_.reset();
    detail(2)->setText(cell(row, 5));
    detail(4)->setText(kind_.revaluation ? cell(row, 6) : QString());
    detail(3)->setText(cell(row, 7 + shift));
    goods(0)->setText(cell(row, 2));
    goods(1)->setText(cell(row, 3));
    goods(2)->setText(cell(row, 8 + shift));
    return true;
}

void LineBillForm::UpdateTotals()
{
    if (kind_.cashLabel.isEmpty()) return;
    Decimal total, cash;
    try {
        total = numberOf(field(6)->text());
        cash = numberOf(field(7)->text());
    } catch (const DecimalRangeError&) {
        return;
    }
    const Decimal owed = total - cash;
    // The sign is turned for kinds of negative sign: 100 less 130 is -30 and shows there as 30.00.
    // Zero empties the box and hides it with its label.
    keep_->setText(owed.isZero() ? QString() : twoToFour(kind_.sign < 0 ? -owed : owed));
    const bool shown = !owed.isZero();
    keepLabel_->setVisible(shown);
    keep_->setVisible(shown);
}

} // namespace salon::billform
