/*
 * Shows and edits the standards for points or discounts on six tabs, from the general settings
 * down to single goods. loadTab() picks the tab's table and columns_, and that column list then
 * shapes the SELECT, the headings, the slots of the edit dialog and the values written back. Tabs
 * 1 and 2 list settings instead of table rows and go through fillGeneral() and
 * WriteGeneralStandard(). An edit runs from the grid row into StandardSlot values, through the
 * editor hook to the database, and only then back into the grid. The outcome is left in
 * args_.Result, which the opener returns.
 */
#include "frmmarkset.h"

#include "lookups.h"

#include "aissettingswrite.h"
#include "dispatcher.h"
#include "globals.h"
#include "params.h"
#include "reportwindow.h"
#include "settings.h"
#include "formutilities.h"
#include "uiseam.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>

namespace salon {
namespace {

// These words are the accepted values of Kind and also the beginning of setting names and dialog
// titles, so they cannot be reworded as mere captions.
const QString kPoints = QStringLiteral("积分");
const QString kDiscount = QStringLiteral("折扣");
const QString kCrLf = QStringLiteral("\r\n");
// Tabs are numbered from 1 in this class but from 0 here and in QTabBar, so tab 3 is entry 2.
const char* const kTabCaptions[6] = {"常规设置", "商品级标准", "商品属性级标准", "大类级标准", "小类级标准", "单品级标准"};
constexpr int kVisibleRows = 9;

QStringList words(std::initializer_list<const char*> list)
{
    QStringList l;
    for (const char* w : list) l << QString::fromUtf8(w);
    return l;
}

QString setting(const char* column) { return variantText(GetAisSetting(QString::fromUtf8(column))); }

// Gives the choices for a general setting by its name. An empty list means free text, for which
// editInDialog() offers a line edit and not a combo box.
QStringList wordsOfItem(const QString& item)
{
    if (item == u"积分规则") return words({"不积分", "自动计算", "手工输入"});
    if (item == u"积分方式") return words({"整单积分", "单品积分"});
    if (item == u"折扣规则") return words({"不折扣", "自动计算", "手工输入"});
    if (item == u"折扣方式") return words({"整单折扣", "单品折扣"});
    if (item == u"积分标准" || item == u"折扣标准") {
        // The choice of standards depends on another setting: only with points or discounts
        // reckoned per item do the five finer standards come before the two that are offered in
        // either case.
        const bool perItem = item == u"积分标准" ? setting("FMarkOption") == u"单品积分" : setting("FRebateOption") == u"单品折扣";
        QStringList l = perItem ? words({"按单品设置", "单品级", "小类级", "大类级", "属性级"}) : QStringList();
        return l << words({"商品级", "会员等级"});
    }
    return {};
}

// A dialog of one row's values.
bool editInDialog(const QString& kind, QVector<StandardSlot>& slots, QWidget* parent)
{
    // Makes one editor for each slot in the same order, so editors[i] belongs to slots[i]. The
    // slots change only when OK has passed its checks; a cancelled dialog leaves them as they
    // came.
    QDialog d(parent);
    d.setObjectName(QStringLiteral("dlgStandardEdit"));
    d.setWindowTitle(kind);
    // The edit stands 1900 twips right of and 1750 twips below the window's corner.
    if (parent) d.move(parent->window()->pos() + QPoint(TwipsToPixels(1900), TwipsToPixels(1750)));
    auto* grid = new QGridLayout(&d);
    QVector<QWidget*> editors;
    for (int i = 0; i < slots.size(); ++i) {
        const StandardSlot& s = slots[i];
        auto* label = new QLabel(s.caption, &d);
        label->setObjectName(QStringLiteral("lblValue_%1").arg(i));
        grid->addWidget(label, i, 0);
        QWidget* editor = nullptr;
        // A locked slot gets the read-only line edit even if it has words, since a combo box would
        // let the value be changed.
        if (!s.words.isEmpty() && !s.locked) {
            auto* c = new QComboBox(&d);
            c->setObjectName(QStringLiteral("cboValue_%1").arg(i));
            c->addItems(s.words);
            // findText() gives -1 for a stored value outside the list, and the box then opens with
            // no choice made.
            c->setCurrentIndex(c->findText(s.value));
            editor = c;
        } else {
            auto* t = new QLineEdit(s.value, &d);
            t->setObjectName(QStringLiteral("txtValue_%1").arg(i));
            t->setReadOnly(s.locked);
            t->setMaxLength(s.percent ? 8 : s.maxLength);
            t->setMinimumWidth(s.maxLength > 20 ? 320 : 120);
            editor = t;
        }
        grid->addWidget(editor, i, 1);
        if (s.percent) grid->addWidget(new QLabel(QStringLiteral("％"), &d), i, 2);
        // A hidden slot still gets its editor, so that the indexes keep matching and its value
        // returns with the others.
        if (s.hidden) {
            label->hide();
            editor->hide();
        }
        editors.append(editor);
    }
    auto* ok = new QPushButton(QStringLiteral("确定"), &d);
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), &d);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    grid->addWidget(ok, int(slots.size()), 0);
    grid->addWidget(cancel, int(slots.size()), 1, Qt::AlignLeft);
    QObject::connect(cancel, &QPushButton::clicked, &d, &QDialog::reject);
    // The captured references stay valid because the dialog is a local object that runs and ends
    // within this function.
    QObject::connect(ok, &QPushButton::clicked, &d, [&] {
        // All percents are checked before any slot is written, so a refusal leaves every slot
        // untouched and the dialog open at the field concerned.
        for (int i = 0; i < slots.size(); ++i) {
            const QString text = qobject_cast<QComboBox*>(editors[i]) ? static_cast<QComboBox*>(editors[i])->currentText()
                                                                      : static_cast<QLineEdit*>(editors[i])->text().trimmed();
            if (slots[i].percent && !slots[i].locked) {
                const QString refusal = CheckLowestDiscount(text);
                if (!refusal.isEmpty()) {
                    ui::MsgBox(refusal, ui::Buttons::Ok, ui::Icon::Information, d.windowTitle());
                    editors[i]->setFocus();
                    return;
                }
            }
        }
        for (int i = 0; i < slots.size(); ++i)
            slots[i].value = qobject_cast<QComboBox*>(editors[i]) ? static_cast<QComboBox*>(editors[i])->currentText()
                                                                  : static_cast<QLineEdit*>(editors[i])->text().trimmed();
        d.accept();
    });
    return ui::ShowModal(d) == QDialog::Accepted;
}

} // namespace

// One record shared by all openings of the window, so what an earlier opening left in it is still
// there until it is overwritten.
MarkSetArgsRecord& MarkSetArgs()
{
    static MarkSetArgsRecord args;
    return args;
}

// The hook is returned by reference, so another editor can be put in place of the dialog. With an
// empty one editCurrent() does nothing.
StandardEditor& StandardEditorHook()
{
    static StandardEditor editor = editInDialog;
    return editor;
}

// Does the whole loading: controls, database, kind, right, class list and first tab, in that
// order. A constructor has no return value, so a step that fails sets Result to ERROR and leaves
// the rest undone; the caller has to go by Result.
frmMarkSet::frmMarkSet(MarkSetArgsRecord& args, QWidget* parent) : QDialog(parent), args_(args)
{
    buildControls();
    // The record outlives the window, so the word of an earlier opening has to go before this one
    // can set its own.
    args_.Result.clear();
    // The page's numeric value is the number its text begins with ("2abc" opens the second tab).
    Decimal page;
    try {
        page = Decimal::leadingNumber(args_.Page);
    } catch (const DecimalRangeError&) {
        // A number beyond every amount names no tab either: the first opens.
    }
    if (page < Decimal::fromInt(1) || page > Decimal::fromInt(6)) args_.Page = QStringLiteral("1");
    use_ = std::make_unique<AisUse>(true);
    if (!use_->ok()) {
        args_.Result = QStringLiteral("ERROR");
        return;
    }
    kind_ = args_.Kind.trimmed();
    // Checked before the title and the tabs, which take every kind other than points to be the
    // discount.
    if (kind_ != kPoints && kind_ != kDiscount) {
        ui::MsgBox(QStringLiteral("指定操作表不存在！"), ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("启动失败"));
        args_.Result = QStringLiteral("ERROR");
        return;
    }
    setWindowTitle(kind_ == kPoints ? QStringLiteral("设置积分标准") : QStringLiteral("设置折扣标准"));
    // The window the catalogue gives this work: the per-item discount and points rules.
    if (!HasRight(QStringLiteral("PXZK"), G().OperatorRights)) {
        ui::MsgBox(NoRightText(QStringLiteral("品项折扣设置")), ui::Buttons::Ok, ui::Icon::Critical, windowTitle());
        args_.Result = QStringLiteral("ERROR");
        return;
    }
    try {
        cbo_[0]->addItems(GoodsClasses(AisConnection()));
    } catch (const DbError& e) {
        ui::MsgBox(QStringLiteral("打开大类表失败！") + kCrLf + e.description(), ui::Buttons::Ok, ui::Icon::Critical, windowTitle());
        args_.Result = QStringLiteral("ERROR");
        return;
    }
    // Filling an empty combo box selects its first entry; -1 undoes that, so the list does not
    // look filtered by a class nobody picked.
    cbo_[0]->setCurrentIndex(-1);
    // Rounding goes half to even, so "2.5" opens tab 2 and "3.5" tab 4. The number has been held
    // to 1 to 6 above, so this second parse cannot go out of range and the rounded tab exists.
    if (!loadTab(int(Decimal::leadingNumber(args_.Page).roundedHalfEven(0).truncated()), true)) args_.Result = QStringLiteral("ERROR");
}

frmMarkSet::~frmMarkSet() = default;

void frmMarkSet::buildControls()
{
    setObjectName(QStringLiteral("frmMarkSet"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // A fixed 9000 × 4920 twips, centred on the screen.
    setFixedSize(TwipsToPixels(9000), TwipsToPixels(4920));
    CentreOnScreen(*this);
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("tbsOptions"));
    tabs_->setGeometry(8, 8, 584, 28);
    tabs_->setFocusPolicy(Qt::NoFocus);
    for (const char* c : kTabCaptions) tabs_->addTab(QString::fromUtf8(c));
    // tabBarClicked comes only from the mouse, with -1 for a click beside the tabs. A click on the
    // current tab counts as well and reads its data again.
    connect(tabs_, &QTabBar::tabBarClicked, this, [this](int i) {
        if (i >= 0) selectTab(i + 1);
    });
    listTitle_ = new QLabel(QStringLiteral("项目列表："), this);
    listTitle_->setObjectName(QStringLiteral("LabList"));
    listTitle_->setGeometry(10, 42, 200, 22);
    const char* labels[2] = {"大类：", "小类："};
    for (int i = 0; i < 2; ++i) {
        cboLabel_[i] = new QLabel(QString::fromUtf8(labels[i]), this);
        cboLabel_[i]->setGeometry(210 + i * 190, 42, 40, 22);
        cbo_[i] = new QComboBox(this);
        cbo_[i]->setObjectName(QStringLiteral("Cbo_%1").arg(i));
        cbo_[i]->setGeometry(250 + i * 190, 40, 140, 24);
        cbo_[i]->installEventFilter(this);
    }
    // activated is sent only for a choice made by the user. Code that moves these boxes therefore
    // has to call classPicked() or filter() itself, as the key handling does.
    connect(cbo_[0], &QComboBox::activated, this, [this] { classPicked(); });
    connect(cbo_[1], &QComboBox::activated, this, [this] { filter(); });
    auto* go = new QPushButton(QStringLiteral("筛选>"), this);
    go->setObjectName(QStringLiteral("cmdGO"));
    go->hide();
    connect(go, &QPushButton::clicked, this, [this] { filter(); });

    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("HFG"));
    grid_->setGeometry(10, 70, 486, 248);
    // Nine rows show, with room for the heading and a little more.
    grid_->verticalHeader()->setMinimumSectionSize(grid_->height() / (kVisibleRows + 2));
    grid_->verticalHeader()->setDefaultSectionSize(grid_->height() / (kVisibleRows + 2));
    grid_->horizontalHeader()->setFixedHeight(grid_->height() / (kVisibleRows + 2));
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are not typed in; a value changes only through the edit dialog, which writes it to the
    // database first.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    grid_->installEventFilter(this);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { editCurrent(); });

    const std::pair<const char*, const char*> buttons[4] = {
        {"cmdClose", "关闭"}, {"cmdEdit", "修改..."}, {"CmdMR", "默认值"}, {"cmdPrint", "打印"}};
    QPushButton* made[4];
    for (int i = 0; i < 4; ++i) {
        made[i] = new QPushButton(QString::fromUtf8(buttons[i].second), this);
        made[i]->setObjectName(QString::fromUtf8(buttons[i].first));
        made[i]->setGeometry(504, 70 + i * 40, 88, 30);
        // Keeps Enter from pressing one of these buttons, since Enter in the grid has its own
        // meaning in eventFilter().
        made[i]->setAutoDefault(false);
    }
    cmdClose_ = made[0];
    cmdEdit_ = made[1];
    cmdDefault_ = made[2];
    cmdPrint_ = made[3];
    cmdDefault_->setEnabled(false);
    // Each edit is written when it is made, so nothing is left to save here and closing always
    // answers OK.
    connect(cmdClose_, &QPushButton::clicked, this, [this] {
        args_.Result = QStringLiteral("OK");
        accept();
    });
    connect(cmdEdit_, &QPushButton::clicked, this, [this] { editCurrent(); });
    connect(cmdPrint_, &QPushButton::clicked, this, [this] { print(); });
}

// The index is not checked here: tab has to be 1 to 6, which the constructor and selectTab() see
// to.
QString frmMarkSet::tabCaption(int tab) const { return QString::fromUtf8(kTabCaptions[tab - 1]); }
int frmMarkSet::currentTab() const { return tab_; }

void frmMarkSet::selectTab(int tab)
{
    if (tab < 1 || tab > 6) return;
    // fillTable() has already shown the message when this fails, so the window closes without
    // another one.
    if (!loadTab(tab, false)) {
        // A tab that cannot be read ends the window.
        reject();
    }
}

void frmMarkSet::setColumns(const QVector<Column>& columns)
{
    columns_ = columns;
    // clear() takes away items and headings but keeps the row and column counts, so the column
    // count is set anew for the tab.
    grid_->clear();
    grid_->setColumnCount(int(columns.size()));
    QStringList headers;
    for (const Column& c : columns) headers << c.caption;
    grid_->setHorizontalHeaderLabels(headers);
    const int charWidth = grid_->fontMetrics().horizontalAdvance(u'0');
    // Widths are given in characters and scaled to three quarters plus a margin: a width of 24
    // with a zero 8 pixels wide gives 24 × 8 × 3 / 4 + 8 = 152.
    for (int i = 0; i < columns.size(); ++i) grid_->setColumnWidth(i, columns[i].width * charWidth * 3 / 4 + 8);
    // Column 0 is never seen, which is why the loops over a row's values start at 1 and slot c - 1
    // belongs to column c.
    grid_->setColumnHidden(0, true);
}

// Switches the window to a tab: its combo boxes, table, columns and rows. Answers false when the
// table cannot be read; tab_ already names the new tab by then.
bool frmMarkSet::loadTab(int tab, bool loading)
{
    tab_ = tab;
    {
        const QSignalBlocker block(tabs_);
        tabs_->setCurrentIndex(tab - 1);
    }
    // Stays 0 until the rows are in, so after a failed read no row counts as data and none can be
    // edited.
    dataRows_ = 0;
    const bool points = kind_ == kPoints;
    for (int i = 0; i < 2; ++i) {
        // Tab 6 filters by class and sub-class, tab 5 by class only, and the others show neither
        // box.
        cbo_[i]->setVisible(tab == 6 || (tab == 5 && i == 0));
        cboLabel_[i]->setVisible(cbo_[i]->isVisible());
    }
    listTitle_->setText(tabCaption(tab) + QStringLiteral("列表："));
    const QString flag = QStringLiteral("FFlag");
    // Points need one column and discounts two. The discount formula is 8 narrower, which is just
    // what the lowest discount takes: 46 = 38 + 8, 45 = 37 + 8 and 43 = 35 + 8.
    auto formulaColumns = [&](int markWidth, int rebateWidth) {
        QVector<Column> c;
        if (points) c.append({QStringLiteral("积分表达式"), QStringLiteral("FMarkExp"), QString(), markWidth});
        else {
            c.append({QStringLiteral("折扣表达式"), QStringLiteral("FRebateExp"), QString(), rebateWidth});
            c.append({QStringLiteral("最低折扣"), QStringLiteral("FRebateLowSet"), QStringLiteral("N"), 8});
        }
        return c;
    };
    // The update mark steers the editing: NOUPDATE locks the value in the dialog, N marks a number
    // edited as a percent, and an empty mark leaves it to be edited as text or from a word list.
    const QString noUpdate = QStringLiteral("NOUPDATE");
    QVector<Column> cols = {{QStringLiteral("标志"), flag, noUpdate, 0}};
    switch (tab) {
    case 1:
    case 2:
        table_ = QStringLiteral("MMAisSet");
        // The list is replaced and not extended, because settings have no flag column; they are a
        // name and a value.
        cols = {{QString(), QString(), noUpdate, 0}, {QStringLiteral("项目"), QStringLiteral("项目"), noUpdate, 24},
                {QStringLiteral("值"), QStringLiteral("值"), QString(), 46}};
        break;
    case 3:
        table_ = QStringLiteral("MMGoodsProperty");
        cols << Column{QStringLiteral("编号"), QStringLiteral("FGoodsPropertyNo"), noUpdate, 9}
             << Column{QStringLiteral("属性"), QStringLiteral("FGoodsProperty"), noUpdate, 14} << formulaColumns(46, 38);
        break;
    case 4:
        table_ = QStringLiteral("MMClass1");
        cols << Column{QStringLiteral("名称"), QStringLiteral("FClass1"), noUpdate, 25} << formulaColumns(45, 37);
        break;
    case 5:
        table_ = QStringLiteral("MMClass2");
        cols << Column{QStringLiteral("所属大类"), QStringLiteral("FClass1"), noUpdate, 13}
             << Column{QStringLiteral("小类名称"), QStringLiteral("FClass2"), noUpdate, 13} << formulaColumns(43, 35);
        break;
    default:
        table_ = QStringLiteral("GOODS_MARK");
        cols << Column{QStringLiteral("商品编号"), QStringLiteral("FIncode"), noUpdate, 8}
             << Column{QStringLiteral("商品名称-规格"), QStringLiteral("FName"), noUpdate, points ? 17 : 13}
             << Column{QStringLiteral("单位"), QStringLiteral("FUnit"), noUpdate, 6};
        if (points)
            cols << Column{QStringLiteral("启用标志"), QStringLiteral("FMarkFlag"), QString(), 8}
                 << Column{QStringLiteral("积分启用级别"), QStringLiteral("FMarkLevel"), QString(), 12}
                 << Column{QStringLiteral("积分表达式"), QStringLiteral("FGoodsMarkExp"), QString(), 38};
        else
            cols << Column{QStringLiteral("启用标志"), QStringLiteral("FRebateFlag"), QString(), 8}
                 << Column{QStringLiteral("折扣启用级别"), QStringLiteral("FRebateLevel"), QString(), 12}
                 << Column{QStringLiteral("折扣表达式"), QStringLiteral("FGoodsRebateExp"), QString(), 11}
                 << Column{QStringLiteral("最低折扣"), QStringLiteral("FGoodsRebateLow"), QStringLiteral("N"), 8};
        break;
    }
    // The columns have to be in place before the rows, because fillTable() builds its SELECT from
    // them and both fills rely on the column count set here.
    setColumns(cols);
    if (tab <= 2) {
        fillGeneral(tab);
    } else if (!fillTable(QString(), {}, tab == 5)) {
        if (loading) args_.Result = QStringLiteral("ERROR");
        return false;
    }
    formatGrid();
    return true;
}

// Lists the settings that matter under the rules now in force, so changing one value can add or
// remove rows; editCurrent() reloads tab 1 for that reason.
void frmMarkSet::fillGeneral(int tab)
{
    QVector<std::pair<QString, QString>> rows;
    // The item's name is the key to its setting: GeneralStandardColumn() turns it into the column,
    // and writeRow() later passes the same text on. A changed name here would have to be changed
    // there too.
    auto row = [&](const QString& item) { rows.append({item, variantText(GetAisSetting(GeneralStandardColumn(item)))}); };
    const bool points = kind_ == kPoints;
    if (tab == 1 && points) {
        const QString rule = setting("FMarkRule");
        if (rule == u"不积分" || rule == u"手工输入") row(QStringLiteral("积分规则"));
        // Automatic points give three rows, and a fourth for the formula when the level is 商品级.
        if (rule == u"自动计算") {
            row(QStringLiteral("积分规则"));
            row(QStringLiteral("积分方式"));
            row(QStringLiteral("积分标准"));
            if (setting("FMarkLevel") == u"商品级") row(QStringLiteral("积分表达式"));
        }
    } else if (tab == 1) {
        const QString rule = setting("FRebateRule");
        if (rule == u"不折扣") row(QStringLiteral("折扣规则"));
        // Discounts entered by hand still have a lowest discount, so it is listed here as well as
        // under automatic discounts.
        if (rule == u"手工输入") {
            row(QStringLiteral("折扣规则"));
            row(QStringLiteral("折扣方式"));
            row(QStringLiteral("折扣最低"));
        }
        if (rule == u"自动计算") {
            row(QStringLiteral("折扣规则"));
            row(QStringLiteral("折扣方式"));
            row(QStringLiteral("折扣标准"));
            // At this level the formula and the lowest discount join the three rows above, making
            // five.
            if (setting("FRebateLevel") == u"商品级") {
                row(QStringLiteral("折扣表达式"));
                row(QStringLiteral("折扣最低"));
            }
        }
    } else {
        // The kind completes the name: points look up 积分商品级标准 and discounts 折扣商品级标准.
        row(kind_ + QStringLiteral("商品级标准"));
        if (!points) row(QStringLiteral("折扣最低"));
    }
    grid_->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        grid_->setItem(r, 0, new QTableWidgetItem(QString()));
        grid_->setItem(r, 1, new QTableWidgetItem(rows[r].first));
        grid_->setItem(r, 2, new QTableWidgetItem(rows[r].second));
    }
    dataRows_ = int(rows.size());
}

bool frmMarkSet::fillTable(const QString& where, const QVariantList& binds, bool ordered, bool filtering)
{
    QStringList fields;
    // Fields are selected in the order of columns_, so field c of a record goes into grid column c
    // below.
    for (const Column& c : columns_) fields << c.source;
    Recordset rs;
    try {
        // where holds only fixed text with ? marks, and the values come in binds in the same
        // order.
        rs = AisConnection().query(QStringLiteral("SELECT ") + fields.join(u',') + QStringLiteral(" FROM ") + table_ + where
                                       + (ordered                                   ? QStringLiteral(" ORDER BY FClass1, FClass2")
                                          : table_ == QStringLiteral("GOODS_MARK") ? QStringLiteral(" ORDER BY FIncode")
                                                                                    : QString()),
                                   binds);
    } catch (const DbError& e) {
        // A filter names only what failed; loading a tab gives the database's text too.
        const QString context = QStringLiteral("打开") + tabCaption(tab_) + QStringLiteral("表失败！");
        ui::MsgBox(filtering ? context : context + kCrLf + e.description(), ui::Buttons::Ok, ui::Icon::Critical, windowTitle());
        return false;
    }
    // The grid is touched only after the query has succeeded, so a filter that fails leaves the
    // old rows and their count standing.
    grid_->setRowCount(rs.rowCount());
    for (int r = 0; r < rs.rowCount(); ++r)
        for (int c = 0; c < columns_.size(); ++c) {
            QString text = variantText(rs.at(r, c));
            // Numbers pass through Decimal to be shown in its form. An empty value is left empty,
            // since converting it would show a number that is not stored.
            if (columns_[c].update == u"N" && !text.isEmpty()) text = Decimal::fromVariant(rs.at(r, c)).toString();
            grid_->setItem(r, c, new QTableWidgetItem(text));
        }
    dataRows_ = rs.rowCount();
    return true;
}

void frmMarkSet::formatGrid()
{
    // With 3 rows of data, rows 3 to 9 are filled with blank items; with 9 or more nothing is
    // added. dataRows_ keeps the true count, so the blank rows cannot be edited.
    if (dataRows_ < kVisibleRows) {
        // Empty rows pad a short list to ten rows below the heading.
        grid_->setRowCount(10);
        for (int r = dataRows_; r < grid_->rowCount(); ++r)
            for (int c = 0; c < columns_.size(); ++c) grid_->setItem(r, c, new QTableWidgetItem(QString()));
    }
    grid_->scrollToTop();
    // Column 0 is hidden, so the current cell is set in column 1; editCurrent() goes by this
    // current row.
    grid_->setCurrentCell(0, 1);
    grid_->selectRow(0);
}

void frmMarkSet::classPicked()
{
    // Clearing the list loses the choice, so its text is kept and looked up in the new list.
    // Picking the same class again keeps the sub-class, while a class without it leaves none
    // selected.
    const QString remembered = cbo_[1]->currentText();
    cbo_[1]->clear();
    try {
        cbo_[1]->addItems(GoodsSubclasses(AisConnection(), cbo_[0]->currentText().trimmed()));
    } catch (const DbError&) {
        // The sub-classes stay empty; the filter that follows reports a table that cannot be read.
    }
    cbo_[1]->setCurrentIndex(cbo_[1]->findText(remembered));
    // Called by hand, because setCurrentIndex() above does not send activated.
    filter();
}

void frmMarkSet::filter()
{
    // The first four tabs have no class boxes, so there is nothing to filter by.
    if (tab_ < 5) return;
    const QString cls = cbo_[0]->currentText().trimmed(), sub = cbo_[1]->currentText().trimmed();
    QString where;
    QVariantList binds;
    // A sub-class only narrows a chosen class; without a class the whole table is read. With both,
    // the text is " WHERE FClass1 = ? AND FClass2 = ?" and the binds follow in that order.
    if (!cls.isEmpty()) {
        where = QStringLiteral(" WHERE FClass1 = ?");
        binds << cls;
        if (!sub.isEmpty()) {
            where += QStringLiteral(" AND FClass2 = ?");
            binds << sub;
        }
    }
    if (fillTable(where, binds, false, true)) formatGrid();
}

// Turns a grid row into the slots of the dialog, one for each column from 1 on. editCurrent() and
// writeRow() count on that order, so no column may be left out, only hidden or locked.
QVector<StandardSlot> frmMarkSet::slotsOfRow(int row) const
{
    QVector<StandardSlot> slots;
    const QString levelWords = QStringLiteral("自动,单品级,小类级,大类级,属性级,商品级");
    for (int c = 1; c < columns_.size(); ++c) {
        StandardSlot s;
        s.caption = columns_[c].caption + QStringLiteral("：");
        s.value = grid_->item(row, c) ? grid_->item(row, c)->text() : QString();
        s.locked = columns_[c].update == u"NOUPDATE";
        const QString& src = columns_[c].source;
        // Sources from either kind are tested together, since a tab's columns hold only those of
        // the current one.
        if (src == u"FMarkFlag" || src == u"FRebateFlag") s.words = words({"启用", "禁用"});
        if (src == u"FMarkLevel" || src == u"FRebateLevel") s.words = levelWords.split(u',');
        s.percent = columns_[c].update == u"N";
        if (s.percent) s.caption = QStringLiteral("折扣最低：");
        // The property's number travels with the edit unseen; a single goods is named by its code,
        // name and unit, and its level reads as the standard it follows.
        if (src == u"FGoodsPropertyNo") s.hidden = true;
        if (src == u"FIncode") s.caption = QStringLiteral("编号：");
        if (src == u"FName") s.caption = QStringLiteral("名称：");
        if (src == u"FMarkLevel" || src == u"FRebateLevel") s.caption = QStringLiteral("启用标准：");
        // On the two settings tabs the column says nothing about the value, so the item's name in
        // column 1 decides on the words and the percent.
        if (tab_ <= 2 && c == 2) {
            const QString item = grid_->item(row, 1)->text();
            s.words = wordsOfItem(item);
            // The goods-level tab's lowest discount is a percent held to 0 to 100; the general tab's
            // is a plain value.
            s.percent = item == u"折扣最低" && tab_ == 2;
        }
        slots.append(s);
    }
    return slots;
}

void frmMarkSet::editCurrent()
{
    const int row = grid_->currentRow();
    // Refuses a missing selection and the blank padding rows, which have no record behind them.
    if (row < 0 || row >= dataRows_) return;
    QVector<StandardSlot> slots = slotsOfRow(row);
    // The title names the single setting on tabs 1 and 2, such as 常规设置-积分规则, and kind and tab on
    // the others, such as 积分大类级标准.
    const QString dialogKind = tab_ <= 2 ? tabCaption(tab_) + u'-' + grid_->item(row, 1)->text() : kind_ + tabCaption(tab_);
    if (!StandardEditorHook() || !StandardEditorHook()(dialogKind, slots, this)) return;
    // The database comes first: if the write fails, the grid still shows the former values.
    const QString error = writeRow(row, slots);
    if (!error.isEmpty()) {
        // A setting that cannot be written is reported as the settings service reports it.
        ui::MsgBox(error, ui::Buttons::Ok, ui::Icon::Critical, tab_ <= 2 ? G().ProductName : tabCaption(tab_) + QStringLiteral("设置-修改"));
        return;
    }
    for (int c = 1; c < columns_.size(); ++c) grid_->item(row, c)->setText(slots[c - 1].value);
    // A new rule or mode changes which settings are listed and which words they offer, so the tab
    // is built again.
    if (tab_ == 1) loadTab(1, false);
}

// Writes the edited slots and answers an empty text on success, otherwise the message to show.
QString frmMarkSet::writeRow(int row, const QVector<StandardSlot>& slots)
{
    // Slot 0 is the setting's name and slot 1 its value; value(1) gives a default slot and does
    // not fail if the editor returned fewer.
    if (tab_ <= 2) return WriteGeneralStandard(grid_->item(row, 1)->text(), slots.value(1).value, tab_ == 2);
    // The values of the columns an edit writes, by their source; the view's names stand for the table's.
    GoodsStandardValues values;
    for (int c = 1; c < columns_.size(); ++c) {
        const QString& source = columns_[c].source;
        const QString value = slots[c - 1].value;
        // Each tab has its own source names for the same few values: the four formula columns all
        // end in Exp. A value whose column the tab lacks is left as GoodsStandardValues starts it;
        // flag and level, for instance, come only from tab 6.
        if (source == u"FMarkFlag" || source == u"FRebateFlag") values.flag = value;
        else if (source == u"FMarkLevel" || source == u"FRebateLevel") values.level = value;
        else if (source.endsWith(u"Exp")) values.formula = value;
        else if (source == u"FRebateLowSet" || source == u"FGoodsRebateLow") values.lowest = value;
    }
    // The key is read from the grid and not from the slots, so the dialog cannot change which
    // record is written. Tab 5 needs both parts, class and sub-class; on tab 4 the class in column
    // 1 is enough, and column 2 is already a value.
    const GoodsStandardKey key{grid_->item(row, 1)->text(), grid_->item(row, 2) ? grid_->item(row, 2)->text() : QString()};
    const StandardLevel level = tab_ == 3 ? StandardLevel::GoodsProperty
                                : tab_ == 4 ? StandardLevel::Class
                                : tab_ == 5 ? StandardLevel::Subclass
                                            : StandardLevel::Goods;
    return WriteGoodsStandard(AisConnection(), kind_ == kPoints ? StandardSubject::Points : StandardSubject::Discount, level, key,
                              values);
}

void frmMarkSet::print()
{
    // Tabs 1 to 3 have no report, so the button does nothing there. Discounts lie 4 above points:
    // tab 4 opens 322 for points and 326 for discounts.
    int id = tab_ == 5 ? 321 : tab_ == 4 ? 322 : tab_ == 6 ? 323 : 0;
    if (!id) return;
    if (kind_ == kDiscount) id += 4;
    // The window closes first and leaves its result as it was; the report takes its place.
    reject();
    ReportArgs report;
    report.Mode = QStringLiteral("BROWSER");
    report.ReportId = QString::number(id);
    // The report gets this window's parent, because the window itself is closing. The object still
    // exists here, as it belongs to the function that opened it.
    OpenReportWindow(report, parentWidget());
}

void frmMarkSet::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ControlModifier)) {
        // Goes round the six tabs: 1 leads to 2, and 6 % 6 + 1 leads back to 1.
        selectTab(tab_ % 6 + 1);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Esc goes through the close button so that Result becomes OK; the dialog's own handling
        // would reject and leave Result as it was.
        cmdClose_->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Sees the keys of the grid and the two class boxes before they do. True means that the key is
// used up; false lets the control have it.
bool frmMarkSet::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Tab && (static_cast<QKeyEvent*>(event)->modifiers() & Qt::ControlModifier)) {
        // The next tab, whichever control has the focus (the grid would move its cell).
        selectTab(tab_ % 6 + 1);
        return true;
    }
    if (watched == grid_) {
        // Enter on a row of data closes the window just as 关闭 does; on a blank row it is left to
        // the grid.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && grid_->currentRow() >= 0 && grid_->currentRow() < dataRows_) {
            cmdClose_->click();
            return true;
        }
        if (key == Qt::Key_Delete) return true;
    }
    for (int i = 0; i < 2; ++i) {
        if (watched != cbo_[i]) continue;
        // Takes back the choice. Without a class the sub-classes have no meaning, so their list is
        // emptied with it before the rows are read again.
        if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
            cbo_[i]->setCurrentIndex(-1);
            if (i == 0) cbo_[1]->clear();
            filter();
        } else if (key == Qt::Key_Left || key == Qt::Key_Right) {
            // With nothing chosen the index is -1, so Right goes to the first entry. Left on the
            // first entry would give -1 and is refused, which leaves clearing to Backspace and
            // Delete.
            const int next = cbo_[i]->currentIndex() + (key == Qt::Key_Left ? -1 : 1);
            if (next >= 0 && next < cbo_[i]->count()) {
                cbo_[i]->setCurrentIndex(next);
                if (i == 0) classPicked();
                else filter();
            }
        }
        // No other key reaches the list; the window's own keys (Esc for 关闭, Tab and Shift+Tab to
        // move on) pass by it to the window.
        return !(key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_Backtab);
    }
    return QDialog::eventFilter(watched, event);
}

QString OpenStandardsWindow(const QString& kind, QWidget* parent)
{
    MarkSetArgsRecord& args = MarkSetArgs();
    args.Kind = kind;
    // Set at each opening because the record keeps the page of the last one.
    args.Page = QStringLiteral("1");
    frmMarkSet window(args, parent);
    // The constructor has loaded everything by now, so the Result handed over here already reads
    // ERROR if a step failed.
    ui::OpenFormModal(window, args.Result);
    return args.Result;
}

void RegisterStandardsCommands()
{
    // The words passed have to equal kPoints and kDiscount, or the constructor refuses the kind.
    // The command's own argument is not used.
    RegisterCommand(QStringLiteral("积分标准设置"), [](const QString&) { return OpenStandardsWindow(QStringLiteral("积分")); });
    RegisterCommand(QStringLiteral("折扣标准设置"), [](const QString&) { return OpenStandardsWindow(QStringLiteral("折扣")); });
}

} // namespace salon
