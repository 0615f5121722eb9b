// The line-editing form's frame: building its boxes, grid and toolbar, its kinds, and closing.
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
#include <QActionGroup>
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

LineBillForm::LineBillForm(BillFormArgs& args, LineBillKinds kinds, QWidget* parent)
    : BillFormBase(parent), args_(args), kinds_(std::move(kinds))
{
    setObjectName(QStringLiteral("FrmLineBill"));
    build();
}

LineBillForm::~LineBillForm() = default;

// ---- Building ----------------------------------------------------------------------------------

void LineBillForm::build()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 2, 4, 4);
    root->setSpacing(4);
    root->addWidget(makeToolbar());
    buildHeader(root);
    buildPartnerRow(root);
    buildLines(root);
    buildEditorRow(root);
    buildCashRow(root);
    buildFooter(root);
    buildCarriedBoxes();
    wireBoxes();
    buildToolbar();
    resize(960, 640);
}

QLineEdit* LineBillForm::addArrayBox(QHash<int, QLineEdit*>& array, const QString& name, int index, QWidget* parent)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(name + QStringLiteral("_") + QString::number(index));
    b->setReadOnly(true);
    array.insert(index, b);
    return b;
}

QLineEdit* LineBillForm::addFieldBox(int index, QWidget* parent)
{
    QHash<int, QLineEdit*> made;
    QLineEdit* b = addArrayBox(made, QStringLiteral("txtField"), index, parent);
    setField(index, b);
    return b;
}

QLabel* LineBillForm::addLabel(const QString& key, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(key);
    labels_.insert(key, l);
    return l;
}

// The title and the header: period, word, number with its spinner, date and serial.
void LineBillForm::buildHeader(QVBoxLayout* root)
{
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("LblBillName"));
    QFont titleFont = title_->font();
    titleFont.setPointSize(18);
    titleFont.setBold(true);
    title_->setFont(titleFont);
    title_->setAlignment(Qt::AlignCenter);
    root->addWidget(title_);
    auto* head = new QHBoxLayout;
    head->addWidget(addLabel(QStringLiteral("lbl_0"), S("期间："), this));
    QLineEdit* period = addFieldBox(1, this);
    period->setAlignment(Qt::AlignCenter);
    period->setFixedWidth(70);
    head->addWidget(period);
    QToolButton* periodChoice = makePeriodButton(QStringLiteral("▼"));
    periodChoice->setFocusPolicy(Qt::NoFocus);
    // Without codes of their own, the period button and the spinner lead Enter, Down and Up to the
    // serial number, as the grid does.
    SetFocusCodes(periodChoice, 0, 0);
    head->addWidget(periodChoice);
    head->addSpacing(12);
    head->addWidget(addLabel(QStringLiteral("lbl_2"), S("单据字："), this));
    QLineEdit* word = addFieldBox(2, this);
    word->setFixedWidth(60);
    head->addWidget(word);
    auto* words = new QComboBox(this);
    words->setObjectName(QStringLiteral("Combo_1"));
    words->setFixedWidth(70);
    combos_.insert(1, words);
    head->addWidget(words);
    connect(words, &QComboBox::activated, this, [this, words](int i) { chooseWord(words->itemText(i)); });
    head->addSpacing(12);
    head->addWidget(addLabel(QStringLiteral("lbl_3"), S("单据号："), this));
    QLineEdit* number = addFieldBox(3, this);
    number->setFixedWidth(80);
    head->addWidget(number);
    QWidget* numberSpinner = makeSpinner(16, 24);
    SetFocusCodes(numberSpinner, 0, 0);
    head->addWidget(numberSpinner);
    head->addSpacing(12);
    head->addWidget(addLabel(QStringLiteral("lbl_4"), S("日  期："), this));
    QLineEdit* date = addFieldBox(4, this);
    date->setFixedWidth(100);
    head->addWidget(date);
    head->addStretch();
    head->addWidget(addLabel(QStringLiteral("lbl_5"), S("流水号："), this));
    QLineEdit* serial = addFieldBox(0, this);
    serial->setAlignment(Qt::AlignRight);
    serial->setFixedWidth(80);
    QPalette grey = serial->palette();
    grey.setColor(QPalette::Text, QColor(0x80, 0x80, 0x80));
    serial->setPalette(grey);
    head->addWidget(serial);
    root->addLayout(head);
}

// Warehouse(s) and partner. A warehouse list puts the code of its entry into its hidden box:
// Combo_3 the bill's warehouse (a transfer's target), Combo_4 a transfer's source.
void LineBillForm::buildPartnerRow(QVBoxLayout* root)
{
    auto* partner = new QHBoxLayout;
    storageRow_ = new QWidget(this);
    auto* storageLine = new QHBoxLayout(storageRow_);
    storageLine->setContentsMargins(0, 0, 0, 0);
    const auto storageList = [&](int index) {
        auto* list = new QComboBox(storageRow_);
        list->setObjectName(QStringLiteral("Combo_") + QString::number(index));
        list->setMinimumWidth(160);
        combos_.insert(index, list);
        connect(list, &QComboBox::currentIndexChanged, this, [this, list, index](int i) {
            field(index == 4 || !kind_.transfer ? 13 : 14)->setText(i < 0 ? QString() : list->itemText(i).left(3).trimmed());
        });
        return list;
    };
    storageLine->addWidget(addLabel(QStringLiteral("Label27"), S("调出仓："), storageRow_));
    storageLine->addWidget(storageList(4));
    storageLine->addWidget(addLabel(QStringLiteral("lblStorage"), S("仓库："), storageRow_));
    storageLine->addWidget(storageList(3));
    partner->addWidget(storageRow_);
    partner->addSpacing(16);
    supplierRow_ = new QWidget(this);
    auto* sup = new QHBoxLayout(supplierRow_);
    sup->setContentsMargins(0, 0, 0, 0);
    sup->addWidget(addLabel(QStringLiteral("lblCustNo"), S("供应商编码："), supplierRow_));
    QLineEdit* custNo = addFieldBox(5, supplierRow_);
    custNo->setFixedWidth(90);
    sup->addWidget(custNo);
    sup->addWidget(addLabel(QStringLiteral("lblCust"), S("供应商："), supplierRow_));
    partnerList_ = new QComboBox(supplierRow_);
    partnerList_->setObjectName(QStringLiteral("DBCombo_0"));
    partnerList_->setEditable(true);
    partnerList_->setInsertPolicy(QComboBox::NoInsert);
    partnerList_->setMinimumWidth(220);
    connect(partnerList_->lineEdit(), &QLineEdit::textEdited, this, [this] { setChanged(partnerList_, true); });
    connect(partnerList_, &QComboBox::activated, this, [this] {
        setChanged(partnerList_, true);
        ValidateField(partnerList_);
    });
    sup->addWidget(partnerList_);
    auto* custButton = new QPushButton(QStringLiteral("..."), supplierRow_);
    custButton->setObjectName(QStringLiteral("Cmd_3"));
    custButton->setToolTip(S("供应商资料"));
    custButton->setFixedWidth(28);
    cmds_.insert(3, custButton);
    connect(custButton, &QPushButton::clicked, this, [this] { click(3); });
    sup->addWidget(custButton);
    partner->addWidget(supplierRow_);
    partner->addStretch();
    root->addLayout(partner);
}

// The grid of lines and the total under it.
void LineBillForm::buildLines(QVBoxLayout* root)
{
    grid_ = new QTableWidget(0, kColumns, this);
    grid_->setObjectName(QStringLiteral("FG"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setMinimumHeight(190);
    grid_->setTabKeyNavigation(false);  // Tab moves on to the next control, not from cell to cell
    // The grid carries no codes of its own: Enter and the arrows move on to the serial box.
    SetFocusCodes(grid_, 0, 0);
    // A move to another cell, of the same row too, shows its row in the line editors.
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int) {
        if (args_.Mode != BillFormMode::Browse && lineMode_ != LineMode::Delete) ShowLine(row + 1);
    });
    root->addWidget(grid_, 1);

    // The totals row: a light yellow cell under each of the grid's columns, "合    计" under the code
    // and the total in the amount column's cell; the cells follow the columns as they are sized
    // and scrolled.
    totalsRow_ = new QWidget(this);
    totalsRow_->setObjectName(QStringLiteral("TotalsRow"));
    const QString yellow = QStringLiteral("background: #ffffc0;");
    for (int c = 0; c < kColumns; ++c) {
        QLabel* cell = addLabel(QStringLiteral("Label1_") + QString::number(c), c == 1 ? S("合    计") : QString(), totalsRow_);
        cell->setStyleSheet(QStringLiteral("QLabel { ") + yellow + QStringLiteral(" }"));
        cell->setAutoFillBackground(true);
        totalCells_ << cell;
    }
    QLineEdit* total = addFieldBox(6, totalsRow_);
    total->setAlignment(Qt::AlignRight);
    total->setStyleSheet(QStringLiteral("QLineEdit { ") + yellow + QStringLiteral(" border: none; }"));
    totalsRow_->setFixedHeight(total->fontMetrics().height() + 6);  // the style sheet's box is lower than its text
    root->addWidget(totalsRow_);
    connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, this, &LineBillForm::placeTotals);
    connect(grid_->horizontalScrollBar(), &QScrollBar::valueChanged, this, &LineBillForm::placeTotals);
}

void LineBillForm::placeTotals()
{
    if (!totalsRow_) return;
    const int amount = kind_.revaluation ? 7 : 6;
    const int origin = grid_->viewport()->mapTo(this, QPoint(0, 0)).x() - totalsRow_->mapTo(this, QPoint(0, 0)).x();
    for (int c = 0; c < int(totalCells_.size()); ++c) {
        const bool shown = !grid_->isColumnHidden(c) && grid_->columnWidth(c) > 0;
        totalCells_[c]->setVisible(shown && c != amount);
        if (!shown) continue;
        const QRect cell(origin + grid_->columnViewportPosition(c), 0, grid_->columnWidth(c), totalsRow_->height());
        totalCells_[c]->setGeometry(cell);
        if (c == amount) field(6)->setGeometry(cell);
    }
}

// The editor row: code with its picker, name, price and quantity (a revaluation's quantity and
// old cost), the new cost, the note and the line's update button.
void LineBillForm::buildEditorRow(QVBoxLayout* root)
{
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto* editors = new QGridLayout(frame);
    editors->setContentsMargins(6, 4, 6, 4);
    editors->addWidget(addLabel(QStringLiteral("LblDetail_0"), S("编码(F3)"), frame), 0, 0);
    editors->addWidget(addLabel(QStringLiteral("lbl_10"), S("单价"), frame), 0, 3);
    editors->addWidget(addLabel(QStringLiteral("lbl_11"), S("数量"), frame), 0, 4);
    editors->addWidget(addLabel(QStringLiteral("lbl_14"), S("新价"), frame), 0, 5);
    editors->addWidget(addLabel(QStringLiteral("lbl_12"), S("备注"), frame), 0, 6);
    QLineEdit* code = addArrayBox(details_, QStringLiteral("txtDetail"), 0, frame);
    code->setToolTip(S("F3 商品编码查询"));
    editors->addWidget(code, 1, 0);
    auto* goodsButton = new QPushButton(QStringLiteral(".."), frame);
    goodsButton->setObjectName(QStringLiteral("Cmd_2"));
    goodsButton->setToolTip(S("商品资料"));
    goodsButton->setFixedWidth(26);
    goodsButton->setEnabled(false);
    goodsButton->setFocusPolicy(Qt::NoFocus);
    cmds_.insert(2, goodsButton);
    connect(goodsButton, &QPushButton::clicked, this, [this] { click(2); });
    editors->addWidget(goodsButton, 1, 1);
    QLineEdit* name = addArrayBox(goods_, QStringLiteral("txtGoods"), 0, frame);
    name->setFocusPolicy(Qt::ClickFocus);  // shows only: a click reaches it, Tab passes it
    name->setMinimumWidth(200);
    editors->addWidget(name, 1, 2);
    // Price and quantity (a revaluation's quantity and old cost), the new cost, the note.
    for (int i : {1, 2, 4, 3}) {
        QLineEdit* e = addArrayBox(details_, QStringLiteral("txtDetail"), i, frame);
        if (i != 3) e->setAlignment(Qt::AlignRight);
        editors->addWidget(e, 1, i == 4 ? 5 : i == 3 ? 6 : 2 + i);
    }
    // The price as typed values the line only while the box shows what its check made of it.
    connect(detail(1), &QLineEdit::textChanged, this, [this] { typedPrice_.reset(); });
    auto* plus = new QPushButton(S("＋"), frame);
    plus->setObjectName(QStringLiteral("Cmd_1"));
    plus->setToolTip(S("更新明细"));
    plus->setFixedWidth(32);
    cmds_.insert(1, plus);
    connect(plus, &QPushButton::clicked, this, [this] { click(1); });
    editors->addWidget(plus, 1, 7);
    editors->setColumnStretch(2, 3);
    editors->setColumnStretch(6, 2);
    root->addWidget(frame);
}

// Cash now and on account.
void LineBillForm::buildCashRow(QVBoxLayout* root)
{
    cashRow_ = new QWidget(this);
    auto* cash = new QHBoxLayout(cashRow_);
    cash->setContentsMargins(0, 0, 0, 0);
    cash->addStretch();
    cash->addWidget(addLabel(QStringLiteral("lbl_13"), S("现金付款(F4)"), cashRow_));
    QLineEdit* paid = addFieldBox(7, cashRow_);
    paid->setAlignment(Qt::AlignRight);
    paid->setFixedWidth(120);
    cash->addWidget(paid);
    keepLabel_ = addLabel(QStringLiteral("Label_11"), S("记帐："), cashRow_);
    cash->addWidget(keepLabel_);
    keep_ = new QLineEdit(cashRow_);
    keep_->setObjectName(QStringLiteral("txtKeep"));
    keep_->setReadOnly(true);
    keep_->setAlignment(Qt::AlignRight);
    keep_->setFixedWidth(110);
    keep_->setStyleSheet(QStringLiteral("QLineEdit { color: red; background: white; }"));
    cash->addWidget(keep_);
    root->addWidget(cashRow_);
}

// The footer: person, sender, receiver, maker and note.
void LineBillForm::buildFooter(QVBoxLayout* root)
{
    auto* foot = new QGridLayout;
    foot->addWidget(addLabel(QStringLiteral("lbl_17"), S("采购："), this), 0, 0);
    auto* person = new QComboBox(this);
    person->setObjectName(QStringLiteral("Combo_0"));
    person->setMinimumWidth(120);
    combos_.insert(0, person);
    connect(person, &QComboBox::activated, this, [this, person](int i) {
        const QString name = i < 0 ? QString() : person->itemText(i);
        if (kind_.personLookup) {
            if (name.isEmpty()) field(9)->clear();
            else FindEmployee(QStringLiteral("FNAME"), name);
        } else {
            field(9)->setText(name);
        }
    });
    foot->addWidget(person, 0, 1);
    addFieldBox(9, this)->hide();
    foot->addWidget(addLabel(QStringLiteral("lbl_18"), S("发货："), this), 0, 2);
    foot->addWidget(addFieldBox(10, this), 0, 3);
    foot->addWidget(addLabel(QStringLiteral("lbl_19"), S("收货："), this), 0, 4);
    foot->addWidget(addFieldBox(11, this), 0, 5);
    foot->addWidget(addLabel(QStringLiteral("lbl_20"), S("制单："), this), 0, 6);
    foot->addWidget(addFieldBox(12, this), 0, 7);
    foot->addWidget(addLabel(QStringLiteral("lbl_16"), S("备注："), this), 1, 0);
    foot->addWidget(addFieldBox(8, this), 1, 1, 1, 7);
    root->addLayout(foot);
}

// The boxes carried, not shown: goods, supplier, warehouses and department, and the Esc button.
void LineBillForm::buildCarriedBoxes()
{
    auto* hidden = new QFrame(this);
    hidden->setObjectName(QStringLiteral("Picture2"));
    hidden->hide();
    addArrayBox(goods_, QStringLiteral("txtGoods"), 1, hidden);
    addArrayBox(goods_, QStringLiteral("txtGoods"), 2, hidden);
    addArrayBox(custs_, QStringLiteral("txtCust"), 0, hidden);
    addArrayBox(custs_, QStringLiteral("txtCust"), 1, hidden);
    addFieldBox(13, hidden);
    addFieldBox(14, hidden);
    addArrayBox(depts_, QStringLiteral("txtDept"), 0, hidden);
    addArrayBox(depts_, QStringLiteral("txtDept"), 1, hidden);
    auto* esc = new QPushButton(QStringLiteral("Esc"), hidden);
    esc->setObjectName(QStringLiteral("Cmd_0"));
    cmds_.insert(0, esc);
    connect(esc, &QPushButton::clicked, this, [this] { click(0); });
}

// The boxes' entry rules and change marks, and the buttons that Enter never presses.
void LineBillForm::wireBoxes()
{
    // Enter walks the focus codes; it never presses a button of its own accord.
    for (QPushButton* b : std::as_const(cmds_)) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    for (QLineEdit* b : fields()) InstallEntryField(b);
    for (QLineEdit* b : std::as_const(details_)) InstallEntryField(b);
    for (const QHash<int, QLineEdit*>* array : {&fields(), &std::as_const(details_)})
        for (QLineEdit* b : *array)
            // Every change of the text marks the box, typed or filled by the form (a line shown, a
            // lookup, a bill opened); the checks and the locks clear the marks where they must.
            connect(b, &QLineEdit::textChanged, this, [this, b] { setChanged(b, true); });
}

void LineBillForm::buildToolbar()
{
    BillFormBase::buildToolbar({
        {S("上一张"), S(" 上一张 "), S("指向上一张"), {}},
        {S("下一张"), S("下一张"), S("指向下一张"), {}},
        {S("定位"), S("定位单据"), S("快速定位"), {{S("首张单"), S("首张单")}, {S("末张单"), S("末张单")}, {S("指定单号"), S("指定单号")}}},
        {S("|"), {}, {}, {}},
        {S("保存"), S("保存(F2)"), S("保存"), {}},
        {S("打印"), S(" 打印 "), S("打印"), {{S("单据打印"), S("打印")}, {S("打印预览"), S("预览")}, {S("输出PDF"), S("PDF")}, {S("页面设置"), S("页面")}}},
        {S("调阅"), S("调阅"), {}, {}, QString()},
        {S("|"), {}, {}, {}},
        {S("增加"), S(" 增加(F7) "), S("增加"), {}},
        {S("修改"), S("修改(F8)"), S("修改"), {}},
        {S("删除"), S("删除(DEL)"), S("删除一条"), {}},
        {S("取消"), S("取消"), S("取消增加/修改"), {}},
        {S("|"), {}, {}, {}},
        {S("设置"), S("系统设置"), S("系统设置"), {}},
        {S("关闭"), S("关闭"), S("关闭"), {}},
    });
    // 增加 and 修改 are one group: pressing one releases the other, and a pressed one stays pressed.
    // 增加 stands pressed from the start.
    auto* lineButtons = new QActionGroup(this);
    for (const char* key : {"增加", "修改"}) {
        toolbarAction(S(key))->setCheckable(true);
        lineButtons->addAction(toolbarAction(S(key)));
    }
    toolbarAction(S("增加"))->setChecked(true);
    toolbarAction(S("调阅"))->setVisible(false);
    // 调阅 carries no tooltip: hovering it shows nothing, not its caption.
    for (QObject* o : toolbarAction(S("调阅"))->associatedObjects())
        if (qobject_cast<QToolButton*>(o)) o->setProperty(kNoTip, true);
}

// ---- Kinds -------------------------------------------------------------------------------------

void LineBillForm::applyKind(const LineBillKind& k)
{
    kind_ = k;
    visibleRows_ = k.minRows;
    title_->setText(k.title);
    QPalette p = title_->palette();
    p.setColor(QPalette::WindowText, k.titleRed ? QColor(Qt::red) : palette().color(QPalette::ButtonText));
    title_->setPalette(p);
    args_.Group = k.word;
    labels_.value(QStringLiteral("lblStorage"))->setText(k.storageLabel);
    labels_.value(QStringLiteral("lbl_13"))->setText(k.cashLabel);
    labels_.value(QStringLiteral("lbl_17"))->setText(k.personLabel);
    labels_.value(QStringLiteral("lbl_10"))->setText(k.priceLabel);
    labels_.value(QStringLiteral("lbl_11"))->setText(k.qtyLabel);
    toolbarAction(QStringLiteral("设置"))->setVisible(k.settingsButton);
    toolbarAction(QStringLiteral("取消"))->setVisible(k.cancelButton);
    toolbarAction(QStringLiteral("取消"))->setEnabled(k.cancelButton);
    toolbarAction(QStringLiteral("调阅"))->setVisible(k.browseButton);
    labels_.value(QStringLiteral("Label27"))->setVisible(k.transfer);
    combo(4)->setVisible(k.transfer);
    // One partner row: the supplier's code, name list and picker, or the department's code and names.
    labels_.value(QStringLiteral("lblCustNo"))->setText(k.supplier ? S("供应商编码：") : k.departmentCodeLabel);
    labels_.value(QStringLiteral("lblCust"))->setText(k.supplier ? S("供应商：") : k.departmentNameLabel);
    cmd(3)->setVisible(k.supplier);
    supplierRow_->setVisible(k.supplier || (k.department && k.departmentShown));
    cashRow_->setVisible(!k.cashLabel.isEmpty());
    storageRow_->setVisible(!k.storageLabel.isEmpty());
    labels_.value(QStringLiteral("lbl_17"))->setVisible(!k.personLabel.isEmpty());
    combo(0)->setVisible(!k.personLabel.isEmpty());
    const QList<std::tuple<const char*, int, QString>> footer = {{"lbl_18", 10, k.footer1Label}, {"lbl_19", 11, k.footer2Label}};
    for (const auto& [key, box, text] : footer) {
        labels_.value(S(key))->setText(text);
        labels_.value(S(key))->setVisible(!text.isEmpty());
        field(box)->setVisible(!text.isEmpty());
    }
    // Out of the tab order: never unlocked, a click still reaching them. A total the kind types
    // takes Tab as well.
    for (auto it = fields().cbegin(); it != fields().cend(); ++it) SetTabless(it.value(), k.fixedFields.contains(it.key()));
    for (QWidget* w : {static_cast<QWidget*>(periodButtonWidget()), static_cast<QWidget*>(spinner())})
        w->setFocusPolicy(k.headerButtonsTabbed ? Qt::StrongFocus : Qt::NoFocus);
    goods(0)->setFocusPolicy(k.goodsBoxesTabbed ? Qt::StrongFocus : Qt::ClickFocus);
    cmd(2)->setFocusPolicy(k.goodsBoxesTabbed ? Qt::TabFocus : Qt::NoFocus);
    if (k.fixedSize.isValid()) {
        // A window of a fixed size: the grid and the boxes that stretch give way so that every
        // control fits it.
        grid_->setMinimumHeight(110);
        goods(0)->setMinimumWidth(100);
        for (const auto& [box, width] : {std::pair{0, 64}, {1, 56}, {3, 64}, {4, 84}}) field(box)->setFixedWidth(width);
        setFixedSize(k.fixedSize);
        const Qt::WindowFlags fixed = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        if (windowFlags() != fixed && !isVisible()) setWindowFlags(fixed);
    }
    if (k.ownColours) {
        QPalette window = palette();
        window.setColor(QPalette::Window, fromBgr(0xEEFFFD));
        setPalette(window);
        setAutoFillBackground(true);
        QPalette serial = field(0)->palette();
        serial.setColor(QPalette::Base, window.color(QPalette::Window));
        field(0)->setPalette(serial);
        QFont underlined = field(12)->font();
        underlined.setUnderline(true);
        field(12)->setFont(underlined);
    }
    const bool plain = k.ownColours || k.plainDisplays;
    QFont total = field(6)->font();
    total.setBold(plain);
    if (k.totalPoints > 0) total.setPointSize(k.totalPoints);
    field(6)->setFont(total);
    if (k.totalPoints > 0) {
        // The totals row grows with its total; in a fixed window the grid gives the room up.
        const int grown = field(6)->fontMetrics().height() + 6 - totalsRow_->height();
        totalsRow_->setFixedHeight(totalsRow_->height() + grown);
        if (k.fixedSize.isValid()) grid_->setMinimumHeight(grid_->minimumHeight() - grown);
    }
    if (!k.titleFamily.isEmpty()) {
        QFont heading = title_->font();
        heading.setFamily(k.titleFamily);
        title_->setFont(heading);
    }
    field(12)->setFrame(!plain);
    goods(0)->setFrame(!plain);
    // A revaluation shows the quantity and the old cost as looked up and takes the new cost.
    SetTabless(detail(1), k.revaluation || !k.priceTyped);
    SetTabless(detail(2), k.revaluation);
    SetTabless(detail(4), !k.revaluation);
    for (int i : {1, 2}) detail(i)->setFrame(!k.revaluation);
    detail(4)->setVisible(k.revaluation);
    labels_.value(QStringLiteral("lbl_14"))->setVisible(k.revaluation);
    const bool wordList = !k.switchWords.isEmpty();
    combo(1)->setVisible(wordList);
    if (wordList) {
        // The word box stands at the place of the word list, under it: shown, it is on the walk
        // from the list to the number and back.
        const std::function<void(QLayout*)> takeOut = [&](QLayout* l) {
            l->removeWidget(field(2));
            for (int i = 0; QLayoutItem* item = l->itemAt(i); ++i)
                if (item->layout()) takeOut(item->layout());
        };
        if (layout()) takeOut(layout());
        field(2)->setMinimumSize(0, 0);
        field(2)->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        field(2)->setGeometry(combo(1)->geometry());
        field(2)->stackUnder(combo(1));
        combo(1)->installEventFilter(this);
    }
    field(2)->setVisible(true);

    const QList<LineFocusCode> shared = {{1, 501, -1}, {501, 2, 1}, {2, 3, 501}, {3, 4, 2}, {4, 0, 3},
                                         {6, 0, 0},    {101, 102, 100}, {102, 103, 101}, {10, 11, 500}, {11, 8, 10},
                                         {8, -1, 11},  {702, 101, 100}, {12, 0, 0},      {13, 0, 0},
                                         {400, 401, 100}, {401, 101, 400}};
    const QList<LineFocusCode> purchase = {{0, 503, 4}, {503, 5, 0},   {5, 600, 503}, {600, 100, 503}, {100, 101, 5},
                                           {103, 7, 102}, {701, 7, 103}, {7, 9, 103},   {9, 500, 7},     {500, 10, 9}};
    // The department's code and names follow the warehouse where the kind shows them.
    const QList<LineFocusCode> receiving = {{0, 503, 4},     {503, 5, 0},       {5, 600, 503}, {600, 100, 5}, {100, 101, 5},
                                            {103, 500, 102}, {701, 7, 103},   {7, 9, 103},   {9, 500, 103}, {500, 10, 9}};
    const QList<LineFocusCode> transfer = {{0, 504, 4},     {504, 503, 0},     {503, 100, 504}, {100, 101, 5}, {103, 500, 102},
                                           {701, 7, 103},   {9, 500, 103},     {500, 10, 9},    {7, 0, 0}};
    const auto controlOf = [this](int code) -> QWidget* {
        if (code < 100) return field(code);
        if (code < 200) return detail(code - 100);
        if (code >= 400 && code < 500) return goods(code - 400);
        if (code >= 500 && code < 600) return combo(code - 500);
        if (code == 600) return partnerList_;
        if (code >= 700) return cmd(code - 700);
        return nullptr;
    };
    // The quantity and the old cost only show: the code goes straight on to the new cost.
    const QList<LineFocusCode> revaluation = {{0, 100, 4}, {100, 104, 5}, {104, 103, 100}, {103, 500, 104}};
    QList<const QList<LineFocusCode>*> tables = {&shared, k.supplier ? &purchase : k.transfer ? &transfer : &receiving};
    if (k.revaluation) tables << &revaluation;
    tables << &k.focusCodes;  // the kind's own last
    for (const QList<LineFocusCode>* table : tables)
        for (const LineFocusCode& c : *table)
            if (QWidget* w = controlOf(c.code)) SetFocusCodes(w, c.next, c.prev);

    const QString name = args_.BillName;
    const QList<std::pair<const char*, QString>> tips = {
        {"上一张", S("指向上一张") + name}, {"下一张", S("指向下一张") + name}, {"定位", S("快速定位") + name},
        {"打印", S("打印") + name},          {"增加", S("增加") + name + S("明细")}, {"修改", S("修改") + name + S("明细")},
        {"删除", S("删除一条") + name + S("明细")}, {"取消", S("取消增加/修改") + name + S("明细")}};
    for (const auto& [key, tip] : tips) toolbarAction(S(key))->setToolTip(tip);
    const QStringList heads = !k.gridHeads.isEmpty() ? k.gridHeads
                                                     : QStringList{S("NO."), S("商品编码"), S("商品名称"), S("计量单位"),
                                                                   k.priceHeader, S("数量"), S("金额"), S("备注")};
    grid_->setHorizontalHeaderLabels(heads);
    for (int c = 0; c < heads.size(); ++c) {
        const QChar mark = c < k.headMarks.size() ? k.headMarks[c] : QChar();
        if (mark == u'<') grid_->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        else if (mark == u'^') grid_->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignCenter);
        else if (mark == u'>') grid_->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    for (int c = 0; c < int(totalCells_.size()); ++c) totalCells_[c]->setText(c == k.totalCaptionColumn ? S("合    计") : QString());
    QList<int> widths = k.revaluation ? QList<int>{40, 100, 200, 60, 80, 90, 90, 100, 140}
                                      : QList<int>{40, 100, 220, 70, 90, 80, 100, 160};
    // Widths from the headings leave the grid's room beyond the last column empty; the form's own
    // widths let the last column take it.
    grid_->horizontalHeader()->setStretchLastSection(k.headBlanks.isEmpty());
    if (!k.headBlanks.isEmpty()) {
        const QFontMetrics heading = grid_->horizontalHeader()->fontMetrics();
        widths.clear();
        for (int c = 0; c < heads.size(); ++c)
            widths << heading.horizontalAdvance(heads[c] + QString(k.headBlanks.value(c), u' ')) + 12;
    }
    grid_->setColumnCount(k.gridColumns);
    for (int c = 0; c < k.gridColumns; ++c) {
        grid_->setColumnHidden(c, c >= widths.size());
        if (c < widths.size()) grid_->setColumnWidth(c, widths[c]);
    }
    placeTotals();
}

// ---- Closing -----------------------------------------------------------------------------------

void LineBillForm::reject()
{
    if (closing()) return QDialog::reject();
    click(0);
}

bool OpenLineBillForm(LineBillForm& form, BillFormArgs& args)
{
    form.load();
    if (args.Mode == u"ERROR" || form.closedAtLoad()) return false;
    ui::ShowModal(form);
    return true;
}

} // namespace salon::billform
