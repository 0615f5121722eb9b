#include "linebillform.h"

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

namespace salon::cards {
namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }
const QString kCrLf = QStringLiteral("\r\n");
const char* kChanged = "lineFormChanged";
const char* kTabless = "lineFormTabless";
constexpr int kColumns = 10;

// A number read from a box: its leading numeric part, 0 for none.
Decimal numberOf(const QString& text) { return Decimal::leadingNumber(text.trimmed()); }

// With exactly n decimals, halves away from zero.
QString fixed(Decimal v, int n) { return v.roundedHalfUp(n).toString(n); }

// At least two, at most four decimals ("0.00##").
QString twoToFour(Decimal v)
{
    QString t = v.toString(4);
    while (t.endsWith(u'0') && t.indexOf(u'.') >= 0 && t.size() - t.indexOf(u'.') > 3) t.chop(1);
    return t;
}

QString withoutBreaks(QString text)
{
    text.remove(u'\r');
    text.remove(u'\n');
    return text;
}

} // namespace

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
    head->addWidget(makeSpinner(16, 24));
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
    custButton->setFocusPolicy(Qt::NoFocus);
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
    // The grid carries no codes of its own: Enter and the arrows move on to the serial box.
    SetFocusCodes(grid_, 0, 0);
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous && args_.Mode != BillFormMode::Browse && lineMode_ != LineMode::Delete) ShowLine(row + 1);
    });
    root->addWidget(grid_, 1);

    auto* totals = new QHBoxLayout;
    totals->addStretch();
    totals->addWidget(addLabel(QStringLiteral("Label1_1"), S("合    计"), this));
    QLineEdit* total = addFieldBox(6, this);
    total->setAlignment(Qt::AlignRight);
    total->setFixedWidth(120);
    total->setStyleSheet(QStringLiteral("QLineEdit { background: #ffffe1; border: none; }"));
    total->setMinimumHeight(total->fontMetrics().height() + 4);  // the style sheet's box is lower than its text
    totals->addWidget(total);
    root->addLayout(totals);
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
    editors->addWidget(addLabel(QStringLiteral("lbl_goods"), S("商品名称"), frame), 0, 2);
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
    keep_->setFocusPolicy(Qt::NoFocus);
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
    QLineEdit* maker = addFieldBox(12, this);
    maker->setFocusPolicy(Qt::NoFocus);
    foot->addWidget(maker, 0, 7);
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
            connect(b, &QLineEdit::textEdited, this, [this, b] { setChanged(b, true); });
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
        {S("调阅"), S("调阅"), {}, {}},
        {S("|"), {}, {}, {}},
        {S("增加"), S(" 增加(F7) "), S("增加"), {}},
        {S("修改"), S("修改(F8)"), S("修改"), {}},
        {S("删除"), S("删除(DEL)"), S("删除一条"), {}},
        {S("取消"), S("取消"), S("取消增加/修改"), {}},
        {S("|"), {}, {}, {}},
        {S("设置"), S("系统设置"), S("系统设置"), {}},
        {S("关闭"), S("关闭"), S("关闭"), {}},
    });
    for (const char* key : {"增加", "修改"}) toolbarAction(S(key))->setCheckable(true);
    toolbarAction(S("调阅"))->setVisible(false);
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
    labels_.value(QStringLiteral("Label27"))->setVisible(k.transfer);
    combo(4)->setVisible(k.transfer);
    // One partner row: the supplier's code, name list and picker, or the department's code and names.
    labels_.value(QStringLiteral("lblCustNo"))->setText(k.supplier ? S("供应商编码：") : S("部门码："));
    labels_.value(QStringLiteral("lblCust"))->setText(k.supplier ? S("供应商：") : S("部门名称："));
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
    // Out of the tab order: never unlocked. A total the kind types takes Tab and a click.
    for (auto it = fields().cbegin(); it != fields().cend(); ++it) it.value()->setProperty(kTabless, k.fixedFields.contains(it.key()));
    field(6)->setFocusPolicy(k.fixedFields.contains(6) ? Qt::NoFocus : Qt::StrongFocus);
    if (k.fixedSize.isValid()) {
        // A window of a fixed size: the grid and the boxes that stretch give way so that every
        // control fits it.
        grid_->setMinimumHeight(110);
        goods(0)->setMinimumWidth(100);
        for (const auto& [box, width] : {std::pair{0, 64}, {1, 56}, {3, 64}, {4, 84}}) field(box)->setFixedWidth(width);
        setFixedSize(k.fixedSize);
    }
    // A revaluation shows the quantity and the old cost as looked up and takes the new cost.
    detail(1)->setProperty(kTabless, k.revaluation || !k.priceTyped);
    detail(2)->setProperty(kTabless, k.revaluation);
    detail(4)->setProperty(kTabless, !k.revaluation);
    for (int i : {1, 2}) detail(i)->setFrame(!k.revaluation);
    detail(4)->setVisible(k.revaluation);
    labels_.value(QStringLiteral("lbl_14"))->setVisible(k.revaluation);
    const bool wordList = !k.switchWords.isEmpty();
    combo(1)->setVisible(wordList);
    field(2)->setVisible(!wordList);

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
    const QList<int> widths = k.revaluation ? QList<int>{40, 100, 200, 60, 80, 90, 90, 100, 140}
                                            : QList<int>{40, 100, 220, 70, 90, 80, 100, 160};
    for (int c = 0; c < kColumns; ++c) {
        grid_->setColumnHidden(c, c >= widths.size());
        if (c < widths.size()) grid_->setColumnWidth(c, widths[c]);
    }
}

// ---- Loading -----------------------------------------------------------------------------------

QString LineBillForm::loadErrorTitle() const { return args_.BillName; }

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
            // A list that switches kinds offers only their words: a bill is saved under its kind's word.
            const QString group = groups.text(QStringLiteral("FGroup"));
            if (kind_.switchWords.isEmpty() || kind_.switchWords.contains(group)) combo(1)->addItem(group);
        }
        combo(1)->setCurrentIndex(combo(1)->findText(kind_.word));
        int startup = -1;
        for (const Warehouse& w : Warehouses(c)) {
            if (w.startup) startup = combo(3)->count();
            for (int list : {3, 4}) combo(list)->addItem(WarehouseListItem(w));
        }
        combo(3)->setCurrentIndex(startup);
    } catch (const DbError& e) {
        error = e.description();
        return false;
    }
    QList<QWidget*> header, editors;
    QHash<int, QString> headerColumns = {
        {0, S("FSerialNum")}, {1, S("FPeriod")}, {2, S("FGroup")}, {3, S("FNum")}, {4, S("FDate")}, {8, S("FNote")},
        {10, kind_.footer1Column}, {11, kind_.footer2Column}, {12, S("F制单人")}, {13, S("FStorageNo")}};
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
        switch (openForBrowse(args_.Period, args_.Group, args_.Num, !args_.Num.isEmpty(), args_.SerialNum, false)) {
        case BrowseOpened::NoBills:
            ClearBill();
            break;
        case BrowseOpened::Missing: {
            // A bill asked for that is not there (or did not load whole) is refused, never half shown.
            const QString missing = MissingBillText(args_.Group, args_.Num, args_.BillName);
            if (kind_.missingBillInCaption) ui::MsgBox(missing, ui::Buttons::Ok, ui::Icon::Information, windowTitle());
            else ui::MsgBox(missing, ui::Buttons::Ok, ui::Icon::Critical, loadErrorTitle());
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
    // The lists lose their choice with the code boxes they fill.
    for (int list : {0, 3, 4}) combo(list)->setCurrentIndex(-1);
    SetupGrid();
}

void LineBillForm::SetupGrid()
{
    lineCount_ = 0;
    grid_->clearContents();
    grid_->setRowCount(visibleRows_);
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

void LineBillForm::enterBrowse()
{
    setModeCaption(BillFormMode::Browse);
    LockHeader(true);
    LockDetail(true);
}

void LineBillForm::setBrowsePeriod(int periodCode)
{
    field(1)->setText(periodCode == 0 ? S("全部") : QString::number(periodCode));
    args_.Period = periodCode == 0 ? QStringLiteral("*") : field(1)->text();
}

// ---- Lines -------------------------------------------------------------------------------------

int LineBillForm::places(const char* setting, int fallback) const
{
    const QVariant v = GetAisSetting(QString::fromLatin1(setting));
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok && !v.isNull() ? std::clamp(n, 0, 4) : fallback;
}

QString LineBillForm::cell(int row, int column) const
{
    const QTableWidgetItem* item = grid_->item(row - 1, column);
    return item ? item->text() : QString();
}

void LineBillForm::setLine(int row, const QStringList& columns)
{
    if (grid_->rowCount() < row) grid_->setRowCount(row);
    const int lastNumber = kind_.revaluation ? 7 : 6;
    for (int c = 0; c < kColumns; ++c) {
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

void LineBillForm::EndLineEdit()
{
    lineMode_ = LineMode::Browse;
    LockDetail(true);
    SetToolbarState();
    grid_->setFocus();
}

bool LineBillForm::CommitLine()
{
    if (lineMode_ == LineMode::Add || lineMode_ == LineMode::Edit) {
        detail(0)->setText(withoutBreaks(detail(0)->text()));
        const QString lineTitle = kind_.lineRefusalTitle.isEmpty() ? G().ProductName : kind_.lineRefusalTitle;
        if (detail(0)->text().trimmed().isEmpty()) return refuse(kind_.codeMissing, 100, lineTitle, kind_.lineRefusalSelects);
        // The code goes to the grid as the box holds it; a goods stands once where the kind says so,
        // told by the code as the line shows it.
        const QString code = detail(0)->text();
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
            if (row < 1 || row > lineCount_) return false;
        }
        setLine(row, QStringList{QString::number(row), code, goods(0)->text(), goods(1)->text()} + numbers
                         + QStringList{detail(3)->text(), goods(2)->text()});
    } else if (lineMode_ == LineMode::Delete) {
        const int row = grid_->currentRow();
        grid_->removeRow(row);
        --lineCount_;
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
        const QSignalBlocker block(grid_);
        grid_->setCurrentCell(row - 1, 0);
    }
    grid_->scrollToItem(grid_->item(row - 1, 0));
    const int shift = kind_.revaluation ? 1 : 0;
    detail(0)->setText(cell(row, 1));
    detail(1)->setText(cell(row, 4));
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
    keep_->setText(owed.isZero() ? QString() : twoToFour(kind_.sign < 0 ? -owed : owed));
    const bool shown = !owed.isZero();
    keepLabel_->setVisible(shown);
    keep_->setVisible(shown);
}

// ---- Lookups -----------------------------------------------------------------------------------

bool LineBillForm::FindGoods(const QString& code)
{
    const QString c = code.trimmed();
    bool found = true;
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
    for (int i : {0, 1, 4}) setChanged(detail(i), false);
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
        if (!v.isEmpty()) ui::MsgBox(S("此员工不存在！"), ui::Buttons::Ok, ui::Icon::Information, G().ProductName);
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

// ---- Checks and keys ---------------------------------------------------------------------------

bool LineBillForm::changed(QWidget* w) const { return w && w->property(kChanged).toBool(); }
void LineBillForm::setChanged(QWidget* w, bool on)
{
    if (w) w->setProperty(kChanged, on);
}
void LineBillForm::resetChanged()
{
    for (const QHash<int, QLineEdit*>* array : {&fields(), &std::as_const(details_), &std::as_const(goods_),
                                                &std::as_const(custs_), &std::as_const(depts_)})
        for (QLineEdit* b : *array) setChanged(b, false);
}

bool LineBillForm::refuse(const QString& text, int focus, const QString& title, bool selectText)
{
    ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Information, title.isEmpty() ? S("提示") : title);
    if (focus >= 0) FocusByCode(focus, selectText);
    return false;
}

bool LineBillForm::ValidateField(QWidget* control)
{
    if (!control || !changed(control)) return true;
    bool ok = true;
    const auto info = [](const QString& text) { ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Information, S("提示")); };
    const auto range = [&](QLineEdit* box, const char* setting, const QString& message, int fallback = 2) {
        try {
            const Decimal v = numberOf(box->text());
            box->setText(fixed(v, places(setting, fallback)));
        } catch (const DecimalRangeError&) {
            box->clear();
            info(message);
            ok = false;
        }
    };
    if (control == partnerList_) {
        if (kind_.supplier) ok = FindCust(QStringLiteral("FName"), partnerList_->currentText());
        else if (kind_.department) ok = FindDept(QStringLiteral("FName"), partnerList_->currentText());
    } else if (control == field(4)) {
        if (const auto d = BillForm::dateText(field(4)->text())) {
            field(4)->setText(*d);
        } else {
            info(S("输入单据日期无效。"));
            field(4)->setText(BillForm::today());
            ok = false;
        }
    } else if (control == field(5)) {
        if (kind_.supplier) ok = FindCust(QStringLiteral("FNO"), field(5)->text());
        else if (kind_.department) ok = FindDept(QStringLiteral("FNO"), field(5)->text());
    } else if (control == field(7)) {
        // The sign is tested on the cash as typed; only cash that goes is rounded and sets what
        // stays on account.
        try {
            const Decimal cash = numberOf(field(7)->text());
            const QString refused = kind_.cashRule(cash, numberOf(field(6)->text()));
            if (!refused.isEmpty()) {
                field(7)->clear();
                info(refused);
                ok = false;
            } else {
                const int amountPlaces = places("FDecimalJE", 2);
                field(7)->setText(cash.roundedHalfUp(amountPlaces).isZero() ? QString() : fixed(cash, amountPlaces));
                UpdateTotals();
            }
        } catch (const DecimalRangeError&) {
            field(7)->clear();
            info(DecimalRangeError::message());
            ok = false;
        }
    } else if (control == field(9)) {
        if (field(9)->text().trimmed().isEmpty()) combo(0)->setCurrentIndex(-1);
        else if (kind_.personLookup) ok = FindEmployee(QStringLiteral("FNO"), field(9)->text());
    } else if (control == detail(0)) {
        ok = FindGoods(withoutBreaks(detail(0)->text()));
    } else if (control == detail(1)) {
        const QString typed = detail(1)->text();
        range(detail(1), "FDecimalInprc", kind_.priceRangeText);
        if (ok) typedPrice_ = numberOf(typed);  // the box shows it rounded; the line takes it as typed
    } else if (control == detail(2)) {
        range(detail(2), "FDecimalQty", kind_.qtyRangeText);
    } else if (control == detail(4)) {
        range(detail(4), "FDecimalAvgPrc", args_.BillName + S("价超出范围。"), 4);
    }
    resetChanged();
    if (!ok) setChanged(control, true);
    return ok;
}

QWidget* LineBillForm::FocusByCode(int code, bool selectText)
{
    // This form has no check boxes: every code from 800 on names a kind of control it lacks.
    if (code >= 800) {
        ui::MsgBox(S("不存在该控件种类!"));
        return nullptr;
    }
    return FocusControlByCode(this, code, 900, selectText && kind_.focusSelectsText);
}

void LineBillForm::KeyNav(QWidget* control, const QString& direction)
{
    if (!ValidateField(control)) return;
    if (direction == u"ENTER" && control == detail(3)) {
        FocusByCode(701);
        return;
    }
    FollowFocusCodes(this, control, direction);
}

bool LineBillForm::keyDown(QKeyEvent* e)
{
    QWidget* active = FocusCodeControl(this, QApplication::focusWidget());
    switch (e->key()) {
    case Qt::Key_F1:
        ui::MsgBox(S("Ｆ１　　　帮助　　　　　　Ｆ７　　　新增明细　　　　　　\n\rＦ２　　　保存／开单　　　Ｆ８　　　修改明细\n\r"
                     "Ｆ３　　　商品资料　　　　ＤＥＬ　　删除明细")
                       + (kind_.cashLabel.isEmpty() ? QString() : S("\n\rＦ４　　　结算　　　　　　")),
                   ui::Buttons::Ok, ui::Icon::Information, S("帮助"));
        return true;
    case Qt::Key_F2:
        toolbarKey(QStringLiteral("保存"));
        return true;
    case Qt::Key_F3:
        if (cmd(2)->isEnabled()) click(2);
        return true;
    case Qt::Key_F4:
        if (!NoKeyModifiers(e)) return false;
        if (!kind_.cashLabel.isEmpty()) FocusByCode(7);
        return true;
    case Qt::Key_F7:
    case Qt::Key_F8: {
        const QString key = e->key() == Qt::Key_F7 ? QStringLiteral("增加") : QStringLiteral("修改");
        if (toolbarAction(key)->isEnabled()) {
            toolbarAction(QStringLiteral("增加"))->setChecked(key == u"增加");
            toolbarAction(QStringLiteral("修改"))->setChecked(key == u"修改");
            toolbarKey(key);
        }
        return true;
    }
    case Qt::Key_F11:
        SetToolbarState();
        return true;
    case Qt::Key_Plus:
        if (!(e->modifiers() & Qt::KeypadModifier)) return false;
        // Without the key the plus reaches the focused box, whose line editors drop it.
        if (!kind_.keypadPlusCommits)
            return std::find(details_.cbegin(), details_.cend(), active) != details_.cend();
        if (ValidateField(active) && cmd(1)->isEnabled() && cmd(1)->isVisibleTo(this)) {
            QApplication::processEvents();
            click(1);
        }
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
    case Qt::Key_Up:
        if (!NoKeyModifiers(e) || !active) return false;
        KeyNav(active, e->key() == Qt::Key_Up ? QStringLiteral("UP") : e->key() == Qt::Key_Down ? QStringLiteral("DOWN")
                                                                                                 : QStringLiteral("ENTER"));
        return true;
    default:
        return false;
    }
}

bool LineBillForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        if (watched == grid_ && e->key() == Qt::Key_Delete) return true;  // its release removes the line
        if (keyDown(e)) return true;
    }
    if (event->type() == QEvent::KeyRelease && watched == grid_) {
        // Delete acts once as it is let go, however long it is held. A stored bill loses the line
        // from the display only.
        auto* e = static_cast<QKeyEvent*>(event);
        if (e->key() == Qt::Key_Delete) {
            if (!e->isAutoRepeat() && (kind_.deleteKeyWhileBrowsing || args_.Mode == BillFormMode::New)) DeleteLine();
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut && args_.Mode == BillFormMode::New) {
        auto* w = qobject_cast<QWidget*>(watched);
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        QWidget* box = w == partnerList_->lineEdit() ? partnerList_ : w;
        if (box && changed(box) && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            QPointer<QWidget> guard(box);
            QTimer::singleShot(0, this, [this, guard] {
                if (guard && changed(guard) && !ValidateField(guard)) guard->setFocus();
            });
        }
    }
    return QDialog::eventFilter(watched, event);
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
    const QString code = PickGoods(kind_.goodsListKind, detail(0)->text().trimmed(), field(13)->text().trimmed());
    if (code.isEmpty()) return;
    FindGoods(code);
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
    const auto back = [this] {
        const QSignalBlocker block(combo(1));
        combo(1)->setCurrentIndex(combo(1)->findText(kind_.word));
    };
    if (!k) return back();
    if (!HasRight(k->rightCode, G().OperatorRights)) {
        ui::MsgBox(NoRightText(k->rightName), ui::Buttons::Ok, ui::Icon::Information, S("提示"));
        return back();
    }
    // An unsaved bill is given up only when the user says so.
    if (!ConfirmAbandon()) return back();
    applyKind(*k);
    field(2)->setText(k->word);
    NewBill();
}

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
        moveBill(key, args_.Group);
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
        moveBill(key, args_.Group);
    } else if (key == u"指定单号") {
        locateBill(args_.BillName, S("查找指定") + args_.BillName, args_.Group);
    }
    SetToolbarState();
}

bool LineBillForm::showStoredBill(const BillMove& move)
{
    const QString title = args_.BillName + S("查询");
    Connection& c = use_->connection();
    const std::optional<Recordset> found = readStoredBill(c, kind_.headerTable, kind_.headerTable, args_.Period, move, title);
    if (!found) return false;
    const Recordset& head = *found;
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
    // A bill of the other kind of this form shows as that kind.
    const QString group = head.text(S("FGroup"));
    if (group != kind_.word && kinds_.byWord) {
        if (const auto k = kinds_.byWord(group)) {
            applyKind(*k);
            setModeCaption(BillFormMode::Browse);
            const QSignalBlocker block(combo(1));
            combo(1)->setCurrentIndex(combo(1)->findText(group));
        }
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
    const int person = combo(0)->findText(field(9)->text());
    combo(0)->setCurrentIndex(person);
    // The buyer and the supplier looked up again: one deleted since says so; the bill still shows.
    if (kind_.supplier) {
        if (kind_.personLookup) FindEmployee(QStringLiteral("FNAME"), field(9)->text());
        FindCust(QStringLiteral("FNO"), field(5)->text());
    }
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
        if (!kind_.fixedFields.contains(2)) bill.word = field(2)->text();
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
    ui::MsgBox(S("［") + kind_.billName + S("］保存成功！"), ui::Buttons::Ok, ui::Icon::Information, S("提示"));
    return true;
}

void LineBillForm::PrintBill(const QString& output)
{
    const QStringList parts = output.split(u'\n');
    BillPrintRequest request;
    request.billType = kind_.billType;
    request.billName = kind_.billName;
    request.output = parts.value(0);
    request.pdfFile = parts.value(1);
    printShownBill(request, PagePrintStyle(), true);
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
    if (args.Mode == u"ERROR") return false;
    ui::ShowModal(form);
    return true;
}

} // namespace salon::cards
