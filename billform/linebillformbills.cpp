// The line-editing form's toolbar, browsing over stored bills, saving and printing.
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

// ---- Toolbar, browsing, saving and printing ----------------------------------------------------

void LineBillForm::SetToolbarState()
{
    const bool adding = args_.Mode == BillFormMode::New;
    if (adding) {
        cmd(2)->setEnabled(lineMode_ != LineMode::Browse);
        enableToolbar({{S("打印"), true}, {S("增加"), true}, {S("修改"), true}, {S("删除"), true}});
    } else if (args_.Mode == BillFormMode::Browse) {
        cmd(2)->setEnabled(false);
        enableToolbar({{S("保存"), true}, {S("打印"), lineCount_ > 0}, {S("增加"), false}, {S("修改"), false}, {S("删除"), false}});
    }
}

void LineBillForm::toolbarKey(const QString& key)
{
    if (key == u"保存") {
        if (args_.Mode == BillFormMode::New) {
            if (SaveBill()) {
                if (printsAfterSave()) PrintBill();
                NewBill();
            }
        } else if (args_.Mode == BillFormMode::Browse) {
            NewBill();
        }
    } else if (key == u"打印") {
        return menuKey(QStringLiteral("打印"));
    } else if (key == u"增加") {
        if (BeginAddLine()) FocusByCode(100);
    } else if (key == u"修改") {
        ShowLine(grid_->currentRow() + 1);
        if (BeginEditLine()) FocusByCode(100);
    } else if (key == u"删除") {
        DeleteLine();
    } else if (key == u"设置") {
        if (kind_.settingsButton) OpenOptions(QStringLiteral("1"));
    } else if (key == u"关闭") {
        if (closeForm()) QDialog::reject();
        return;
    } else if (key == u"定位") {
        return menuKey(QStringLiteral("指定单号"));
    } else if (key == u"上一张" || key == u"下一张") {
        moveOver(key);
    }
    SetToolbarState();
}

QString LineBillForm::wordCondition(const QString& word, QVariantList& binds) const
{
    return kind_.movesKeepToWord ? BillFormBase::wordCondition(word, binds) : QString();
}

bool LineBillForm::describesQueryErrors(bool navigation) const { return !navigation && kind_.queryErrorsDescribed; }

QString LineBillForm::stepDirection(const QString& direction, int serial) const
{
    Q_UNUSED(serial);
    // 下一张 steps on only while browsing; from a new bill (whose serial box previews the next serial)
    // it steps back like 上一张; in any other mode it does nothing.
    if (direction != u"NEXT" || args_.Mode == BillFormMode::Browse) return direction;
    return args_.Mode == BillFormMode::New ? QStringLiteral("PREV") : QString();
}

void LineBillForm::menuKey(const QString& key)
{
    if (key == u"打印" || key == u"预览" || key == u"PDF") {
        if (!toolbarAction(QStringLiteral("保存"))->isEnabled()) return;
        QString pdf;
        if (key == u"PDF") {
            const auto file = ui::SaveFileName(S("另存为"), kind_.billName + field(3)->text() + QStringLiteral(".pdf"),
                                               QStringLiteral("PDF (*.pdf)"));
            if (!file || file->trimmed().isEmpty()) return;
            pdf = *file;
        }
        const QString output = key == u"打印" ? QString() : key;
        if (args_.Mode == BillFormMode::New) {
            if (SaveBill()) {
                PrintBill(output + (pdf.isEmpty() ? QString() : QStringLiteral("\n") + pdf));
                NewBill();
            }
        } else if (args_.Mode == BillFormMode::Browse) {
            PrintBill(output + (pdf.isEmpty() ? QString() : QStringLiteral("\n") + pdf));
        }
    } else if (key == u"页面") {
        editPrintSettings(kind_.billType);
    } else if (key == u"首张单" || key == u"末张单") {
        moveOver(key);
    } else if (key == u"指定单号") {
        locateBill(args_.BillName, S("查找指定") + args_.BillName, args_.Group);
    }
    SetToolbarState();
}

void LineBillForm::moveOver(const QString& key)
{
    readWord_.reset();
    moveBill(key, args_.Group);
    // The bill's header was read (its lines may be gone): its word is the form's from now on.
    if (kind_.movesTakeWord && readWord_) args_.Group = *readWord_;
}

bool LineBillForm::showStoredBill(const BillMove& move)
{
    const QString title = args_.BillName + S("查询");
    Connection& c = use_->connection();
    const std::optional<Recordset> found = readStoredBill(c, kind_.headerTable, kind_.headerTable, args_.Period, move, title);
    if (!found) return false;
    const Recordset& head = *found;
    readWord_ = head.text(S("FGroup"));
    Recordset lines;
    // The lines by the bill's own period, word and number: the bill is shown whole or not at all.
    try {
        lines = c.query(QStringLiteral("SELECT * FROM ") + kind_.detailView
                            + QStringLiteral(" WHERE FPeriod = ? AND FGroup = ? AND FNum = ? ORDER BY FSerialNum2"),
                        {head.integer(S("FPeriod")), head.text(S("FGroup")), head.text(S("FNum"))});
    } catch (const DbError& e) {
        ui::MsgBox(S("程序在执行打开指定单号明细表操作时发生错误。") + (describesQueryErrors(false) ? kCrLf + e.description() : QString()),
                   ui::Buttons::Ok, ui::Icon::Critical, title);
        return false;
    }
    // A bill without lines counts as missing, yet its header shows over an empty grid: its serial is
    // where the next step starts from, and no other bill's lines stand under it.
    const bool noLines = lines.isEmpty();
    // A bill of the other kind of this form shows as that kind. Switched through the word list (only
    // by a word the list holds), the kind leaves the caption as the window's going to browsing set it.
    const QString group = head.text(S("FGroup"));
    const bool listed = kind_.switchWords.isEmpty() || combo(1)->findText(group) >= 0;
    if (group != kind_.word && kinds_.byWord && listed) {
        if (const auto k = kinds_.byWord(group)) {
            applyKind(*k);
            if (kind_.switchWords.isEmpty()) setModeCaption(BillFormMode::Browse);
        }
    }
    // The word list shows the bill's word, or no entry when it lacks it.
    if (!kind_.switchWords.isEmpty()) {
        const QSignalBlocker block(combo(1));
        combo(1)->setCurrentIndex(combo(1)->findText(group));
    }
    const QString number = head.text(S("FNum"));
    const Decimal sign = Decimal::fromInt(kind_.sign);
    field(0)->setText(head.text(S("FSerialNum")));
    field(1)->setText(head.text(S("FPeriod")));
    field(2)->setText(group);
    field(3)->setText(number);
    field(4)->setText(head.text(S("FDate")).left(10));
    // The columns a kind's header may lack read as empty.
    const auto optional = [&head](const QString& column) { return head.hasColumn(column) ? head.text(column) : QString(); };
    field(5)->setText(optional(kind_.supplier ? S("FCustNo") : S("FDeptNo")));
    field(6)->setText(twoToFour(head.decimal(kind_.amountColumn) * sign));
    field(7)->setText(kind_.supplier ? twoToFour(head.decimal(S("FPayment")) * sign) : QString());
    field(8)->setText(head.text(S("FNote")));
    field(9)->setText(optional(kind_.personColumn));
    field(10)->setText(optional(kind_.footer1Column));
    field(11)->setText(optional(kind_.footer2Column));
    field(12)->setText(head.text(S("F制单人")));
    field(13)->setText(optional(S("FStorageNo")));
    field(14)->setText(optional(S("FStorageNo2")));
    // The person list shows the first entry of the stored name (read without its outer blanks where
    // the kind says so).
    int person = -1;
    for (int i = 0; i < combo(0)->count() && person < 0; ++i) {
        const QString entry = combo(0)->itemText(i);
        if ((kind_.personListTrimmed ? entry.trimmed() : entry) == field(9)->text()) person = i;
    }
    combo(0)->setCurrentIndex(person);
    // The buyer and the supplier looked up again: one deleted since says so; the bill still shows.
    if ((kind_.supplier && kind_.personLookup) || kind_.personCheckedOnOpen) FindEmployee(QStringLiteral("FNAME"), field(9)->text());
    if (kind_.supplier) FindCust(QStringLiteral("FNO"), field(5)->text());
    // A warehouse list shows the entry of its code, or nothing for a code it lacks (a warehouse
    // deleted since); its box keeps the stored code.
    const auto selectStore = [this](int list, int box) {
        const QString code = field(box)->text();
        int store = -1;
        for (int i = 0; i < combo(list)->count() && store < 0; ++i)
            if (combo(list)->itemText(i).left(3).trimmed() == code) store = i;
        combo(list)->setCurrentIndex(store);
        field(box)->setText(code);
    };
    if (kind_.transfer) {
        selectStore(4, 13);
        selectStore(3, 14);
    } else {
        selectStore(3, 13);
    }
    // A department missing since says so; the bill still shows.
    if (kind_.department) FindDept(QStringLiteral("FNO"), field(5)->text());
    UpdateTotals();
    SetupGrid();
    if (noLines) {
        resetChanged();
        return false;
    }
    for (int i = 0; i < lines.rowCount(); ++i) {
        lines.setPosition(i);
        ++lineCount_;
        const QStringList numbers =
            kind_.revaluation
                ? QStringList{lines.decimal(S("FQty")).toString(), lines.decimal(S("FAvgInprc0")).toString(),
                              lines.decimal(S("FAvgInprc")).toString(), twoToFour(lines.decimal(S("FIamt")))}
                : QStringList{kind_.plainPrice ? lines.decimal(S("FInprc")).toString() : twoToFour(lines.decimal(S("FInprc"))),
                              (lines.decimal(S("FQty")) * sign).toString(),
                              twoToFour(lines.decimal(kind_.amountColumn) * sign)};
        setLine(lineCount_, QStringList{QString::number(lineCount_), lines.text(S("FIncode")), lines.text(S("FName")),
                                        lines.text(S("FUnit"))}
                                + numbers + QStringList{lines.text(S("FNote")), lines.text(S("FFlag"))});
    }
    resetChanged();
    EndLineEdit();
    return true;
}

bool LineBillForm::SaveBill()
{
    // A box typed and not yet left (F2, or a click on 保存, which takes no focus) is checked first, as
    // leaving it would check it.
    if (!ValidateField(FocusCodeControl(this, QApplication::focusWidget()))) return false;
    for (int i = 1; i <= 14; ++i) field(i)->setText(field(i)->text().trimmed());
    const auto rule = [](const char* setting) {
        return GetAisSetting(QString::fromLatin1(setting)).toString().trimmed() == QStringLiteral("必须输入");
    };
    if (lineCount_ < 1) return refuse(kind_.linesMissing, kind_.linesMissingFocus);
    if (field(0)->text().trimmed().isEmpty()) return refuse(kind_.serialMissing, 0);
    if (field(1)->text().isEmpty()) return refuse(S("单据期间未指定！"), -1);
    if (field(2)->text().isEmpty()) return refuse(S("单据字未指定！"), 2);
    if (field(3)->text().isEmpty()) return refuse(S("单据号未指定！"), 3);
    if (field(4)->text().isEmpty()) return refuse(S("单据日期未指定！"), 4);
    if (kind_.supplier && rule("FInputCustRule") && field(5)->text().isEmpty()) return refuse(S("单据供应商未指定！"), 600);
    // A requisition asks for its department and person before its warehouse, the others the other way.
    const bool personMissing = !kind_.personMissing.isEmpty() && rule("FInputEmployeeRule") && field(9)->text().isEmpty();
    if (kind_.departmentRule && rule("FInputDeptRule") && field(5)->text().isEmpty()) return refuse(S("单据部门未指定！"), 5);
    if (kind_.departmentRule && personMissing) return refuse(kind_.personMissing, 500);
    if (!kind_.storageLabel.isEmpty() && field(13)->text().isEmpty())
        return refuse(S("仓库未指定！"), kind_.transfer ? 504 : 503);
    if (personMissing) return refuse(kind_.personMissing, 500);
    if (kind_.transfer) {
        if (field(14)->text().isEmpty()) return refuse(S("到仓库未指定！"), 503);
        // The two codes compared as they stand.
        if (field(13)->text() == field(14)->text())
            return refuse(S("不能在同一个仓库中调拨商品！"), 503);
    }

    // The header's typed texts by column and box; the note has its own field of the bill.
    const QList<std::pair<QString, int>> boxes = {
        {S("FNote"), 8}, {kind_.personColumn, 9}, {kind_.footer1Column, 10}, {kind_.footer2Column, 11}};
    StockBill bill;
    try {
        bill.period = LeadingBillNumber(field(1)->text());
        bill.date = field(4)->text();
        bill.storageNo = field(13)->text();
        bill.storageNo2 = field(14)->text();
        bill.partnerNo = kind_.supplier || kind_.department ? field(5)->text() : QString();
        bill.note = field(8)->text();
        bill.maker = field(12)->text();
        for (const auto& [column, box] : boxes.mid(1))
            if (!column.isEmpty()) bill.columns.append({column, field(box)->text()});
        if (!kind_.personColumn.isEmpty()) bill.captions.insert(kind_.personColumn, QString(kind_.personLabel).remove(u'：'));
        for (int r = 1; r <= lineCount_; ++r) {
            if (kind_.revaluation)  // the new cost over the old one, on the quantity shown
                bill.lines << StockBillLine{cell(r, 1).trimmed(), cell(r, 2), numberOf(cell(r, 6)), numberOf(cell(r, 4)),
                                            cell(r, 8).trimmed(), cell(r, 9), numberOf(cell(r, 5)), numberOf(cell(r, 7))};
            else
                bill.lines << StockBillLine{cell(r, 1).trimmed(), cell(r, 2), numberOf(cell(r, 4)), numberOf(cell(r, 5)),
                                            cell(r, 7).trimmed(), cell(r, 8), Decimal(), numberOf(cell(r, 6))};
        }
        // A total the user may type is stored as the box shows it; else it is the lines' sum
        // whatever the box shows. The cash goes with it.
        if (!kind_.fixedFields.contains(2) || !kind_.switchWords.isEmpty() || kind_.keepsShownWord) bill.word = field(2)->text();
        Decimal total;
        if (!kind_.fixedFields.contains(6)) {
            total = numberOf(field(6)->text());
            bill.total = total;
        } else {
            for (const StockBillLine& line : std::as_const(bill.lines))
                total = total + kind_.lineAmount(line, places("FDecimalJE", 2));
            field(6)->setText(fixed(total, places("FDecimalJE", 2)));
        }
        // The cash is not held against the total here: its box checked its sign when it was left.
        if (kind_.supplier && !kind_.cashLabel.isEmpty()) bill.cash = numberOf(field(7)->text());
    } catch (const DecimalRangeError&) {
        return refuse(DecimalRangeError::message(), -1);
    }
    if (!kind_.save) return refuse(S("单据保存功能没有安装！"), -1);
    const BillSaveResult r = kind_.save(bill);
    if (r.serial > 0) field(0)->setText(QString::number(r.serial));
    if (r.number > 0) field(3)->setText(QString::number(r.number));
    // A typed text the tables cannot store alike on both engines is refused before anything is
    // written; the box that holds it takes the focus.
    if (r.textRefused) {
        int focus = -1;
        for (const auto& [column, box] : boxes)
            if (!r.column.isEmpty() && column == r.column && focus < 0) focus = box;
        return refuse(r.message, focus);
    }
    if (!r.ok) {
        ui::MsgBox(r.message, ui::Buttons::Ok, ui::Icon::Critical, G().ProductName);
        return false;
    }
    ui::MsgBox(S("［") + args_.BillName + S("］保存成功！"), ui::Buttons::Ok, ui::Icon::Information, S("提示"));
    return true;
}

void LineBillForm::PrintBill(const QString& output)
{
    const QStringList parts = output.split(u'\n');
    BillPrintRequest request;
    request.billType = kind_.billType;
    // The bill prints under the name the window was opened with, whichever kind it shows.
    request.billName = args_.BillName;
    request.output = parts.value(0);
    request.pdfFile = parts.value(1);
    printShownBill(request, PagePrintStyle(), true);
}

} // namespace salon::billform
