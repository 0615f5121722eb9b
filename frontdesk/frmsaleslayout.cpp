// The sales form's frame: toolbar, header, line editor, grid and totals bar, payment ways, foot, box kinds.
#include "frmsales.h"
#include "frmsalesparts.h"

#include "aisconnection.h"
#include "billformsave.h"
#include "billprintstyles.h"
#include "cardacceptance.h"
#include "cardseams.h"
#include "carddata.h"
#include "catalog.h"
#include "dlgprnsetup.h"
#include "entryfields.h"
#include "formutilities.h"
#include "frmlogin.h"
#include "globals.h"
#include "lookups.h"
#include "params.h"
#include "profile.h"
#include "prompts.h"
#include "receipt.h"
#include "reportwindow.h"
#include "salesbillno.h"
#include "salesconnect.h"
#include "salesposting.h"
#include "settings.h"
#include "uiseam.h"
#include "utilities.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace salon {

using namespace salesform;

void FrmSales::build()
{
    auto* top = new QVBoxLayout(this);
    top->addWidget(makeToolbar());
    buildSalesToolbar();
    top->addWidget(buildTitle(), 0, Qt::AlignHCenter);
    buildHeader(top);
    buildLineEditor(top);
    buildGrid(top);
    buildTotals(top);
    buildFooter(top);
    chainFocusCodes();
    startClock();
    resize(1100, 660);
}

QLabel* FrmSales::addPair(QGridLayout* grid, int row, int& col, const QString& caption, QWidget* box)
{
    auto* label = new QLabel(caption, this);
    grid->addWidget(label, row, col++);
    grid->addWidget(box, row, col++);
    return label;
}

void FrmSales::paintPrice(std::optional<QColor> fore, std::optional<QColor> back)
{
    QPalette p = QApplication::palette(price_);
    if (fore) p.setColor(QPalette::Text, *fore);
    if (back) p.setColor(QPalette::Base, *back);
    price_->setPalette(p);
}

// The toolbar: the moves, saving and printing, the drawer, the member's records (a return's import
// instead), the options and the line buttons, each tip naming the bill.
void FrmSales::buildSalesToolbar()
{
    const QString& billName = args_.BillName;
    const bool returns = kind_.sign < 0;
    const QString lines = billName + QStringLiteral("明细");
    buildToolbar({
        {QStringLiteral("上一张"), QStringLiteral("上一张"), QStringLiteral("指向上一张") + billName, {}},
        {QStringLiteral("下一张"), QStringLiteral("下一张"), QStringLiteral("指向下一张") + billName, {}},
        {QStringLiteral("定位"), QStringLiteral("定位"), QStringLiteral("快速定位") + billName,
         {{QStringLiteral("首张单"), QStringLiteral("首张单")},
          {QStringLiteral("末张单"), QStringLiteral("末张单")},
          {QStringLiteral("-"), QString()},
          {QStringLiteral("指定单号"), QStringLiteral("指定单号")},
          {QStringLiteral("帐单浏览"), QStringLiteral("帐单浏览")}}},
        {QStringLiteral("|"), {}, {}, {}},
        {QStringLiteral("保存"), QStringLiteral("保存(F2)"), QStringLiteral("保存单据[F2]"), {}},
        {QStringLiteral("打印"), QStringLiteral(" 打印 "), QStringLiteral("打印") + billName,
         {{QStringLiteral("单据打印"), QStringLiteral("打印")}, {QStringLiteral("页面设置"), QStringLiteral("页面")}}},
        {QStringLiteral("钱箱"), QStringLiteral("钱箱"), QStringLiteral("钱箱开启[F12]"), {}},
        {QStringLiteral("|"), {}, {}, {}},
        returns ? billform::ToolbarButton{QStringLiteral("引入单据"), QStringLiteral("引入"),
                                deskKind() ? QStringLiteral("选择要退单的结帐单") : QStringLiteral("选择要退单的销货单"), {}}
                : billform::ToolbarButton{QStringLiteral("调阅"), QStringLiteral("调阅"), QStringLiteral("调阅会员消费记录[F11]"), {}},
        {QStringLiteral("设置"), QStringLiteral("设置"), QStringLiteral("设置"), {}},
        {QStringLiteral("积分显示"), QStringLiteral("积分显"), {}, {}},
        {QStringLiteral("|"), {}, {}, {}},
        // The line buttons; the desk kinds take their lines from the desks only.
        {QStringLiteral("增加"), QStringLiteral("增加"), QStringLiteral("增加") + lines, {}},
        {QStringLiteral("修改"), QStringLiteral("修改"), QStringLiteral("修改") + lines, {}},
        {QStringLiteral("删除"), QStringLiteral("删除"), QStringLiteral("删除一条") + lines, {}},
        {QStringLiteral("取消"), QStringLiteral("取消"), QStringLiteral("取消增加/修改") + lines, {}},
        {QStringLiteral("|"), {}, {}, {}},
        {QStringLiteral("帮助"), QStringLiteral("帮助"), {}, {}},
        {QStringLiteral("关闭"), QStringLiteral("关闭"), QStringLiteral("关闭"), {}},
    });
    applyDoorRule();
    toolbarAction(QStringLiteral("积分显示"))->setCheckable(true);
    for (const char* key : {"增加", "修改", "删除", "取消"}) toolbarAction(QString::fromUtf8(key))->setVisible(!deskKind());
}

// The bill's name above the header, red for a return.
QLabel* FrmSales::buildTitle()
{
    auto* name = new QLabel(args_.BillName, this);
    name->setObjectName(QStringLiteral("LblBillName"));
    if (kind_.sign < 0) name->setStyleSheet(QStringLiteral("color: red"));
    QFont big = name->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    name->setFont(big);
    return name;
}

// The header: period, word, number, time, operator, workstation and warehouse; the member row below.
void FrmSales::buildHeader(QVBoxLayout* top)
{
    auto* head = new QGridLayout;
    const int row = 0;
    int col = 0;
    period_ = addBox("期间", 1, true);
    QToolButton* periodChoice = makePeriodButton(QStringLiteral("…"));
    word_ = addBox("单据字", 2, true);
    billNo_ = addBox("单据号", 3, true);
    billNo_->setMinimumWidth(billNo_->fontMetrics().horizontalAdvance(QStringLiteral("XX-00-000000000000")) + 16);
    date_ = addBox("时间", 4, true);
    // The whole stamp to the second, with the box's frame and margins.
    // The whole stamp to the second, and an operator's name, with the boxes' frames and margins.
    date_->setMinimumWidth(date_->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 16);
    period_->setMaximumWidth(70);
    operator_ = addBox("操作员", 12, true);
    pos_ = addBox("工作端", 19, true);
    period_->setMinimumWidth(period_->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 16);
    period_->setMaximumWidth(std::max(70, period_->minimumWidth()));
    word_->setMinimumWidth(word_->fontMetrics().horizontalAdvance(QString(3, QChar(0x4E2D))) + 16);
    operator_->setMinimumWidth(operator_->fontMetrics().horizontalAdvance(QString(5, QChar(0x4E2D))) + 16);
    // The workstations' names: kept with the bill's values, not shown; a looked-up workstation
    // selects its name.
    workstations_ = new QComboBox(this);
    workstations_->setObjectName(QStringLiteral("工作端列表"));
    workstations_->hide();
    storage_ = new QComboBox(this);
    storage_->setObjectName(QStringLiteral("仓库"));
    // Its entries read "code |name": room for a three-character code and a name of five characters.
    storage_->setMinimumWidth(storage_->fontMetrics().horizontalAdvance(QStringLiteral("000 |") + QString(5, QChar(0x4E2D))) + 32);
    codes_.insert(504, storage_);
    codeOf_.insert(storage_, 504);
    storage_->installEventFilter(this);
    addPair(head, row, col, QStringLiteral("期  间："), period_);
    head->addWidget(periodChoice, row, col++);
    addPair(head, row, col, QStringLiteral("单字："), word_);
    addPair(head, row, col, QStringLiteral("单据号："), billNo_);
    addPair(head, row, col, QStringLiteral("时  间："), date_);
    addPair(head, row, col, QStringLiteral("操作员："), operator_);
    addPair(head, row, col, QStringLiteral("工作端："), pos_);
    addPair(head, row, col, QStringLiteral("存货仓："), storage_);
    card_ = addBox("会员卡号", 14, false);
    clientNo_ = addBox("会员编号", 5, false);
    clientName_ = new QComboBox(this);
    clientName_->setObjectName(QStringLiteral("会员"));
    clientName_->setEditable(true);
    clientName_->setInsertPolicy(QComboBox::NoInsert);
    clientName_->installEventFilter(this);
    clientName_->lineEdit()->installEventFilter(this);
    codes_.insert(600, clientName_);
    codeOf_.insert(clientName_, 600);
    codeOf_.insert(clientName_->lineEdit(), 600);
    // Room for a whole card number.
    card_->setMinimumWidth(card_->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 16);
    // The member number and the member picker are kept with the bill's values, not shown: a member
    // comes with the card. The number box sits out of sight left of the form, where it still takes
    // the focus a new bill gives it with cards switched off (and a member number typed there), but
    // no Tab.
    auto* holder = new QWidget(this);
    holder->setObjectName(QStringLiteral("Picture1"));
    clientNo_->setParent(holder);
    clientNo_->setGeometry(0, 0, 120, clientNo_->sizeHint().height());
    clientNo_->setFocusPolicy(Qt::ClickFocus);
    holder->setGeometry(-602, 0, clientNo_->width(), clientNo_->height());
    clientName_->hide();
    // Out of sight with it: the member's level and referenced mark, which the member lookup fills,
    // and the word lists, which the Enter order passes through (no Tab reaches them).
    memberLevel_ = addBox("会员级别", 203, true);
    memberFlag_ = addBox("会员引用标志", 204, true);
    for (QLineEdit* e : {memberLevel_, memberFlag_}) {
        e->setParent(holder);
        e->setFocusPolicy(Qt::NoFocus);
    }
    wordList_ = new QComboBox(holder);
    wordList_->setObjectName(QStringLiteral("单据字列表"));
    spareWordList_ = new QComboBox(holder);
    spareWordList_->setObjectName(QStringLiteral("单据字备用列表"));
    connect(wordList_, &QComboBox::activated, this, &FrmSales::onWordChosen);
    const int wordCodes[] = {501, 502};
    QComboBox* wordLists[] = {wordList_, spareWordList_};
    for (int i = 0; i < 2; ++i) {
        wordLists[i]->setFocusPolicy(Qt::ClickFocus);
        wordLists[i]->installEventFilter(this);
        codes_.insert(wordCodes[i], wordLists[i]);
        codeOf_.insert(wordLists[i], wordCodes[i]);
    }
    // Two rows of captions and boxes: the card and its member, then the card's counters.
    auto* member = new QGridLayout;
    int memberRow = 0, memberCol = 0;
    addPair(member, memberRow, memberCol, QStringLiteral("卡号(F5)："), card_)->setObjectName(QStringLiteral("LblCard"));
    const int amountWidth = card_->fontMetrics().horizontalAdvance(QStringLiteral("000000000.00")) + 16;
    const struct {
        QLineEdit** box;
        const char* name;
        const char* caption;
        int width;
    } panel[] = {{&cardType_, "卡类型", "卡类：", 0},        {&memberName_, "会员名称", "会员：", 0},
                 {&introducer_, "介绍人", "介绍人：", 0},    {&cardMoneyBox_, "卡余额", "余额：", amountWidth},
                 {&cardPointsBox_, "卡积分", "积分：", amountWidth}, {&cardCount_, "剩余次数", "剩余次数：", 0},
                 {&cardVisits_, "消费次数", "消费次数：", 0}, {&cardSpent_, "消费金额", "消费金额：", amountWidth},
                 {&cardToppedUp_, "累计充值", "累计充值：", amountWidth}};
    const int nameWidth = card_->fontMetrics().horizontalAdvance(QString(5, QChar(0x4E2D))) + 16;
    const int countWidth = card_->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 16;
    for (const auto& p : panel) {
        auto* e = addBox(p.name, -1, true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setMinimumWidth(p.width ? p.width : (QByteArray(p.name).contains("次数") ? countWidth : nameWidth));
        *p.box = e;
        if (memberCol == 10) {
            ++memberRow;
            memberCol = 0;
        }
        addPair(member, memberRow, memberCol, QString::fromUtf8(p.caption), e)->setObjectName(QStringLiteral("LblCard"));
    }
    member->setColumnStretch(10, 1);
    top->addLayout(head);
    top->addLayout(member);
    connect(clientName_, &QComboBox::activated, this, [this] {
        clientName_->lineEdit()->setModified(true);
        validateField(clientName_->lineEdit());
    });
}

// The line editor: code with its picker, name, price, quantity, discount, points, note and Update.
void FrmSales::buildLineEditor(QVBoxLayout* top)
{
    auto* editor = new QHBoxLayout;
    code_ = addBox("编码", 100, false);
    code_->setToolTip(QStringLiteral("F3 - 查找商品资料"));
    goodsName_ = addBox("名称", 400, true);
    goodsUnit_ = addBox("单位", 401, true);
    price_ = addBox("单价", 101, false);
    qty_ = addBox("数量", 102, false);
    lineNote_ = addBox("明细备注", 103, false);
    lineRate_ = addBox("折扣值", 112, false);
    lineRate_->setToolTip(QStringLiteral("折扣值"));
    linePoints_ = addBox("积分值", 111, false);
    linePoints_->setToolTip(QStringLiteral("积分值"));
    picker_ = new QPushButton(QStringLiteral("F3"), this);
    picker_->setObjectName(QStringLiteral("F3"));
    picker_->setAutoDefault(false);
    // The key F4 goes to the bill's rate; its button beside the editors does nothing when clicked.
    rateKey_ = new QPushButton(QStringLiteral("F4"), this);
    rateKey_->setObjectName(QStringLiteral("F4"));
    rateKey_->setAutoDefault(false);
    commit_ = new QPushButton(QStringLiteral("Update"), this);
    commit_->setObjectName(QStringLiteral("Update"));
    codes_.insert(701, commit_);
    codes_.insert(702, picker_);
    codes_.insert(703, rateKey_);
    // Room for a long item name.
    goodsName_->setMinimumWidth(goodsName_->fontMetrics().horizontalAdvance(QString(12, QChar(0x4E2D))) + 16);
    goodsUnit_->setFixedWidth(goodsUnit_->fontMetrics().horizontalAdvance(QString(3, QChar(0x4E2D))) + 16);
    goodsUnit_->setFocusPolicy(Qt::NoFocus);
    editor->addWidget(new QLabel(QStringLiteral("编码(F3)"), this));
    editor->addWidget(code_);
    editor->addWidget(picker_);
    editor->addWidget(goodsName_, 2);
    editor->addWidget(goodsUnit_);
    editor->addWidget(new QLabel(QStringLiteral("单价："), this));
    editor->addWidget(price_);
    editor->addWidget(new QLabel(QStringLiteral("数量："), this));
    editor->addWidget(qty_);
    editor->addWidget(new QLabel(QStringLiteral("折扣%："), this));
    editor->addWidget(lineRate_);
    editor->addWidget(rateKey_);
    editor->addWidget(new QLabel(QStringLiteral("积分："), this));
    editor->addWidget(linePoints_);
    editor->addWidget(new QLabel(QStringLiteral("备注："), this));
    editor->addWidget(lineNote_);
    editor->addWidget(commit_);
    auto* editorFrame = new QWidget(this);
    editorFrame->setObjectName(QStringLiteral("Frame_0"));
    editorFrame->setLayout(editor);
    editorFrame->setVisible(!deskKind());
    top->addWidget(editorFrame);
    connect(picker_, &QPushButton::clicked, this, [this] { pickGoods(); });
    connect(commit_, &QPushButton::clicked, this, [this] {
        if (editing()) pressUpdate();
    });
}

// The grid of lines with the totals bar under its columns.
void FrmSales::buildGrid(QVBoxLayout* top)
{
    grid_ = new QTableWidget(0, CCount, this);
    grid_->setObjectName(QStringLiteral("FG"));
    QString first = QStringLiteral("  ");
    if (deskKind()) first = G().DeskWord + QStringLiteral("号") + QString(std::max(0, settingInt("FCardLen") - 6), u' ');
    QStringList headings(CCount);
    const QStringList shown = {first, QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("计量单位"), QStringLiteral("单价"),
                               QStringLiteral("数量"), QStringLiteral("金额"), QStringLiteral("备注")};
    for (int c = 0; c < shown.size(); ++c) headings[c] = shown[c];
    headings[CRate] = QStringLiteral("折扣(%)");
    grid_->setHorizontalHeaderLabels(headings);
    for (int c = CGoodsMark; c < CCount; ++c) grid_->setColumnHidden(c, c != CRate);
    // The headings stand to the left, the unit's centred over its centred column.
    for (int c = CDesk; c <= CNote; ++c) grid_->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid_->horizontalHeaderItem(CUnit)->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    grid_->horizontalHeaderItem(CRate)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid_->setColumnWidth(CRate, 67);
    grid_->setColumnWidth(CNote, deskKind() ? 71 : 91);
    // The headings with their blanks size the columns before the note, as the bill was laid out: a
    // blank holds one figure and a Chinese character two, so that a checkout's desk column takes a
    // whole card number. The name takes the room left.
    const QString formats[] = {first, QStringLiteral("编码      "), QString(), QStringLiteral("计量单位"),
                               QStringLiteral("单价       "), QStringLiteral("数量       "), QStringLiteral("金额         ")};
    const int figure = grid_->horizontalHeader()->fontMetrics().horizontalAdvance(u'0');
    const int margins = 2 * grid_->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid_->horizontalHeader()) + 2;
    for (int c = CDesk; c < CNote; ++c) {
        if (c == CName) continue;
        int figures = 0;
        for (QChar ch : formats[c]) figures += ch.unicode() < 0x80 ? 1 : 2;
        grid_->setColumnWidth(c, figures * figure + margins);
    }
    // The amount column takes a twelve-character amount, as the total under it does.
    grid_->setColumnWidth(CAmount, std::max(grid_->columnWidth(CAmount),
                                            grid_->fontMetrics().horizontalAdvance(QStringLiteral("000000000.00")) + 24));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->installEventFilter(this);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->verticalHeader()->setDefaultSectionSize(GridRowHeight);
    // The header row is the grid's only fixed part: the lines carry their numbers in column 0.
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionResizeMode(CName, QHeaderView::Stretch);
    top->addWidget(grid_, 1);
    // The totals bar: a label under each of the first eight columns, at the column's width; the
    // total before discount stands in the amount column's label, the bill's points in the last.
    totalsBar_ = new QWidget(this);
    totalsBar_->setObjectName(QStringLiteral("totalsBar"));
    for (int i = 0; i < int(barLabels_.size()); ++i) {
        barLabels_[i] = new QLabel(totalsBar_);
        barLabels_[i]->setObjectName(QStringLiteral("LabHJ_Bar_%1").arg(i));
        barLabels_[i]->setFrameShape(QFrame::Box);
        barLabels_[i]->setFrameShadow(QFrame::Sunken);
    }
    barLabels_[CName]->setText(QStringLiteral("合    计"));
    barLabels_[CName]->setAlignment(Qt::AlignCenter);
    top->addWidget(totalsBar_);
    connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { alignTotalsBar(); });
    connect(grid_->horizontalHeader(), &QHeaderView::geometriesChanged, this, [this] { alignTotalsBar(); });
    connect(grid_->verticalHeader(), &QHeaderView::geometriesChanged, this, [this] { alignTotalsBar(); });
    totalsBar_->installEventFilter(this);
    grid_->viewport()->installEventFilter(this);
    // Moving through the lines shows each in the editors.
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (lineMode_ == u"浏览" && row >= 0) showLine(row);
    });
}

// The totals: discount, amount after it, count-card value, waiver, round-off and amount due; the
// payment ways with their amounts and the change below.
void FrmSales::buildTotals(QVBoxLayout* top)
{
    auto* totals = new QGridLayout;
    before_ = addBox("未折扣金额", 18, true);
    rate_ = addBox("折扣", 15, false);
    after_ = addBox("折后额", 6, true);
    count_ = addBox("计次额", 25, true);
    waiverBox_ = new QCheckBox(QStringLiteral("免浴资"), this);
    waiverBox_->setObjectName(QStringLiteral("ChkYSOpt_1"));
    waiver_ = addBox("免浴资", 28, true);
    // The bath-fee waiver is not offered: a bill keeps it empty.
    waiverBox_->setVisible(false);
    waiver_->setVisible(false);
    roundBox_ = new QCheckBox(QStringLiteral("抹零"), this);
    roundBox_->setObjectName(QStringLiteral("ChkYSOpt_0"));
    roundOff_ = addBox("抹零额", 26, true);
    due_ = addBox("应收额", 24, true);
    points_ = addBox("本次积分", 21, true);
    int row = 0, col = 0;
    before_->setParent(barLabels_[6]);
    before_->setAlignment(Qt::AlignRight);
    pointsCaption_ = new QLabel(QStringLiteral("本次积分："), barLabels_[7]);
    pointsCaption_->setObjectName(QStringLiteral("LabCurrMark"));
    points_->setParent(barLabels_[7]);
    totalsBar_->setFixedHeight(before_->sizeHint().height() + 6);
    // The rate box with its percent sign after it.
    auto* rateCell = new QWidget(this);
    auto* rateRow = new QHBoxLayout(rateCell);
    rateRow->setContentsMargins(0, 0, 0, 0);
    rateRow->setSpacing(2);
    rateRow->addWidget(rate_);
    auto* percent = new QLabel(QStringLiteral("％"), rateCell);
    percent->setObjectName(QStringLiteral("Label_7_percent"));
    rateRow->addWidget(percent);
    rateCaption_ = addPair(totals, row, col, QStringLiteral("折扣(F4)："), rateCell);
    rateCaption_->setObjectName(QStringLiteral("Label_7"));
    addPair(totals, row, col, QStringLiteral("折后额："), after_);
    addPair(totals, row, col, QStringLiteral("计次额："), count_);
    totals->addWidget(waiverBox_, row, col++);
    totals->addWidget(waiver_, row, col++);
    totals->addWidget(roundBox_, row, col++);
    totals->addWidget(roundOff_, row, col++);
    addPair(totals, row, col, QStringLiteral("应收额："), due_);
    row = 1;
    col = 0;
    for (int w = 0; w < PayWayCount; ++w) {
        ways_[w] = new QCheckBox(QString::fromUtf8(WayBoxes[w]), this);
        ways_[w]->setObjectName(QString::fromUtf8(WayBoxes[w]));
        amounts_[w] = addBox(WayBoxes[w], WayCodes[w], true);
        amounts_[w]->setObjectName(QString::fromUtf8(WayBoxes[w]) + QStringLiteral("额"));
        if (kind_.sign < 0) amounts_[w]->setStyleSheet(QStringLiteral("color: red"));
        connect(ways_[w], &QCheckBox::clicked, this, [this, w] { onWayClicked(w); });
        if (w == PayVoucher) continue;  // kept out of sight with the member number (below)
        totals->addWidget(ways_[w], row, col++);
        totals->addWidget(amounts_[w], row, col++);
    }
    // The voucher is not offered on the form: its box and amount stand in the holder out of sight
    // left of the form, beside the member number, where no Enter leads.
    if (auto* holder = findChild<QWidget*>(QStringLiteral("Picture1"))) {
        QCheckBox* voucher = ways_[PayVoucher];
        QLineEdit* voucherAmount = amounts_[PayVoucher];
        const int height = clientNo_->height();
        voucher->setParent(holder);
        voucher->setFocusPolicy(Qt::ClickFocus);
        voucherAmount->setFocusPolicy(Qt::ClickFocus);
        voucher->setGeometry(clientNo_->width() + 8, 0, voucher->sizeHint().width(), height);
        voucherAmount->setParent(holder);
        voucherAmount->setGeometry(voucher->geometry().right() + 8, 0, 120, height);
        // The member's level and mark and the word lists follow in a row.
        int right = voucherAmount->geometry().right();
        for (QWidget* w : std::initializer_list<QWidget*>{memberLevel_, memberFlag_, wordList_, spareWordList_}) {
            w->setGeometry(right + 8, 0, 120, height);
            right = w->geometry().right();
        }
        const int width = right + 1;
        holder->setGeometry(-width - 2, 0, width, height);
    }
    change_ = addBox("找零", 17, true);
    // The change in red on the button face.
    QPalette changeColours = change_->palette();
    changeColours.setColor(QPalette::Text, Qt::red);
    changeColours.setColor(QPalette::Base, changeColours.color(QPalette::Button));
    change_->setPalette(changeColours);
    totals->addWidget(new QLabel(QStringLiteral("找零："), this), row, col++);
    totals->addWidget(change_, row, col++);
    top->addLayout(totals);
    connect(roundBox_, &QCheckBox::clicked, this, [this](bool on) { onRoundOffClicked(on); });
    roundBox_->installEventFilter(this);
    waiverBox_->installEventFilter(this);
    // Every amount box takes a twelve-character amount.
    const int amountWidth = after_->fontMetrics().horizontalAdvance(QStringLiteral("000000000.00")) + 16;
    for (QLineEdit* e : amounts_) e->setMinimumWidth(amountWidth);
    for (QLineEdit* e : {after_, count_, roundOff_, due_, change_}) e->setMinimumWidth(amountWidth);
}

// The foot: the save button, the employee (by name or by number, by setting
// FSalesEmployeeOption), sender, receiver and note. Answers whether the employee is typed by number.
bool FrmSales::buildFooter(QVBoxLayout* top)
{
    auto* foot = new QGridLayout;
    int row = 0, col = 0;
    auto* save = new QPushButton(QStringLiteral("结帐(F2)"), this);
    save->setObjectName(QStringLiteral("CmdSave"));
    save->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, [this] {
        if (editing()) command(QStringLiteral("保存"));
    });
    employee_ = new QComboBox(this);
    employee_->setObjectName(QStringLiteral("业务员"));
    employee_->installEventFilter(this);
    codes_.insert(500, employee_);
    codeOf_.insert(employee_, 500);
    employeeNo_ = addBox("业务员编号", 9, false);
    const bool byNumber = setting("FSalesEmployeeOption") == QStringLiteral("输入编号");
    employee_->setVisible(!byNumber);
    employeeNo_->setVisible(byNumber);
    connect(employee_, &QComboBox::activated, this, [this](int i) {
        if (!editing()) return;
        if (i < 0) employeeNo_->clear();
        else findEmployee(QStringLiteral("FName"), employee_->itemText(i));
    });
    sender_ = addBox("发货人", 10, false);
    receiver_ = addBox("收货人", 11, false);
    note_ = addBox("备注", 8, false);
    foot->addWidget(save, row, col++);
    addPair(foot, row, col, QStringLiteral("业务："), employee_);
    foot->addWidget(employeeNo_, row, col++);
    addPair(foot, row, col, QStringLiteral("发货："), sender_);
    addPair(foot, row, col, QStringLiteral("审核："), receiver_);
    addPair(foot, row, col, QStringLiteral("备注："), note_);
    top->addLayout(foot);
    return byNumber;
}

void FrmSales::chainFocusCodes()
{
    // Enter follows these codes (next, previous); a hidden or disabled control passes on along its own.
    const int order[] = {19, 12, 504, 502, 3, 4, 14, 100, 101, 102, 103, 15, 28, 26, 24, 7, 16, 23, 29, 22, 500, 10, 11, 8};
    const int n = int(std::size(order));
    for (int i = 0; i < n; ++i) chain(order[i], i + 1 < n ? order[i + 1] : -1, i > 0 ? order[i - 1] : -1);
    chain(28, 26, 25);  // Up from the round-off passes the hidden waiver to the count amount
    chain(6, 25, 15);
    chain(111, 15, 103);
    chain(112, 15, 102);
    chain(25, 28, 6);
    chain(27, 22, 23);
    chain(17, 9, 16);
    // The salesperson's number stands outside the Enter order, whichever box shows the salesperson:
    // Enter keeps it, Up goes to 免单, and 记帐 and 发货 reach each other past the hidden list.
    chain(9, 9, 23);
    chain(600, 100, 5);
    // The period leads to the word through the word list out of sight; Up from the word goes back to
    // that list, Up from the list to the spare one.
    chain(1, 501, -1);
    chain(501, 2, 502);
    chain(2, 3, 501);
}

// The time of a new bill runs on by the second.
void FrmSales::startClock()
{
    auto* clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, [this] {
        if (editing()) date_->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    });
    clock->start(1000);
}

// The boxes' kinds and byte lengths from the columns they show; the date, the card number and the
// unbound amounts get their own kinds. Returns "" or the error text.
QString FrmSales::bindEntryFields()
{
    const QString money = QString::number(FieldType::Currency);
    const struct {
        QLineEdit* box;
        const char* column;
    } header[] = {{period_, "FPeriod"},       {word_, "FGroup"},         {billNo_, "FNum"},
                  {date_, "FDate"},           {operator_, "F制单人"},    {pos_, "FPosNo"},
                  {card_, "FCardNo"},         {clientNo_, "FClientNo"},  {before_, "FSamt"},
                  {rate_, "FRebateRate"},     {after_, "FIamt"},         {count_, "FCntJE"},
                  {waiver_, "免浴资"},        {roundOff_, "抹零"},       {points_, "FAddMark"},
                  {change_, "FGiveChange"},   {employeeNo_, "FEmployeeNo"}, {sender_, "F发货人"},
                  {receiver_, "F收货人"},     {note_, "FNote"},
                  {amounts_[PayCard], "FCardGathering"}, {amounts_[PayCash], "FCashGathering"},
                  {amounts_[PayAccount], "FJZGathering"}, {amounts_[PayFree], "FQDGathering"},
                  {amounts_[PayVoucher], "FJQGathering"}, {amounts_[PayCredit], "FXYGathering"}};
    QList<QWidget*> fields;
    for (const auto& h : header) {
        setDataField(h.box, QString::fromUtf8(h.column));
        fields << h.box;
    }
    setFieldTag(date_, QString::number(FieldType::Date));
    setFieldTag(card_, DigitsOnlyTag);
    setFieldTag(due_, money);
    Connection& c = use_->connection();
    if (QString error = BindFieldTypes(c, QStringLiteral("ICSales"), fields, false); !error.isEmpty()) return error;
    const struct {
        QLineEdit* box;
        const char* column;
    } detail[] = {{code_, "FIncode"}, {price_, "FSnprc"}, {qty_, "FQty"}, {lineNote_, "FNote"}, {lineRate_, "FRebateRate"}};
    fields.clear();
    for (const auto& d : detail) {
        setDataField(d.box, QString::fromUtf8(d.column));
        fields << d.box;
    }
    setFieldTag(linePoints_, money);
    if (QString error = BindFieldTypes(c, QStringLiteral("ICSalesDetail"), fields, false); !error.isEmpty()) return error;
    setMaxBytes(code_, 20);
    return {};
}

void FrmSales::setupGrid()
{
    visibleRows_ = std::max(1, grid_->viewport()->height() / GridRowHeight);
    // Fewer lines than fit: the grid holds one empty row more than fit, also after it was taller.
    if (draft_.calc.lines.size() < visibleRows_) grid_->setRowCount(visibleRows_ + 1);
    fitGridRows();
    alignTotalsBar();
    // Every set-up of the grid presses 积分显示.
    if (QAction* points = toolbarAction(QStringLiteral("积分显示"))) points->setChecked(true);
}

// The rows that fit share the grid's height out among them in whole pixels: the pixels left over go
// one each to as many rows of every run of rows that fit, so that the grid shows whole rows only,
// scrolled or not.
void FrmSales::fitGridRows()
{
    const int height = grid_->viewport()->height();
    visibleRows_ = std::max(1, height / GridRowHeight);
    const int row = std::max(GridRowHeight, height / visibleRows_);
    const int rest = std::max(0, height - row * visibleRows_);
    grid_->verticalHeader()->setDefaultSectionSize(row);
    for (int r = 0; r < grid_->rowCount(); ++r) grid_->setRowHeight(r, row + (r % visibleRows_ < rest ? 1 : 0));
}

void FrmSales::alignTotalsBar()
{
    // Label 0 starts at the grid's left edge and the last ends at its right edge; the labels between
    // follow the columns as the grid shows them.
    const QHeaderView* header = grid_->horizontalHeader();
    const int origin = totalsBar_->mapFrom(this, grid_->viewport()->mapTo(this, QPoint(0, 0))).x();
    const int gridLeft = totalsBar_->mapFrom(this, grid_->mapTo(this, QPoint(0, 0))).x();
    const int gridRight = gridLeft + grid_->width();
    const int height = totalsBar_->height();
    for (int i = 0; i < int(barLabels_.size()); ++i) {
        int left = origin + header->sectionViewportPosition(i);
        int right = left + header->sectionSize(i);
        if (i == 0) left = gridLeft;
        if (i + 1 == int(barLabels_.size())) right = gridRight;
        barLabels_[i]->setGeometry(left, 0, std::max(0, right - left), height);
    }
    // The total stands 60 twips below the top and 75 right of the left of its label (4 and 5 pixels),
    // the points caption the same in the last label; the points follow the caption after 50 twips (3
    // pixels) and end 250 twips (17 pixels) before the label's end.
    const int inner = std::max(0, height - 7);
    before_->setGeometry(5, 4, std::max(0, barLabels_[6]->width() - 8), inner);
    const int caption = pointsCaption_->sizeHint().width();
    pointsCaption_->setGeometry(5, 4, caption, inner);
    const int pointsLeft = 5 + caption + 3;
    points_->setGeometry(pointsLeft, 4, std::max(0, barLabels_[7]->width() - 17 - pointsLeft), inner);
}

} // namespace salon
