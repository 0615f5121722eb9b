/*
 * Runs the package-deal window: an upper list of packages, a lower list of the lines of the
 * current package, and the buttons that add, edit, delete, reorder, print and switch state. The
 * column tables drive the grids, the SELECT lists and the numbering of the record dialog's values,
 * so the grid cells are also where later actions read codes and flags from. Moving to another
 * package loads its lines; a change goes to the database first and the lists are then read again,
 * with the current rows found by code. Outcomes collect as words in the caller's argument record,
 * which must outlive the window because it is held by reference.
 */
#include "frmtp.h"

#include "aisconnection.h"
#include "globals.h"
#include "packages.h"
#include "params.h"
#include "recorddialogargs.h"
#include "reportwindow.h"
#include "uiseam.h"
#include "rulewindow.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace salon::rules {
namespace {

const QString Caption = QStringLiteral("套卖管理");
// Indexed by the list number used throughout: 0 for the packages in the upper grid, 1 for the
// lines in the lower one.
const QString Words[2] = {QStringLiteral("套卖"), QStringLiteral("套卖明细")};

// One grid column: its header, the database field it shows and how it looks. Columns that are not
// shown are still selected and filled, because actions read their cells.
struct Column {
    const char* caption;
    const char* field;
    bool number;
    bool shown;
    int width;  // pixels, as wide as the map's header text
    char align = 0;  // '<' left, '^' centred; otherwise numbers right and texts left
};
// The order is relied on by number: column 0 is the flag and 1 the code in both lists, and done
// hands columns 1 to 4 to the caller. edit passes column c as dialog value c - 1, so FTP_No
// becomes value 0 and FTP_Order value 4. A column moved or inserted here needs the same change in
// packageFrom and done.
const QVector<Column> PackageColumns = {
    {"标志", "FFlag", false, false, 0},       {"编号", "FTP_No", false, true, 80},
    {"名称", "FTP_Name", false, true, 150},    {"合计金额", "FTP_HSamt", true, true, 90},
    {"状态", "FTP_State", false, true, 60, '^'}, {"排序", "FTP_Order", true, false, 0}};
// As above, shifted by one for the dialog: FTP_Qty is column 7 and value 6. The hidden FTP_No in
// column 11 is value 10 and tells edit and remove which package the line belongs to. lineFrom
// depends on these positions.
const QVector<Column> LineColumns = {
    {"标志", "FFlag", false, false, 0},                  {"商品编码", "FIncode", false, true, 70},
    {"商品名称", "FName", false, true, 110},             {"单位", "FUnit", false, true, 45, '^'},
    {"钟长度", "FTP_BellMinutes", true, true, 55, '<'},  {"商品属性", "FGoodsProperty", false, false, 0},
    {"单价", "FTP_Snprc", true, true, 60, '<'},          {"数量", "FTP_Qty", true, true, 50, '<'},
    {"金额", "FTP_Samt", true, true, 70, '<'},           {"技师提成", "FTP_JSMoney", true, true, 70, '<'},
    {"服务生提成", "FTP_FWSMoney", true, true, 80, '<'}, {"套卖号", "FTP_No", false, false, 0}};

// An explicit mark wins over the type. FTP_HSamt has none and is a number, so it goes right;
// FTP_Qty is a number too, but its '<' puts it left; FTP_Name is plain text and goes left.
Qt::Alignment alignmentOf(const Column& c)
{
    if (c.align == '^') return Qt::AlignHCenter | Qt::AlignVCenter;
    if (c.align == '<' || !c.number) return Qt::AlignLeft | Qt::AlignVCenter;
    return Qt::AlignRight | Qt::AlignVCenter;
}

const QVector<Column>& columnsOf(int list) { return list == 0 ? PackageColumns : LineColumns; }

// Builds the field list of the SELECT from the column table, so a column added there is queried
// without touching the SQL. The names are constants, which is why they can be joined into the
// statement.
QString selectList(int list)
{
    QStringList names;
    for (const Column& c : columnsOf(list)) names << QString::fromLatin1(c.field);
    return names.join(u',');
}

// Replaces the grid's contents, one row per record. Numbers pass through Decimal so that their
// text has one form; edit later hands these same texts to the dialog.
void fill(QTableWidget* grid, int list, const Recordset& rs)
{
    const auto& cols = columnsOf(list);
    grid->setRowCount(rs.rowCount());
    for (int r = 0; r < rs.rowCount(); ++r)
        for (int c = 0; c < cols.size(); ++c) {
            const QVariant v = rs.at(r, QString::fromLatin1(cols[c].field));
            const QString text = cols[c].number ? Decimal::fromVariant(v).toString() : variantText(v);
            auto* item = new QTableWidgetItem(text);
            // Without the editable flag a double click opens the record dialog instead of a cell
            // editor.
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            item->setTextAlignment(alignmentOf(cols[c]));
            // The grid takes ownership and deletes the item that was in the cell before.
            grid->setItem(r, c, item);
        }
}

// A number field of the dialog: its leading number, the blanks in it skipped ("1 2" is 12).
Decimal numberOf(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("[ \\t\\r\\n]")));
    return Decimal::leadingNumber(text);
}

// Reads a line from the dialog values, numbered one below the columns. Values 1, 2 and 4 (name,
// unit and goods property) are not taken over.
PackageLine lineFrom(const RecordDialogArgs& a)
{
    PackageLine l;
    l.incode = a.value(0);
    l.bellMinutes = numberOf(a.value(3));
    l.price = numberOf(a.value(5));
    l.quantity = numberOf(a.value(6));
    l.amount = numberOf(a.value(7));
    l.technician = numberOf(a.value(8));
    l.waiter = numberOf(a.value(9));
    l.package = a.value(10);
    return l;
}

// Value 2, the total, is left out, so a total in the dialog does not reach the package. The order
// is cut to a whole number: 3.7 is passed on as 3.
Package packageFrom(const RecordDialogArgs& a)
{
    return {a.value(0), a.value(1), a.value(3), int(numberOf(a.value(4)).truncated())};
}

} // namespace

FrmTP::FrmTP(PackageListArgs& args, QWidget* parent) : RuleWindow(parent), args_(args)
{
    setObjectName(QStringLiteral("FrmTP"));
    setWindowTitle(Caption);
    resize(twips(12900), twips(9000));
    // The tab strip lies under the lists and their button frames.
    strip_ = new QTabWidget(this);
    strip_->setObjectName(QStringLiteral("tbsOptions"));
    strip_->setFocusPolicy(Qt::NoFocus);
    strip_->addTab(new QWidget(strip_), Words[0] + QStringLiteral("列表"));
    auto* refresh = new QPushButton(QStringLiteral("刷新"), this);
    refresh->setObjectName(QStringLiteral("CmdRefresh"));
    refresh->setToolTip(QStringLiteral("刷新网格数据"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a list would
    // then press one.
    refresh->setAutoDefault(false);
    refresh_ = refresh;
    connect(refresh, &QPushButton::clicked, this, &FrmTP::refresh);
    for (int list = 0; list < 2; ++list) {
        auto* grid = new QTableWidget(this);
        grid->setObjectName(QStringLiteral("HFG_%1").arg(list));
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->verticalHeader()->hide();
        const auto& cols = columnsOf(list);
        grid->setColumnCount(int(cols.size()));
        QStringList captions;
        for (const Column& c : cols) captions << QString::fromUtf8(c.caption);
        grid->setHorizontalHeaderLabels(captions);
        for (int c = 0; c < cols.size(); ++c) {
            grid->setColumnHidden(c, !cols[c].shown);
            if (cols[c].shown) grid->setColumnWidth(c, cols[c].width);
        }
        grid_[list] = grid;
        auto* frame = new QGroupBox(this);
        frame->setObjectName(QStringLiteral("Frame1_%1").arg(list));
        frame_[list] = frame;
        auto* buttons = new QVBoxLayout(frame);
        // Makes a button in the current frame's column. It captures the frame and layout of this
        // pass by reference, so it must not be kept beyond the pass.
        const auto button = [&](const QString& name, const QString& text) {
            auto* b = new QPushButton(text, frame);
            b->setObjectName(name);
            b->setAutoDefault(false);
            buttons->addWidget(b);
            return b;
        };
        // The list number is captured by value: the loop variable is gone by the time a button is
        // clicked.
        connect(button(QStringLiteral("CmdAdd_%1").arg(list), QStringLiteral("增加...")), &QPushButton::clicked, this,
                [this, list] { add(list); });
        connect(button(QStringLiteral("cmdEdit_%1").arg(list), QStringLiteral("修改...")), &QPushButton::clicked, this,
                [this, list] { edit(list); });
        connect(button(QStringLiteral("CmdDel_%1").arg(list), QStringLiteral("删除")), &QPushButton::clicked, this,
                [this, list] { remove(list); });
        connect(button(QStringLiteral("cmdPrint_%1").arg(list), QStringLiteral("打印")), &QPushButton::clicked, this,
                [this, list] { print(list); });
        // Order and state belong to packages, so those buttons go in the upper frame; the exit
        // button closes the lower one.
        if (list == 0) {
            connect(button(QStringLiteral("Cmdorder_0"), QStringLiteral("上移")), &QPushButton::clicked, this, [this] { move(0); });
            connect(button(QStringLiteral("Cmdorder_1"), QStringLiteral("下移")), &QPushButton::clicked, this, [this] { move(1); });
            connect(button(QStringLiteral("CmdState"), QStringLiteral("改变状态")), &QPushButton::clicked, this,
                    &FrmTP::toggleState);
        } else {
            connect(button(QStringLiteral("cmdClose"), QStringLiteral("退出")), &QPushButton::clicked, this, [this] {
                args_.Result += QStringLiteral("OK");
                accept();
            });
        }
        buttons->addStretch();
        connect(grid, &QTableWidget::cellDoubleClicked, this, [this, list] { edit(list); });
    }
    layoutControls();
    // The signal also comes when only the column changes. Comparing with linesOf_ saves a query
    // then, and after a failed load lets a later move onto the same package try again.
    connect(grid_[0], &QTableWidget::currentCellChanged, this, [this] {
        const QString code = currentPackage();
        if (code != linesOf_) loadLines(code);
    });

    // Cleared before the checks below, so that whoever built the window can tell a refusal by the
    // ERROR in it. A constructor has no return value to carry that.
    args_.Result.clear();
    // One use of the shared connection from the load to the unload.
    use_ = std::make_unique<AisUse>(false);
    const AisUse& use = *use_;
    if (!use.ok()) {
        ui::MsgBox(QStringLiteral("打开帐套数据库失败！\r\n") + use.error(), ui::Buttons::Ok, ui::Icon::Critical, Caption);
        args_.Result += QStringLiteral("ERROR");
        return;
    }
    if (!HasRight(QStringLiteral("TP"), G().OperatorRights)) {
        ui::MsgBox(NoRightText(QStringLiteral("套卖设置")), ui::Buttons::Ok, ui::Icon::Critical, Caption);
        args_.Result += QStringLiteral("ERROR");
        return;
    }
    try {
        // The packages come first, as the lines are loaded for whichever package became current.
        loadPackages({});
        loadLines(currentPackage());
    } catch (const DbError& e) {
        ui::MsgBox(QStringLiteral("打开套卖表失败！\r\n") + e.description(), ui::Buttons::Ok, ui::Icon::Critical, Caption);
        args_.Result = QStringLiteral("ERROR");
    }
}

// Reads all packages and makes the one with code keep current, or the first when keep is empty or
// gone. It does not touch the lines, so each caller follows it with loadLines. A DbError passes to
// the caller.
void FrmTP::loadPackages(const QString& keep)
{
    const Recordset rs = AisConnection().query(QStringLiteral("SELECT ") + selectList(0) +
                                               QStringLiteral(" FROM Tp ORDER BY FTP_State DESC, FTP_Order, FTP_HSamt DESC, FTP_No"));
    // Filling and selecting would otherwise fire currentCellChanged and load lines for rows passed
    // on the way.
    const QSignalBlocker block(grid_[0]);
    fill(grid_[0], 0, rs);
    int row = keep.isEmpty() ? -1 : findRow(0, keep);
    if (row < 0 && rs.rowCount() > 0) row = 0;
    // Column 1 is used because column 0 is hidden. With no packages, -1, -1 clears the current
    // cell, and currentPackage is then empty.
    grid_[0]->setCurrentCell(row, row < 0 ? -1 : 1);
}

// Shows the lines of one package. The current line is kept by item code, even across packages when
// both hold that item; otherwise the first line is taken. An empty package code simply goes into
// the query as the key.
void FrmTP::loadLines(const QString& package)
{
    // Must be read before fill overwrites the cells.
    const QString keep = cell(1, currentRow(1), 1);
    Recordset rs;
    try {
        rs = AisConnection().query(QStringLiteral("SELECT ") + selectList(1) +
                                       QStringLiteral(" FROM TpDetail WHERE FTP_No = ? ORDER BY FTP_No, FIncode"),
                                   {package});
    } catch (const DbError&) {
        // The line list stays as it was; the next refresh tries again.
        return;
    }
    fill(grid_[1], 1, rs);
    // Set only after the query succeeded, so linesOf_ names the package whose lines are really on
    // screen.
    linesOf_ = package;
    int row = findRow(1, keep);
    if (row < 0 && rs.rowCount() > 0) row = 0;
    grid_[1]->setCurrentCell(row, row < 0 ? -1 : 1);
}

void FrmTP::refresh()
{
    AisUse use(true);
    if (!use.ok()) return;
    try {
        // The code is copied out before the reload. The next line asks for the current package
        // again, since the old one may be gone and the first row chosen instead.
        loadPackages(currentPackage());
        loadLines(currentPackage());
    } catch (const DbError&) {
        // A refresh that fails leaves the lists as far as they got.
    }
}

// Gives an empty text for row -1 or a cell without an item, so callers can pass currentRow's
// result unchecked.
QString FrmTP::cell(int list, int row, int column) const
{
    const QTableWidgetItem* item = row >= 0 ? grid_[list]->item(row, column) : nullptr;
    return item ? item->text() : QString();
}

int FrmTP::currentRow(int list) const
{
    const int row = grid_[list]->currentRow();
    return row >= 0 && row < grid_[list]->rowCount() ? row : -1;
}

QString FrmTP::currentPackage() const { return cell(0, currentRow(0), 1); }

// Exact, case-sensitive search in the code column of the rows on screen; -1 when absent. It does
// not ask the database, so a record added elsewhere since the last load is missed here and is left
// to the save's own result.
int FrmTP::findRow(int list, const QString& code) const
{
    for (int r = 0; r < grid_[list]->rowCount(); ++r)
        if (cell(list, r, 1) == code) return r;
    return -1;
}

// Adds UPDATE and the given word once each: an add, an edit and another add leave UPDATEADDEDIT.
// The caller looks for words inside the text, so their order carries no meaning.
void FrmTP::noteChange(const QString& what)
{
    for (const QString& word : {QStringLiteral("UPDATE"), what})
        if (!args_.Result.contains(word)) args_.Result += word;
}

void FrmTP::failed(const QString& context, const QString& error, const QString& title)
{
    ui::MsgBox(context + QStringLiteral("\r\n") + error, ui::Buttons::Ok, ui::Icon::Critical, title);
}

// Opens the dialog again after each saved record, so several can be entered in a row, until it
// comes back without OK. A line needs a current package to belong to.
void FrmTP::add(int list)
{
    const QString package = currentPackage();
    if (list == 1 && package.isEmpty()) return;
    AisUse use(true);
    if (!use.ok()) return;
    // Taken once, so each dialog of the run opens at the same place.
    const QPoint at = firstPosition();
    for (;;) {
        RecordDialogArgs a;
        a.Mode = QStringLiteral("增加");
        a.Kind = list == 0 ? QStringLiteral("MMTP") : QStringLiteral("MMTPDETAIL");
        // With a y of 100 pixels this gives 100 * 15 + 2000 = 3500.
        a.Top = QString::number(at.y() * 15 + 2000);  // twips: 15 to a pixel
        a.Left = QString::number(at.x() * 15 + 2000);
        a.Flag = QStringLiteral("N");
        if (list == 1) a.setValue(10, package);
        OpenRecordDialog(a, this);
        // Kind goes in as the record type and comes back as the answer.
        if (a.Kind != u"OK") return;
        if (findRow(list, a.value(0)) >= 0) {
            ui::MsgBox(Words[list] + QStringLiteral("已经存在!"), ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("提示"));
            continue;
        }
        SaveResult saved;
        try {
            saved = list == 0 ? AddPackage(use.connection(), packageFrom(a)) : AddPackageLine(use.connection(), lineFrom(a));
        } catch (const DbError& e) {
            failed(QStringLiteral("添加") + Words[list] + QStringLiteral("信息字段失败！"), e.description(), Caption);
            return;
        } catch (const DecimalRangeError&) {  // the dialog again, with what was typed
            ui::MsgBox(DecimalRangeError::message(), ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("提示"));
            continue;
        }
        // The package was removed while the dialog was open. Trying again cannot help, so the
        // lists are reloaded and the run ends.
        if (saved == SaveResult::Missing) {
            failed(QStringLiteral("添加") + Words[list] + QStringLiteral("信息字段失败！"), QStringLiteral("所属套卖已不存在。"), Caption);
            refresh();
            return;
        }
        // Catches a code the list on screen did not show, which the findRow test above let
        // through.
        if (saved == SaveResult::Duplicate) {
            ui::MsgBox(QStringLiteral("编码已经存在!"), ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("提示"));
            continue;
        }
        noteChange(QStringLiteral("ADD"));
        // In this mode one saved record is enough, and the lists are not reloaded.
        if (args_.Mode == u"增加") return;
        if (list == 0) {
            loadPackages(a.value(0));
            loadLines(currentPackage());
        } else {
            // The package list is reloaded as well, with the same package kept current, before its
            // lines are read.
            loadPackages(package);
            loadLines(package);
            // loadLines kept the line that was current before, so the new one has to be selected
            // here.
            grid_[1]->setCurrentCell(findRow(1, a.value(0)), 1);
        }
    }
}

// Fills the dialog from the row's cells, saves under the old code and reloads. Since the record is
// found by oldCode, the code itself may be changed.
void FrmTP::edit(int list)
{
    const int row = currentRow(list);
    if (row < 0) return;
    AisUse use(true);
    if (!use.ok()) return;
    // Declared outside the loop, so after a clash of codes the dialog opens with the values it
    // returned.
    RecordDialogArgs a;
    a.Flag = cell(list, row, 0);
    for (int c = 1; c < columnsOf(list).size(); ++c) a.setValue(c - 1, cell(list, row, c));
    const QString oldCode = cell(list, row, 1);
    const QString package = list == 1 ? cell(1, row, 11) : QString();
    const QPoint at = firstPosition();
    for (;;) {
        a.Mode = QStringLiteral("修改");
        // Set on each pass because the dialog has overwritten Kind with its answer.
        a.Kind = list == 0 ? QStringLiteral("MMTP") : QStringLiteral("MMTPDETAIL");
        a.Top = QString::number(at.y() * 15 + 2000);  // twips: 15 to a pixel
        a.Left = QString::number(at.x() * 15 + 2000);
        a.Flag = cell(list, row, 0);
        OpenRecordDialog(a, this);
        if (a.Kind != u"OK") return;
        const int found = findRow(list, a.value(0));
        // An unchanged code passes. A new one is refused when another row already has it, which
        // spares a trip to the database.
        if (a.value(0) != oldCode && found >= 0 && found != row) {
            ui::MsgBox(Words[list] + QStringLiteral("已经存在!"), ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("提示"));
            continue;
        }
        break;
    }
    const QString title = Words[list] + QStringLiteral("设置-修改");
    // A failure in moving a package's lines to its new code is told as the lines' step.
    bool linesStep = false;
    // Reads linesStep through the reference when it is called, so the text fits the step
    // UpdatePackage had reached on failure.
    const auto context = [&]() -> QString {
        return linesStep ? QStringLiteral("更新套卖明细表失败！") : QStringLiteral("更新") + Words[list] + QStringLiteral("信息字段失败！");
    };
    try {
        SaveResult saved;
        if (list == 0) {
            saved = UpdatePackage(use.connection(), oldCode, packageFrom(a), &linesStep);
        } else {
            // Put back after the dialog, so the line stays with the package it was read from
            // whatever value 10 now holds.
            a.setValue(10, package);
            saved = UpdatePackageLine(use.connection(), oldCode, lineFrom(a));
        }
        if (saved != SaveResult::Saved) {
            failed(context(), saved == SaveResult::Duplicate ? QStringLiteral("编码已经存在!") : QStringLiteral("记录已不存在。"), title);
            refresh();
            return;
        }
    } catch (const DbError& e) {
        failed(context(), e.description(), title);
        return;
    } catch (const DecimalRangeError&) {
        failed(context(), DecimalRangeError::message(), title);
        return;
    }
    noteChange(QStringLiteral("EDIT"));
    // For a package this is the possibly new code. refresh looks for the old one, and after a
    // renaming from A1 to B1 it would settle on the first row; loading again with keep brings B1
    // back.
    const QString keep = list == 0 ? a.value(0) : currentPackage();
    refresh();
    loadPackages(keep);
    loadLines(currentPackage());
}

// Deletes the current row after a question. A row flagged Y is in use elsewhere and is refused
// before the question is asked; the flag is the one read at the last load.
void FrmTP::remove(int list)
{
    const int row = currentRow(list);
    if (row < 0) return;
    if (cell(list, row, 0) == u"Y") {
        ui::MsgBox(QStringLiteral("选择的") + Words[list] + QStringLiteral("已经被引用，不能删除！"), ui::Buttons::Ok,
                   ui::Icon::Information, Caption);
        return;
    }
    if (ui::MsgBox(QStringLiteral("您要删除此") + Words[list] + QStringLiteral("设置。"), ui::Buttons::YesNo, ui::Icon::Question,
                   QStringLiteral("询问")) != ui::Answer::Yes)
        return;
    AisUse use(true);
    if (!use.ok()) return;
    try {
        // A line is identified by its package and item code together, since the same item can
        // stand in several packages.
        if (list == 0) DeletePackage(use.connection(), cell(0, row, 1));
        else DeletePackageLine(use.connection(), cell(1, row, 11), cell(1, row, 1));
    } catch (const DbError& e) {
        failed(QStringLiteral("删除记录失败！"), e.description(), Words[list] + QStringLiteral("设置-删除"));
        return;
    }
    noteChange(QStringLiteral("DEL"));
    // Removing the row first moves the current row to a neighbour, which refresh then keeps. With
    // the deleted code still current, refresh would not find it and would jump to the first row.
    grid_[list]->removeRow(row);
    refresh();
}

// Direction 0 swaps with the row above, anything else with the row below. The first row moved up
// gives other = -1 and stops. The test on row is needed too: with no selection, moving down would
// give other = 0.
void FrmTP::move(int direction)
{
    const int row = currentRow(0);
    const int other = row + (direction == 0 ? -1 : 1);
    if (row < 0 || other < 0 || other >= grid_[0]->rowCount()) return;
    AisUse use(true);
    if (!use.ok()) return;
    try {
        SwapPackageOrder(use.connection(), cell(0, row, 1), cell(0, other, 1));
    } catch (const DbError& e) {
        failed(QStringLiteral("套卖调整优先级失败！"), e.description(), QStringLiteral("套卖设置-优先级调整"));
        return;
    }
    // The selection follows the moved package, because refresh finds it by code and not by row.
    refresh();
}

void FrmTP::toggleState()
{
    const int row = currentRow(0);
    if (row < 0) return;
    AisUse use(true);
    if (!use.ok()) return;
    try {
        TogglePackageState(use.connection(), cell(0, row, 1));
    } catch (const DbError& e) {
        failed(QString(), e.description(), Caption);
        args_.Result += QStringLiteral("ERROR");
        return;
    }
    refresh();
}

void FrmTP::print(int list)
{
    // Every package, or every line of every package: the report is not narrowed to the current one.
    args_.Kind = list == 0 ? QStringLiteral("Tp") : QStringLiteral("TpDetail");
    ReportArgs report;
    report.Mode = QStringLiteral("BROWSER");
    report.ReportId = list == 0 ? QStringLiteral("316") : QStringLiteral("317");
    report.TableKey = args_.Kind;
    report.TableKey2 = args_.Kind;
    OpenReportWindow(report, this);
}

// Places everything from the window's current size, in twips converted to pixels. The later
// positions build on the earlier ones, so the strip comes first and the refresh button, which
// aligns to the upper frame, last.
void FrmTP::layoutControls()
{
    constexpr double upperShare = 0.5853;  // the upper list's share of the two lists' height at design
    const int left = twips(120), top = twips(120), frameWidth = twips(1500);
    // The tab strip fills the window less its left margin on both sides and 100 twips at the bottom.
    strip_->setGeometry(left, top, width() - 2 * left, height() - top - twips(100));
    const QRect strip = strip_->geometry();
    const int designTop = top + strip_->tabBar()->sizeHint().height() + twips(100);
    // A strip taller than 5000 twips gets more room above the lists: a designTop of 40 becomes 52.
    const int frameTop = strip.height() > twips(5000) ? int(designTop * 1.3) : designTop;
    // QRect::right() is the last pixel inside, so the + 1 gives the real edge; the same goes for
    // bottom() below.
    const int frameLeft = strip.right() + 1 - twips(150) - frameWidth;
    const int listLeft = strip.left() + twips(120);
    const int listWidth = frameLeft - twips(200) - listLeft;
    const int upperTop = frameTop + twips(100);
    // The lists share the strip's inner height; each frame is 100 twips taller than its list.
    const int shared = strip.bottom() + 1 - twips(300) - upperTop - 2 * twips(100);
    // With 400 pixels shared, 234.12 rounds to 234 and the lower list gets the other 166.
    // Subtracting instead of rounding twice keeps the sum exact.
    const int upper = int(shared * upperShare + 0.5), lower = shared - upper;
    grid_[0]->setGeometry(listLeft, upperTop, listWidth, upper);
    frame_[0]->setGeometry(frameLeft, frameTop, frameWidth, upper + twips(100));
    const int lowerFrameTop = upperTop + upper + twips(100);
    frame_[1]->setGeometry(frameLeft, lowerFrameTop, frameWidth, lower + twips(100));
    grid_[1]->setGeometry(listLeft, lowerFrameTop + twips(100), listWidth, lower);
    const QSize button = refresh_->sizeHint();
    refresh_->setGeometry(frame_[0]->geometry().right() + 1 - twips(30) - button.width(), top, button.width(),
                          strip_->tabBar()->sizeHint().height());
}

// Delete acts on the list that has the focus and does nothing when neither has it. Escape ends the
// window as the exit button does, with OK added to the result.
void FrmTP::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Delete) {
        for (int list = 0; list < 2; ++list)
            if (grid_[list]->hasFocus()) remove(list);
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        args_.Result += QStringLiteral("OK");
        accept();
        return;
    }
    RuleWindow::keyPressEvent(e);
}

// Closing by accept or reject passes through here, so the caller gets the current package's code,
// name, total and state either way. They are empty when no package is current, and must be read
// before the base class ends the dialog.
void FrmTP::done(int r)
{
    const int row = currentRow(0);
    args_.Pick1 = cell(0, row, 1);
    args_.Pick2 = cell(0, row, 2);
    args_.Pick3 = cell(0, row, 3);
    args_.Pick4 = cell(0, row, 4);
    RuleWindow::done(r);
}

// The arguments are declared before the form, which refers to them until it is destroyed. An ERROR
// found at this point comes from the constructor, as no button can have been pressed yet.
QString OpenPackageDeals(QWidget* parent)
{
    PackageListArgs args;
    FrmTP form(args, parent);
    ui::OpenFormModal(form, args.Result.contains(QStringLiteral("ERROR")) ? QStringLiteral("ERROR") : QString());
    return args.Result;
}

} // namespace salon::rules
