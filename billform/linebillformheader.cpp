// The line-editing form's header: loading, the header's roles, partner and goods lookups and the list buttons.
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
#include <QLayout>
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
#include <utility>

namespace salon::billform {

using namespace linebillparts;

// ---- Loading -----------------------------------------------------------------------------------

QString LineBillForm::loadErrorTitle() const { return args_.BillName; }

// The load's text, a line break and the run-time error's description: a refusal is followed by an
// empty description, a database error stands after the line break.
QString LineBillForm::loadErrorText(const QString& error) const
{
    return error.startsWith(kCrLf) ? error : error + kCrLf;
}

void LineBillForm::load()
{
    loadBill({args_.Mode, args_.BillName, {&args_.Group, &args_.Num, &args_.Period, &args_.SerialNum}});
}

std::optional<KindRight> LineBillForm::takeKind(const QString& billName)
{
    const std::optional<LineBillKind> k = kinds_.byName ? kinds_.byName(billName) : std::nullopt;
    if (!k) return std::nullopt;
    kind_ = *k;
    return KindRight{k->rightCode, k->rightName};
}

bool LineBillForm::loadForm(QString& error)
{
    applyKind(LineBillKind(kind_));
    setWindowTitle(kind_.title);
    toolbarAction(QStringLiteral("设置"))->setEnabled(kind_.settingsButton && G().OperatorLevel == u"A");
    field(2)->setText(args_.Group);

    Connection& c = use_->connection();
    try {
        fillPartnerList();
        partnerList_->setCurrentIndex(-1);
        combo(0)->addItems(EmployeeNames(c));
        combo(0)->setCurrentIndex(-1);
        Recordset groups = c.query(QStringLiteral("SELECT FGroup, FPrnSetup FROM MMBillGroup WHERE FBillType = ? ORDER BY FOrder"),
                                   {kind_.billType});
        for (int i = 0; i < groups.rowCount(); ++i) {
            groups.setPosition(i);
            setPrintSettings(groups.text(QStringLiteral("FPrnSetup")));
            combo(1)->addItem(groups.text(QStringLiteral("FGroup")));
        }
        combo(1)->setCurrentIndex(combo(1)->findText(kind_.word));
        // The lists take no entry of their own accord; a kind that preselects the start-up warehouse
        // chooses it (the last such row) in the bill's list.
        int startup = -1;
        for (const Warehouse& w : Warehouses(c)) {
            if (w.startup && kind_.startupStore) startup = combo(3)->count();
            for (int list : {3, 4}) combo(list)->addItem(WarehouseListItem(w));
        }
        for (int list : {4, 3}) combo(list)->setCurrentIndex(-1);
        combo(3)->setCurrentIndex(startup);
    } catch (const DbError& e) {
        error = kCrLf + e.description();
        return false;
    }
    QList<QWidget*> header, editors;
    QHash<int, QString> headerColumns = {
        {0, S("FSerialNum")}, {1, S("FPeriod")}, {2, S("FGroup")}, {3, S("FNum")}, {4, S("FDate")}, {8, S("FNote")},
        {6, kind_.amountColumn}, {10, kind_.footer1Column}, {11, kind_.footer2Column}, {12, S("F制单人")}, {13, S("FStorageNo")}};
    if (!kind_.personColumn.isEmpty()) headerColumns.insert(9, kind_.personColumn);
    if (kind_.transfer) headerColumns.insert(14, S("FStorageNo2"));
    if (kind_.supplier) headerColumns.insert(5, S("FCustNo"));
    if (kind_.department) headerColumns.insert(5, S("FDeptNo"));
    for (auto it = headerColumns.begin(); it != headerColumns.end(); ++it) {
        setDataField(field(it.key()), it.value());
        header << field(it.key());
    }
    const QStringList detailColumns = kind_.revaluation
                                          ? QStringList{S("FIncode"), S("FQty"), S("FAvgInprc0"), S("FNote"), S("FAvgInprc")}
                                          : QStringList{S("FIncode"), S("FInprc"), S("FQty"), S("FNote")};
    for (int i = 0; i < detailColumns.size(); ++i) {
        setDataField(detail(i), detailColumns[i]);
        editors << detail(i);
    }
    error = BindFieldTypes(c, kind_.headerTable, header, false);
    if (error.isEmpty()) error = BindFieldTypes(c, kind_.detailTable, editors, false);
    if (!error.isEmpty()) return false;
    setFieldTag(field(1), DigitsOnlyTag);
    setFieldTag(field(4), QStringLiteral("7"));
    setFieldTag(field(7), QStringLiteral("6"));
    detail(0)->setMaxLength(20);
    SetupGrid();

    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

    if (args_.Mode == BillFormMode::New) {
        args_.Period = QString::number(GetAisSetting(QStringLiteral("FCurrPeriod")).toInt());
        if (!NewBill()) {
            LockHeader(true);
            LockDetail(true);
        }
    } else if (args_.Mode == BillFormMode::Browse) {
        // A number asks for its bill ("0012" asks for 12); without one the first bill of the period
        // and word shows, or an empty form.
        QString asked = args_.Num;
        QString& number = kind_.askedNumberKept ? asked : args_.Num;
        switch (openForBrowse(args_.Period, args_.Group, number, !number.isEmpty(), args_.SerialNum, false)) {
        case BrowseOpened::NoBills:
            ClearBill();
            break;
        case BrowseOpened::Missing: {
            // A bill asked for that is not there (or did not load whole) is refused, never half shown.
            const QString missing = MissingBillText(args_.Group, args_.Num, args_.BillName);
            if (kind_.missingBillInCaption) {
                ui::MsgBox(missing, ui::Buttons::Ok, ui::Icon::Information, windowTitle());
                if (!kind_.missingBillClosesForm) return false;
                // The form closes itself unshown; its mode stays "浏览".
                closedAtLoad_ = true;
                return true;
            }
            ui::MsgBox(loadErrorText(missing), ui::Buttons::Ok, ui::Icon::Critical, loadErrorTitle());
            return false;
        }
        case BrowseOpened::Shown:
            break;
        }
        EndLineEdit();
    }
    return true;
}

// ---- Header roles ------------------------------------------------------------------------------

void LineBillForm::setModeCaption(const QString& mode)
{
    setWindowTitle(title_->text() + QStringLiteral(" - ") + mode);
    args_.Mode = mode;
    QAction* save = toolbarAction(QStringLiteral("保存"));
    if (mode == BillFormMode::New) {
        save->setText(S("保存(F2)"));
        save->setToolTip(S("保存") + args_.BillName);
    } else {
        save->setText(S("开单"));
        save->setToolTip(args_.BillName + S("开单"));
    }
    periodButtonWidget()->setEnabled(mode == BillFormMode::Browse);
}

bool LineBillForm::NewBill()
{
    if (!HasRight(kind_.rightCode, G().OperatorRights)) {
        ui::MsgBox(NoRightText(kind_.rightName), ui::Buttons::Ok, ui::Icon::Information, S("提示"));
        return false;
    }
    if (refusedInPastYear(kind_.closedText)) return false;
    QString date = args_.Mode == BillFormMode::New ? field(4)->text().trimmed() : QString();
    if (date.isEmpty() || !BillForm::dateText(date)) date = BillForm::today();
    setModeCaption(BillFormMode::New);
    SetupGrid();
    for (int i : {0, 3, 5, 6, 7, 8, 9, 10, 11, 13, 14}) field(i)->clear();
    field(4)->setText(*BillForm::dateText(date));
    partnerList_->setCurrentIndex(-1);
    partnerList_->setEditText(QString());
    keep_->clear();
    for (QLineEdit* b : std::as_const(details_)) b->clear();
    for (QLineEdit* b : std::as_const(goods_)) b->clear();
    for (auto* array : {&custs_, &depts_})
        for (QLineEdit* b : std::as_const(*array)) b->clear();
    for (int list : {0, 3, 4}) combo(list)->setCurrentIndex(-1);
    field(1)->setText(QString::number(GetAisSetting(QStringLiteral("FCurrPeriod")).toInt()));
    // A form whose word list switches kinds keeps the word it shows (a word of no kind included).
    if ((kind_.switchWords.isEmpty() && !kind_.keepsShownWord) || (field(2)->text().isEmpty() && !kind_.emptyWordStays))
        field(2)->setText(kind_.word);
    field(12)->setText(G().OperatorName);
    keepLabel_->hide();
    keep_->hide();
    PreviewBillNo(kind_.billType, field(2)->text());
    LockHeader(false);
    toolbarAction(QStringLiteral("增加"))->setChecked(true);
    toolbarAction(QStringLiteral("修改"))->setChecked(false);
    if (BeginAddLine()) FocusByCode(100);
    KeyNav(field(0), QStringLiteral("ENTER"));
    SetToolbarState();
    return true;
}

void LineBillForm::ClearBill()
{
    for (int i = 3; i <= 14; ++i) field(i)->clear();
    for (auto* array : {&details_, &goods_, &depts_})
        for (QLineEdit* b : std::as_const(*array)) b->clear();
    partnerList_->setEditText(QString());
    keep_->clear();
    if (!kind_.clearKeepsLists)
        for (int list : {0, 3, 4}) combo(list)->setCurrentIndex(-1);
    SetupGrid();
}

void LineBillForm::SetupGrid()
{
    lineCount_ = 0;
    grid_->clearContents();
    grid_->setRowCount(visibleRows_);
    // The heading and the empty rows share the grid's height; rows added for further lines keep
    // that height. The window is laid out first, so that the grid has its height before it shows.
    if (QLayout* l = layout()) l->activate();
    const int row = std::max(1, grid_->contentsRect().height() / (visibleRows_ + 1));
    grid_->verticalHeader()->setMinimumSectionSize(row);
    grid_->verticalHeader()->setDefaultSectionSize(row);
    for (int r = 0; r < grid_->rowCount(); ++r) grid_->setRowHeight(r, row);
    grid_->horizontalHeader()->setFixedHeight(row);
}

void LineBillForm::LockHeader(bool locked)
{
    for (QLineEdit* b : fields()) {
        if (!b->property(kTabless).toBool()) b->setReadOnly(locked);
        setChanged(b, false);
    }
    // The lists are locked, not disabled: they take the focus and show their entry, but no entry
    // is chosen. A word list that switches kinds stays open.
    for (int i : {0, 1, 3, 4}) LockList(combo(i), locked && !(i == 1 && !kind_.switchWords.isEmpty()));
    LockList(partnerList_, locked);
    spinner()->setEnabled(!locked);
}

void LineBillForm::LockDetail(bool locked)
{
    for (QLineEdit* b : std::as_const(details_)) {
        if (!b->property(kTabless).toBool()) b->setReadOnly(locked);
        setChanged(b, false);
    }
    cmd(2)->setEnabled(!locked);
}

bool LineBillForm::entering() const { return args_.Mode == BillFormMode::New; }

QString LineBillForm::abandonQuestion() const { return kind_.abandonQuestion + args_.BillName + S("的保存吗？"); }

// The line editors keep their state: a bill shown locks them as its line edit ends (EndLineEdit), a
// move that finds none leaves them as the line mode has them.
void LineBillForm::enterBrowse()
{
    setModeCaption(BillFormMode::Browse);
    LockHeader(true);
}

void LineBillForm::setBrowsePeriod(int periodCode)
{
    field(1)->setText(periodCode == 0 ? S("全部") : QString::number(periodCode));
    if (args_.Mode == BillFormMode::Browse || kind_.periodChoiceWhileEntering)
        args_.Period = periodCode == 0 ? QStringLiteral("*") : field(1)->text();
}

// ---- Lookups -----------------------------------------------------------------------------------

bool LineBillForm::FindGoods(const QString& code)
{
    const QString c = code.trimmed();
    bool found = true;
    const QString newCostBefore = detail(4)->text();
    const auto empty = [this] {
        for (int i : {0, 1}) detail(i)->clear();
        if (kind_.revaluation)
            for (int i : {2, 4}) detail(i)->clear();
        for (QLineEdit* b : std::as_const(goods_)) b->clear();
    };
    if (c.isEmpty()) {
        empty();
    } else {
        try {
            Connection& db = use_->connection();
            Recordset r = db.query(QStringLiteral("SELECT * FROM MMGoods WHERE FIncode = ?"), {c});
            if (r.isEmpty()) r = db.query(QStringLiteral("SELECT * FROM MMGoods WHERE FBarCode = ?"), {c});
            if (r.isEmpty()) {
                ui::MsgBox(kind_.goodsMissing, ui::Buttons::Ok, ui::Icon::Critical, kind_.goodsMissingTitle);
                empty();
                found = false;
            } else {
                detail(0)->setText(r.text(QStringLiteral("FIncode")));
                goods(0)->setText(r.text(QStringLiteral("FName")));
                goods(1)->setText(r.text(QStringLiteral("FUnit")));
                goods(2)->setText(r.text(QStringLiteral("FFlag")));
                if (kind_.revaluation) {
                    // The stock of all warehouses and its cost, which the new cost starts from.
                    detail(1)->setText(r.decimal(QStringLiteral("FQty")).toString());
                    detail(2)->setText(r.decimal(QStringLiteral("FAvgInprc")).toString());
                    detail(4)->setText(detail(2)->text());
                } else if (kind_.nullCostFails && r.isNull(kind_.goodsPrice)) {
                    // A goods without a cost is no line: told as the lookup's failure.
                    ui::MsgBox(S("平均成本为空值。"), ui::Buttons::Ok, ui::Icon::Critical, kind_.goodsMissingTitle);
                    return false;
                } else {
                    detail(1)->setText(r.decimal(kind_.goodsPrice).toString());
                    typedPrice_.reset();
                }
            }
        } catch (const std::exception& e) {
            const auto* db = dynamic_cast<const DbError*>(&e);
            ui::MsgBox(db ? db->description() : QString::fromUtf8(e.what()), ui::Buttons::Ok, ui::Icon::Critical,
                       kind_.goodsMissingTitle);
            return false;
        }
    }
    // The code and the cost (the quantity) count as unchanged; a new cost the lookup wrote is checked
    // when it is left, as after typing (the code's own check clears it again).
    for (int i : {0, 1}) setChanged(detail(i), false);
    if (detail(4)->text() != newCostBefore) setChanged(detail(4), true);
    return found;
}

bool LineBillForm::FindCust(const QString& column, const QString& value)
{
    return findPartner(QStringLiteral("MMCust"), column, value, S("没有此供应商！"), custs_);
}

bool LineBillForm::FindDept(const QString& column, const QString& value)
{
    return findPartner(QStringLiteral("MMDept"), column, value, S("没有此部门！"), depts_);
}

bool LineBillForm::findPartner(const QString& table, const QString& column, const QString& value, const QString& missing,
                               QHash<int, QLineEdit*>& boxes)
{
    const QString v = value.trimmed();
    const auto empty = [&] {
        partnerList_->setEditText(QString());
        field(5)->clear();
        boxes.value(0)->clear();
        boxes.value(1)->clear();
    };
    bool found = true;
    if (v.isEmpty()) {
        empty();
    } else {
        try {
            // The table and column are the form's own, never a typed text.
            const QString where = column.compare(QStringLiteral("FName"), Qt::CaseInsensitive) == 0 ? S("FName") : S("FNo");
            const Recordset r =
                use_->connection().query(S("SELECT FNo, FName, FFlag FROM ") + table + S(" WHERE ") + where + S(" = ?"), {v});
            if (r.isEmpty()) {
                ui::MsgBox(missing, ui::Buttons::Ok, ui::Icon::Critical, S("提示"));
                empty();
                found = false;
            } else {
                if (r.text(S("FNo")) != field(5)->text()) field(5)->setText(r.text(S("FNo")));
                const int i = partnerList_->findText(r.text(S("FName")));
                if (i >= 0) partnerList_->setCurrentIndex(i);
                partnerList_->setEditText(r.text(S("FName")));
                boxes.value(0)->setText(r.text(S("FName")));
                boxes.value(1)->setText(r.text(S("FFlag")));
            }
        } catch (const DbError& e) {
            ui::MsgBox(e.description(), ui::Buttons::Ok, ui::Icon::Critical, S("提示"));
            return false;
        }
    }
    setChanged(field(5), false);
    setChanged(partnerList_, false);
    return found;
}

bool LineBillForm::FindEmployee(const QString& column, const QString& value)
{
    const QString v = value.trimmed();
    Recordset r;
    try {
        const QString where = column.compare(QStringLiteral("FNAME"), Qt::CaseInsensitive) == 0 ? S("FName") : S("FNo");
        if (!v.isEmpty()) r = use_->connection().query(S("SELECT FName FROM MMEmployee WHERE ") + where + S(" = ?"), {v});
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::Buttons::Ok, ui::Icon::Critical, S("提示"));
        return false;
    }
    if (r.isEmpty()) {
        if (!v.isEmpty())
            ui::MsgBox(S("此员工不存在！"), ui::Buttons::Ok, ui::Icon::Information,
                       kind_.personGoneTitle.isEmpty() ? G().ProductName : kind_.personGoneTitle);
        field(9)->clear();
        combo(0)->setCurrentIndex(-1);
        return false;
    }
    const QString name = r.text(S("FName"));
    if (name != field(9)->text()) field(9)->setText(name);
    const int i = combo(0)->findText(name);
    if (i >= 0) combo(0)->setCurrentIndex(i);
    return true;
}

// ---- Buttons -----------------------------------------------------------------------------------

void LineBillForm::click(int index)
{
    switch (index) {
    case 0:
        if (lineMode_ == LineMode::Edit) {
            EndLineEdit();
            FocusByCode(kind_.escFocus);
        } else if (lineMode_ != LineMode::Delete && closeForm()) {
            QDialog::reject();
        }
        return;
    case 1:
        if (args_.Mode == BillFormMode::Browse) return;
        // The box the click has just left is checked first; refused, the focus goes back to it and
        // the line is not taken.
        if (QPointer<QWidget> left = std::exchange(leaving_, nullptr); left && changed(left) && !ValidateField(left)) {
            left->setFocus();
            return;
        }
        if (lineMode_ == LineMode::Add) {
            if (CommitLine() && BeginAddLine()) FocusByCode(100);
        } else if (lineMode_ == LineMode::Edit) {
            if (CommitLine()) FocusByCode(100);
        }
        SetToolbarState();
        return;
    case 2:
        pickGoods();
        return;
    case 3:
        pickSupplier();
        return;
    default:
        return;
    }
}

void LineBillForm::pickGoods()
{
    detail(0)->setText(withoutBreaks(detail(0)->text()));
    // The picker answers the code of its current row however it closes (none: nothing is looked up
    // and the line's goods boxes are emptied), or the code typed when it could not open.
    const auto given = [this](const QLineEdit* box) { return kind_.pickerTrims ? box->text().trimmed() : box->text(); };
    FindGoods(PickGoods(kind_.goodsListKind, given(detail(0)), given(field(13))));
    FocusByCode(kind_.revaluation ? 104 : kind_.priceTyped ? 101 : 102);
}

void LineBillForm::pickSupplier()
{
    MasterListArgs args;
    args.Kind = QStringLiteral("MMCust");
    args.Mode = S("获取编码");
    args.Pick1 = field(5)->text();
    OpenMasterList(args, this);
    if (args.Result.contains(u"OK")) {
        FindCust(QStringLiteral("FNO"), args.Pick1);
        FocusByCode(5);
    }
    if (args.Result.contains(u"UPDATE")) {
        const QString shown = partnerList_->currentText();
        try {
            fillPartnerList();
        } catch (const DbError& e) {
            ui::MsgBox(e.description(), ui::Buttons::Ok, ui::Icon::Critical, S("提示"));
        }
        partnerList_->setEditText(shown);
    }
}

void LineBillForm::fillPartnerList()
{
    partnerList_->clear();
    if (!kind_.supplier && !kind_.department) return;
    Connection& c = use_->connection();
    partnerList_->addItems(kind_.supplier ? SupplierNames(c) : DepartmentNames(c));
}

void LineBillForm::chooseWord(const QString& word)
{
    if (kind_.switchWords.isEmpty() || !kind_.switchWords.contains(word)) {
        field(2)->setText(word);
        return;
    }
    const std::optional<LineBillKind> k = kinds_.byWord ? kinds_.byWord(word) : std::nullopt;
    // Refused, the list goes back to the word the bill shows (a word of no kind included).
    const auto back = [this] {
        const QSignalBlocker block(combo(1));
        combo(1)->setCurrentIndex(combo(1)->findText(field(2)->text()));
    };
    if (!k) return back();
    if (!HasRight(k->rightCode, G().OperatorRights)) {
        ui::MsgBox(NoRightText(k->rightName), ui::Buttons::Ok, ui::Icon::Information, S("提示"));
        return back();
    }
    // The new bill of the chosen kind gives up the bill shown, unsaved or not, without a question.
    applyKind(*k);
    field(2)->setText(k->word);
    NewBill();
}

} // namespace salon::billform
