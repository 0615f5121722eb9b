/*
 * Shows the goods of ICGoods_Stock in a grid with either their rebate rules or their consumption
 * share, and changes them for one item or for the whole listing. The constructor builds the
 * controls and makes the first listing; if a step fails it leaves "ERROR" in the caller's
 * arguments and returns early. Choosing a class or sub-class leads through filter() to list(),
 * which records the filter and the number of real rows. Single edits go by the current row and
 * batch edits by the recorded filter; both ask through the record dialog and store through
 * write().
 */
#include "frmitemruleset.h"

#include "lookups.h"

#include "aisconnection.h"
#include "globals.h"
#include "params.h"
#include "recorddialogargs.h"
#include "reportwindow.h"
#include "uiseam.h"
#include "rulewindow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace salon::rules {
namespace {

// One grid column. The field name serves both in the SELECT and in reading the result, and the
// position in the table is the column number used throughout the window, so moving an entry means
// changing those numbers too.
struct Column {
    const char* caption;
    const char* field;
    bool number;
    int width;  // pixels, from the layout string's cell
};
// The record dialog leaves out column 0, so its value n is column n + 1: the share in column 4 is
// value 3 there.
const QVector<Column> ConsumeColumns = {{"标志", "FFlag", false, 0},         {"商品编号", "FIncode", false, 70},
                                        {"商品名称", "FName", false, 140},     {"单位", "FUnit", false, 45},
                                        {"消费储值比例", "FConsumeAddRate", true, 85}};
// By the same shift the state (column 4) is dialog value 3, the formula (column 6) value 5 and the
// lowest rebate (column 7) value 6. Column 5 is hidden but still read and passed to the dialog.
const QVector<Column> RebateColumns = {{"标志", "FFlag", false, 0},         {"商品编号", "FIncode", false, 70},
                                       {"商品名称", "FName", false, 115},     {"单位", "FUnit", false, 45},
                                       {"状态", "FRebateFlag", false, 45},    {"折扣启用级别", "FRebateLevel", false, 0},
                                       {"折扣公式（％）", "FRebateExp", false, 105}, {"最低折扣", "FRebateLowSet", true, 65}};

} // namespace

// A failed load does not throw: the window exists either way, and args_.Result tells the caller
// how it went. The struct must outlive the window, since the handlers write their result into it
// until the window closes.
frmItemRuleSet::frmItemRuleSet(ItemRuleKind kind, ItemRuleArgs& args, QWidget* parent)
    : RuleWindow(parent), kind_(kind), args_(args)
{
    const bool rebate = kind_ == ItemRuleKind::Rebate;
    setObjectName(rebate ? QStringLiteral("frmRebateSet") : QStringLiteral("frmConsumeAddSet"));
    setWindowTitle(rebate ? QStringLiteral("品项折扣设置") : QStringLiteral("消费储值设置"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    resize(twips(rebate ? 9705 : 7920), twips(6270));
    const auto& cols = rebate ? RebateColumns : ConsumeColumns;

    // The tab strip lies under everything else; its one tab is named by the kind word.
    strip_ = new QTabWidget(this);
    strip_->setObjectName(QStringLiteral("tbsOptions"));
    strip_->setFocusPolicy(Qt::NoFocus);
    strip_->addTab(new QWidget(strip_), kindWord());

    filterBar_ = new QWidget(this);
    filterBar_->setObjectName(QStringLiteral("pic_2"));
    auto* bar = new QHBoxLayout(filterBar_);
    bar->setContentsMargins(0, 0, 0, 0);
    classes_ = new QComboBox(filterBar_);
    classes_->setObjectName(QStringLiteral("Cbo_0"));
    subs_ = new QComboBox(filterBar_);
    subs_->setObjectName(QStringLiteral("Cbo_1"));
    // Only the entry for all sub-classes stands here at first; classChosen() fills in the rest
    // once a class is picked.
    subs_->addItem(AllClasses);
    auto* l1 = new QLabel(QStringLiteral("大类："), filterBar_);
    l1->setObjectName(QStringLiteral("lbl_1"));
    auto* l2 = new QLabel(QStringLiteral("小类："), filterBar_);
    l2->setObjectName(QStringLiteral("lbl_2"));
    bar->addWidget(l1);
    bar->addWidget(classes_, 1);
    bar->addSpacing(12);
    bar->addWidget(l2);
    bar->addWidget(subs_, 1);
    bar->addStretch(1);

    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("HFG"));
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid instead of walking from cell to cell.
    grid_->setTabKeyNavigation(false);
    grid_->verticalHeader()->hide();
    grid_->setColumnCount(int(cols.size()));
    QStringList captions;
    for (const Column& c : cols) captions << QString::fromUtf8(c.caption);
    grid_->setHorizontalHeaderLabels(captions);
    // The flag is hidden, not left out, because edit() takes it from this cell for the dialog and
    // puts it back afterwards.
    grid_->setColumnHidden(0, true);
    if (rebate) grid_->setColumnHidden(5, true);
    for (int c = 1; c < cols.size(); ++c) grid_->setColumnWidth(c, cols[c].width);

    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("pic_1"));
    auto* buttons = new QVBoxLayout(panel_);
    buttons->setContentsMargins(0, 0, 0, 0);
    const auto button = [&](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, panel_);
        b->setObjectName(name);
        // Keeps Enter from pressing a button of the dialog; in the grid Enter has its own meaning,
        // see eventFilter().
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    auto* close = button(QStringLiteral("cmdClose"), QStringLiteral("关闭"));
    connect(close, &QPushButton::clicked, this, [this] {
        args_.Result = QStringLiteral("OK");
        accept();
    });
    connect(button(QStringLiteral("cmdEdit"), QStringLiteral("修改...")), &QPushButton::clicked, this, &frmItemRuleSet::edit);
    const QStringList batches = rebate ? QStringList{QStringLiteral("批量修改状态"), QStringLiteral("批量修改折扣公式"),
                                                     QStringLiteral("批量修改最低折扣率")}
                                       : QStringList{QStringLiteral("批量修改比例")};
    // The index is captured by value and tells batch() which field to change: 0 to 2 for rebates,
    // only 0 for the consumption share.
    for (int i = 0; i < batches.size(); ++i)
        connect(button(QStringLiteral("CmdBat_%1").arg(i), batches[i]), &QPushButton::clicked, this, [this, i] { batch(i); });
    auto* print = button(QStringLiteral("cmdPrint"), QStringLiteral("打印"));
    // The consumption shares have no report of their own.
    print->setEnabled(rebate);
    connect(print, &QPushButton::clicked, this, &frmItemRuleSet::print);
    buttons->addStretch();
    connect(grid_, &QTableWidget::cellDoubleClicked, this, &frmItemRuleSet::edit);
    // The window sees the keys of its controls first.
    for (QWidget* w : {static_cast<QWidget*>(grid_), static_cast<QWidget*>(classes_), static_cast<QWidget*>(subs_)})
        w->installEventFilter(this);
    layoutControls();

    // Emptied before the load, so a result found after construction can only be the "ERROR" of a
    // step below.
    args_.Result.clear();
    const bool pageOk = args_.Page == u"1";
    if (!pageOk) args_.Page = QStringLiteral("1");
    // One use of the shared connection from the load to the unload.
    use_ = std::make_unique<AisUse>(true);
    AisUse& use = *use_;
    if (!use.ok()) {
        args_.Result = QStringLiteral("ERROR");
        return;
    }
    // Only the rebate kind asks for a right, and it does so before any goods are read.
    if (rebate && !HasRight(QStringLiteral("PXZK"), G().OperatorRights)) {
        ui::MsgBox(NoRightText(QStringLiteral("品项折扣设置")) + QStringLiteral("\r\n"), ui::Buttons::Ok, ui::Icon::Critical,
                   windowTitle());
        args_.Result = QStringLiteral("ERROR");
        return;
    }
    try {
        classes_->addItem(AllClasses);
        classes_->addItems(GoodsClasses(use.connection()));
        classes_->setCurrentIndex(0);
    } catch (const DbError& e) {
        // The class list has no step of its own: its failure is the database's error alone.
        ui::MsgBox(QStringLiteral("\r\n") + e.description(), ui::Buttons::Ok, ui::Icon::Critical, windowTitle());
        args_.Result = QStringLiteral("ERROR");
        return;
    }
    try {
        // The first listing uses a default filter, not the words in the two lists.
        list({});
    } catch (const DbError& e) {
        ui::MsgBox(QStringLiteral("打开") + kindWord() + QStringLiteral("表失败！\r\n") + e.description(), ui::Buttons::Ok,
                   ui::Icon::Critical, windowTitle());
        args_.Result = QStringLiteral("ERROR");
        return;
    }
    // Connected last, so a window whose load failed does not react to its lists. The signal comes
    // from a user's choice, not from setCurrentIndex(), which is why classListKey() has to emit it
    // itself.
    connect(classes_, &QComboBox::activated, this, &frmItemRuleSet::classChosen);
    connect(subs_, &QComboBox::activated, this, &frmItemRuleSet::filter);
}

QString frmItemRuleSet::kindWord() const
{
    return kind_ == ItemRuleKind::Rebate ? QStringLiteral("品项折扣详细设置") : QStringLiteral("消费储值比例设置");
}

// Fills the grid with the goods the filter selects. The query runs before any member or cell is
// touched, so when it throws, the old rows, dataRows_ and filter_ still belong together. The
// DbError is left to the caller, which words the message.
void frmItemRuleSet::list(const GoodsFilter& f)
{
    const auto& cols = kind_ == ItemRuleKind::Rebate ? RebateColumns : ConsumeColumns;
    QStringList names;
    for (const Column& c : cols) names << QString::fromLatin1(c.field);
    QVariantList binds;
    // where() also fills binds, so it gets a statement of its own ahead of the query that uses
    // both.
    const QString where = f.where(binds);
    const Recordset rs = AisConnection().query(QStringLiteral("SELECT ") + names.join(u',') + QStringLiteral(" FROM ICGoods_Stock") +
                                               where + QStringLiteral(" ORDER BY FIncode"),
                                               binds);
    // Fewer than 18 items are followed by empty rows, so that the view is filled.
    dataRows_ = rs.rowCount();
    // Going through zero rows drops the old cells; otherwise a shorter listing would keep old text
    // in its filler rows. With 5 items the grid gets 19 rows, of which 5 to 18 have no cell items;
    // with 18 items it gets exactly 18.
    grid_->setRowCount(0);
    grid_->setRowCount(dataRows_ < 18 ? 19 : dataRows_);
    for (int r = 0; r < rs.rowCount(); ++r)
        for (int c = 0; c < cols.size(); ++c) {
            const QVariant v = rs.at(r, QString::fromLatin1(cols[c].field));
            auto* item = new QTableWidgetItem(cols[c].number ? Decimal::fromVariant(v).toString() : variantText(v));
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (cols[c].number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Column 3 is the unit in both kinds, but column 4 is the state for rebates and the
            // right-aligned share otherwise.
            if (c == 3 || (c == 4 && kind_ == ItemRuleKind::Rebate)) item->setTextAlignment(Qt::AlignCenter);
            grid_->setItem(r, c, item);
        }
    // batch() writes to whatever this filter selects, so it has to describe the rows on show and
    // is set only after they are in.
    filter_ = f;
    // Column 1 is the first visible one. Row -1 leaves no current cell, so an empty listing has no
    // row to edit.
    grid_->setCurrentCell(rs.rowCount() > 0 ? 0 : -1, 1);
}

// Refills the sub-classes for the chosen class and lists again. A sub-class chosen before stays
// chosen if the new class has one of the same name, else the choice falls back to all.
void frmItemRuleSet::classChosen()
{
    // Read before clear(), which would empty it.
    const QString keep = subs_->currentText();
    subs_->clear();
    subs_->addItem(AllClasses);
    subs_->setCurrentIndex(0);
    try {
        for (const QString& sub : GoodsSubclasses(AisConnection(), classes_->currentText())) {
            subs_->addItem(sub);
            // This sends no activated signal, so the listing runs once, at the end.
            if (subs_->itemText(subs_->count() - 1) == keep) subs_->setCurrentIndex(subs_->count() - 1);
        }
    } catch (const DbError&) {
        // The sub-class list stays with "<全部>"; the filter below reports the failure.
    }
    filter();
}

// Lists by the words now in the two lists; a list without a choice gives an empty text. After a
// failure the grid still shows the previous listing, and filter_ still matches it.
void frmItemRuleSet::filter()
{
    try {
        list({classes_->currentText().trimmed(), subs_->currentText().trimmed()});
    } catch (const DbError&) {
        // A class's listing that fails says its step alone; the window stays open.
        ui::MsgBox(QStringLiteral("打开") + kindWord() + QStringLiteral("表失败！"), ui::Buttons::Ok, ui::Icon::Critical,
                   windowTitle());
    }
}

// The selected row if it holds an item, else -1. With 5 items, row 4 gives 4 and the filler row 5
// gives -1, which keeps edit() and batch() from acting on empty rows.
int frmItemRuleSet::currentRow() const
{
    const int row = grid_->currentRow();
    return row >= 0 && row < dataRows_ ? row : -1;
}

// Filler rows have no cell items, so a missing item reads as an empty text, as does row -1.
QString frmItemRuleSet::cell(int row, int column) const
{
    const QTableWidgetItem* item = row >= 0 ? grid_->item(row, column) : nullptr;
    return item ? item->text() : QString();
}

// Changes the selected item: its cells go to the record dialog, the answer is stored, and only
// after that does the grid row change, without a new listing.
void frmItemRuleSet::edit()
{
    const int row = currentRow();
    if (row < 0) return;
    // Held to the end of the method, so the connection used in the write below is in use from
    // before the dialog opens.
    AisUse use(true);
    if (!use.ok()) return;
    RecordDialogArgs a;
    a.Mode = QStringLiteral("修改");
    a.Kind = kindWord();
    // A window at y = 100 gives 100 * 15 + 1750 = 3250 twips.
    a.Top = QString::number(y() * 15 + 1750);  // twips: 15 to a pixel
    a.Left = QString::number(x() * 15 + 1900);
    a.Flag = cell(row, 0);
    // Column 0 travels as Flag, so the values start with column 1 at index 0.
    for (int c = 1; c < grid_->columnCount(); ++c) a.setValue(c - 1, cell(row, c));
    OpenRecordDialog(a, this);
    // Kind works both ways: it goes in as the kind of record and comes back as "OK" when the
    // dialog was confirmed.
    if (a.Kind != u"OK") return;
    const bool written = write(QStringLiteral("更新"), [&] {
        // The item is found by the number still in the grid, not by the one the dialog returned.
        // The hidden level, value 4, is not handed over.
        return kind_ == ItemRuleKind::Rebate
                   ? SetRebateRule(use.connection(), cell(row, 1), a.value(3), a.value(5), Decimal::leadingNumber(a.value(6)))
                   : SetConsumeAddRate(use.connection(), cell(row, 1), Decimal::leadingNumber(a.value(3)));
    });
    if (!written) return;
    // The row takes back what the dialog returned, as it returned it.
    grid_->item(row, 0)->setText(a.Flag);
    for (int c = 1; c < grid_->columnCount(); ++c) grid_->item(row, c)->setText(a.value(c - 1));
}

// Runs a change that returns how many items it touched, and answers true only for more than zero.
// Both ways of failing are reported here, so callers just stop on false and leave the grid as it
// is.
bool frmItemRuleSet::write(const QString& action, const std::function<int()>& change)
{
    const QString title = kindWord() + QStringLiteral(" - 修改");
    try {
        if (change() > 0) return true;
        // Nothing changed: the item was deleted meanwhile at another workstation.
        ui::MsgBox(action + kindWord() + QStringLiteral("失败！\r\n"), ui::Buttons::Ok, ui::Icon::Critical, title);
    } catch (const DbError& e) {
        ui::MsgBox(QStringLiteral("更新") + kindWord() + QStringLiteral("信息字段失败！\r\n") + e.description(), ui::Buttons::Ok,
                   ui::Icon::Critical, title);
    }
    return false;
}

// Sets one field for every item of the current listing. A real row must be selected even though
// the change is not limited to it, so nothing happens on an empty listing. The button number
// matters only for rebates.
void frmItemRuleSet::batch(int button)
{
    const int row = currentRow();
    if (row < 0) return;
    AisUse use(true);
    if (!use.ok()) return;
    const bool rebate = kind_ == ItemRuleKind::Rebate;
    RecordDialogArgs a;
    a.Mode = QStringLiteral("修改");
    a.Top = QString::number(y() * 15 + 1750);  // twips: 15 to a pixel
    a.Left = QString::number(x() * 15 + 1900);
    a.Flag.clear();
    if (!rebate) {
        a.Kind = QStringLiteral("消费储值比例设置-批量修改比例");
        a.setValue(0, QStringLiteral("0"));
    } else if (button == 0) {
        a.Kind = QStringLiteral("品项折扣详细设置-批量修改状态");
        a.setValue(0, QStringLiteral("启用"));
    } else if (button == 1) {
        a.Kind = QStringLiteral("品项折扣详细设置-批量修改折扣公式");
        // The formula is proposed from the selected row, while the other batches start from a
        // fixed value.
        a.setValue(0, cell(row, 6));
    } else {
        a.Kind = QStringLiteral("品项折扣详细设置-批量修改最低折扣率");
        a.setValue(0, QStringLiteral("100"));
    }
    OpenRecordDialog(a, this);
    if (a.Kind != u"OK") return;
    const QString value = a.value(0);
    const bool written = write(QStringLiteral("批量更新"), [&] {
        // All four calls take filter_, the filter of the rows on show, rather than reading the two
        // lists again.
        if (!rebate) return SetConsumeAddRates(use.connection(), filter_, Decimal::leadingNumber(value));
        if (button == 0) return SetRebateStates(use.connection(), filter_, value);
        if (button == 1) return SetRebateFormulas(use.connection(), filter_, value);
        return SetRebateLowest(use.connection(), filter_, Decimal::leadingNumber(value));
    });
    if (!written) return;
    // The filter runs again, so the list shows the new values; a listing that fails says its step.
    filter();
}

// The button is already disabled for the consumption kind; the test below also covers any other
// call.
void frmItemRuleSet::print()
{
    // The report runs its own stored definition; the class filter is not passed.
    if (kind_ != ItemRuleKind::Rebate) return;
    ReportArgs report;
    report.Mode = QStringLiteral("BROWSER");
    report.ReportId = QStringLiteral("327");
    OpenReportWindow(report, this);
}

// Handles the window's own keys, called by Qt or directly by eventFilter(). Both branches return
// before the base class sees the key.
void frmItemRuleSet::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Tab && (e->modifiers() & Qt::ControlModifier)) {
        // The next tab, after the last the first; the one tab keeps its listing.
        strip_->setCurrentIndex((strip_->currentIndex() + 1) % strip_->count());
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        // Escape ends the window just as 关闭 does, with "OK" and accept(), rather than as a
        // cancelled dialog.
        args_.Result = QStringLiteral("OK");
        accept();
        return;
    }
    RuleWindow::keyPressEvent(e);
}

// Returning true keeps a key from the control that has the focus. Ctrl+Tab is tested first, so it
// works the same from the grid and both lists.
bool frmItemRuleSet::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() != QEvent::KeyPress) return RuleWindow::eventFilter(watched, e);
    auto* key = static_cast<QKeyEvent*>(e);
    if (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ControlModifier)) {
        keyPressEvent(key);
        return true;
    }
    if (watched == grid_) {
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on an item closes the window with "OK"; on a filler row it falls through and goes
        // to the grid.
        if (enter && currentRow() >= 0) {
            args_.Result = QStringLiteral("OK");
            accept();
            return true;
        }
        // Delete is swallowed; the arrows, Escape and the rest pass on.
        return key->key() == Qt::Key_Delete;
    }
    if (watched == classes_) return classListKey(0, key);
    if (watched == subs_) return classListKey(1, key);
    return RuleWindow::eventFilter(watched, e);
}

// Keys of the class list (0) and the sub-class list (1); true means the key is used up.
bool frmItemRuleSet::classListKey(int list, QKeyEvent* e)
{
    QComboBox* box = list == 0 ? classes_ : subs_;
    switch (e->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        // Leaves the list without a choice, so its text is empty. Clearing the class empties the
        // sub-classes as well, until classChosen() fills them again. No activated signal comes
        // from this, hence the direct filter().
        box->setCurrentIndex(-1);
        if (list == 0) subs_->clear();
        filter();
        break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // The ends do not wrap: Left at index 0 gives -1 and is ignored. From no choice (-1),
        // Right goes to 0.
        const int next = box->currentIndex() + (e->key() == Qt::Key_Left ? -1 : 1);
        if (next >= 0 && next < box->count()) {
            box->setCurrentIndex(next);
            // Runs classChosen() or filter(), whichever is connected to this list, as a choice by
            // mouse would.
            Q_EMIT box->activated(next);
        }
        break;
    }
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;  // the cancel key of 关闭, and the focus moves
    default:
        // This includes Up and Down, so of the arrows only Left and Right change the choice.
        break;  // every other key, typed characters included, is dropped
    }
    return true;
}

// Each step builds on the one before: the strip from the window, the button column from the strip,
// the filter bar from the column, and the grid from both.
void frmItemRuleSet::layoutControls()
{
    // The tab strip keeps its left and top, its right margin equals its left one and it ends 200
    // twips above the bottom; the button column sits 100 twips inside its right edge; the grid
    // reaches to 200 twips left of the column and 150 twips above the strip's bottom.
    const int left = twips(120), top = twips(120);
    strip_->setGeometry(left, top, width() - 2 * left, height() - top - twips(200));
    const QRect strip = strip_->geometry();
    // The controls are children of the window laid over the strip, not inside its tab page, so the
    // height of the tab bar has to be added by hand.
    const int inner = strip.top() + strip_->tabBar()->sizeHint().height() + twips(120);
    const int panelWidth = twips(1950);
    // QRect::right() is the last pixel inside, hence the + 1: a strip at 8 that is 631 wide has
    // right() 638 and its edge at 639.
    panel_->setGeometry(strip.right() + 1 - twips(100) - panelWidth, inner, panelWidth, strip.bottom() - inner - twips(150));
    filterBar_->setGeometry(strip.left() + twips(120), inner, panel_->x() - twips(200) - strip.left() - twips(120),
                            filterBar_->sizeHint().height());
    const int gridTop = filterBar_->geometry().bottom() + 1 + twips(90);
    grid_->setGeometry(filterBar_->x(), gridTop, panel_->x() - twips(200) - filterBar_->x(),
                       strip.bottom() + 1 - twips(150) - gridTop);
}

// Opens the window and returns its result. args is declared before the form and so outlives it, as
// the form writes into it; an "ERROR" from the constructor is already there when the form is
// handed on.
QString OpenItemRules(ItemRuleKind kind, QWidget* parent)
{
    ItemRuleArgs args;
    args.Kind = kind == ItemRuleKind::Rebate ? QStringLiteral("折扣") : QStringLiteral("储值");
    frmItemRuleSet form(kind, args, parent);
    ui::OpenFormModal(form, args.Result);
    return args.Result;
}

} // namespace salon::rules
