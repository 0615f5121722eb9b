#include "frmsales.h"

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
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace salon {

namespace {

const char* const WayBoxes[PayWayCount] = {"储值卡", "现金", "记帐", "免单", "现金券", "信用卡"};
// The focus code of each way's amount box.
const int WayCodes[PayWayCount] = {16, 7, 22, 23, 27, 29};
// The grid's columns: 0 to 7 shown, then the line's hidden values, of which only the rate shows.
enum Col {
    CDesk, CCode, CName, CUnit, CPrice, CQty, CAmount, CNote, CGoodsMark, CCost, COriginal, CMemberPrice, CLowest,
    CStockFlag, CRate, CDiscPrice, CPointsExp, CPoints, CRateExp, CBounds, CPos, CStorage, COperator, CStart, CEnd,
    CTechnician, CTechnicianMoney, CPackage, CMovedTo, CWaiter, CWaiterMoney, CConsumeRate, CRateFlag,
    CTechnicianRule, CWaiterRule, CType, CTechnicianNo, CWaiterNo, CCount
};
// A count-card line's tint.
const QColor CountLineColour(0xFF, 0xFF, 0xC0);
const QColor StoredCountLineColour(0xFD, 0xFF, 0xEE);

QString setting(const char* name) { return GetAisSetting(QString::fromUtf8(name)).toString().trimmed(); }
int settingInt(const char* name) { return GetAisSetting(QString::fromUtf8(name)).toInt(); }
Decimal boxNumber(const QLineEdit* e) { return Decimal::leadingNumber(e->text().trimmed()); }
const QString Tip = QStringLiteral("提示");

SalesGoodsPicker& goodsPicker()
{
    static SalesGoodsPicker picker;
    return picker;
}

// The five kinds of the sales bill, by their bill name.
struct KindRow {
    const char* name;
    const char* word;
    const char* right;
    const char* refusedRight;  // the right's name in the refusal ("" = the bill name)
    int sign;
    bool desk;
};
const KindRow Kinds[] = {
    {"顾客结帐单", "消费", "JZ", "\x01结帐", 1, true},
    {"顾客消费退单", "退消", "FJZ", "", -1, true},
    {"顾客取消单", "退客", "JZ", "\x01结帐", 1, true},
    {"销售单", "外卖", "WM", "商品外卖", 1, false},
    {"销售退货单", "退卖", "WMTM", "商品外卖退单", -1, false},
};

bool isReturnWord(const QString& word) { return word == QStringLiteral("退消") || word == QStringLiteral("退卖"); }

} // namespace

void SetSalesGoodsPicker(SalesGoodsPicker picker) { goodsPicker() = std::move(picker); }

std::optional<ReceiptStyle> SalesReceiptStyle(const QString& settingsText, const QString& title)
{
    const cards::BillPrintStyle r = cards::BillPrintStyleOf(settingsText, QStringLiteral("75mm"));
    if (!r.receipt()) {
        ui::MsgBox(QStringLiteral("不支持指定打印模式！"), ui::Buttons::Ok, ui::Icon::Information, title);
        return std::nullopt;
    }
    return ReceiptStyle{r.style, r.backEnd};
}

QString SalesReceiptKind(const SalesDraft& d)
{
    if (!d.billName.isEmpty()) return d.billName;
    const QString word = d.word.isEmpty() ? d.calc.word : d.word;
    if (word == u"退消") return QStringLiteral("顾客消费退单");
    if (word == u"退卖") return QStringLiteral("销售退货单");
    if (word == u"消费" || std::any_of(d.lineDesks.cbegin(), d.lineDesks.cend(), [](const QString& desk) { return !desk.isEmpty(); }))
        return QStringLiteral("顾客结帐单");
    return QStringLiteral("销售单");
}

namespace {
// A failure on the way to the printer, in the options' words where they give some.
void printFailure(const QString& description, const QString& title, const print::JobOptions& options)
{
    ui::ShowCritical(options.failureText.isEmpty() ? description : options.failureText + QStringLiteral("\r\n") + description,
                     options.failureTitle.isEmpty() ? title : options.failureTitle);
}
} // namespace

FrmSales::Printer SalesReceiptPrinter()
{
    return [](const SalesDraft& d, const QString& settingsText, const print::JobOptions& options) {
        const auto style = SalesReceiptStyle(settingsText);
        if (!style) return false;
        QStringList desks;
        for (const QString& desk : d.lineDesks)
            if (!desk.isEmpty() && !desks.contains(desk)) desks << desk;
        // The receipt lists each desk with the time its guest came.
        std::optional<QStringList> listed;
        if (!desks.isEmpty()) {
            try {
                listed = print::CheckoutDesks(d.billNo, desks);
            } catch (const DbError& e) {
                printFailure(e.description(), QStringLiteral("打印单据"), options);
                return false;
            }
        }
        return print::PrintSalesReceipt(SalesReceiptKind(d), d.billNo, settingsText, listed,
                                        style->backEnd, style->style, options);
    };
}

QStringList PayWayCaptions()
{
    QStringList out;
    for (const char* w : WayBoxes) out << QString::fromUtf8(w);
    return out;
}

FrmSales::FrmSales(SalesFormArgs& args, Seams seams, QWidget* parent)
    : BillFormBase(parent), args_(args), seams_(std::move(seams))
{
    setObjectName(QStringLiteral("FrmSales"));
    loadBill({args_.Mode, args_.BillName, {&args_.Group, &args_.Num, &args_.Period}});
}

FrmSales::~FrmSales() = default;

std::optional<cards::KindRight> FrmSales::takeKind(const QString& billName)
{
    for (const KindRow& k : Kinds) {
        if (billName != QString::fromUtf8(k.name)) continue;
        kind_.word = QString::fromUtf8(k.word);
        kind_.sign = k.sign;
        kind_.desk = k.desk;
        QString right = QString::fromUtf8(k.refusedRight);
        if (right.startsWith(QChar(1))) right = G().DeskWord + right.mid(1);
        return cards::KindRight{QString::fromUtf8(k.right), right.isEmpty() ? billName : right};
    }
    return std::nullopt;
}

bool FrmSales::loadForm(QString& error)
{
    args_.Group = kind_.word;
    args_.SalesKind = kind_.desk ? QStringLiteral("台消费") : QStringLiteral("外卖");
    if (args_.Mode == QStringLiteral("反结帐") || args_.Mode == QStringLiteral("消费退单")) reverseWord_ = args_.Mode;
    setWindowTitle(args_.BillName);
    build();
    if (error = bindEntryFields(); !error.isEmpty()) return false;
    readRules();
    loadLists();
    display_.setUp(QStringLiteral("行业软件"));  // the form's design caption, its caption at this point
    return openByMode(error);
}

bool FrmSales::openByMode(QString& error)
{
    draft_.calc.word = kind_.word;
    loadWordCode();
    if (editing()) {
        args_.Period = QString::number(settingInt("FCurrPeriod"));
        // In a past year's account set no bill is begun: the form stays empty, without a number,
        // and the save refuses it.
        if (!newBill()) showBill();
        if (deskKind()) {
            args_.PackageMax = QStringLiteral("0");
            if (!seams_.loadDesks || !seams_.loadDesks(*this, args_.MainDesk, args_.DeskMark)) {
                recalc();
                return false;  // the loader has said why
            }
            if (setting("FDefauleSK_Opt") == QStringLiteral("现金")) setWay(PayCash, true);
            recalc();
            endLineEdit();
        }
        return true;
    }
    if (browsing() || !reverseWord_.isEmpty()) {
        const QString group = reverseWord_.isEmpty() ? args_.Group : QStringLiteral("消费");
        // A browse without a number shows the first bill of the period, or an empty form.
        if (reverseWord_.isEmpty() && args_.Num.isEmpty()) {
            if (openForBrowse(args_.Period, args_.Group, args_.Num, false, {}, false) == BrowseOpened::NoBills) clearBill();
            return true;
        }
        // A sales bill's number is its workstation's text: the bill of the word and that text.
        args_.Period = cards::BrowsePeriod(args_.Period);
        if (!openStored(args_.Period, group, args_.Num)) {
            error = cards::MissingBillText(group, args_.Num, args_.BillName);
            return false;
        }
        if (!reverseWord_.isEmpty() && !takeOverAsReturn(deskKind() ? QStringLiteral("退消") : QStringLiteral("退卖"), true))
            args_.Mode = QStringLiteral("浏览");
        return true;
    }
    return true;  // any other mode word loads nothing
}

void FrmSales::loadWordCode()
{
    draft_.wordCode.clear();
    try {
        AisUse use(false);
        Connection& c = use.connection();
        const Recordset rs = c.query(QStringLiteral("SELECT FCode FROM MMBillGroup WHERE FBillType = ? AND FGroup = ?"),
                                     {QStringLiteral("销货单"), draft_.calc.word});
        if (rs.rowCount() > 0) draft_.wordCode = rs.text(QStringLiteral("FCode")).trimmed();
    } catch (const DbError& e) {
        ui::ShowCritical(e.description(), windowTitle());
    }
    word_->setText(draft_.calc.word);
}

void FrmSales::loadLists()
{
    try {
        AisUse use(false);
        Connection& c = use.connection();
        setPrintSettings(c.scalar(QStringLiteral("SELECT FPrnSetup FROM MMBillGroup WHERE FBillType = ? ORDER BY FOrder"),
                                  {QStringLiteral("销货单")})
                             .toString());
        const QSignalBlocker b1(storage_), b2(employee_), b3(clientName_);
        storageHome_ = -1;
        for (const Warehouse& w : Warehouses(c)) {
            storage_->addItem(WarehouseListItem(w), w.no);
            if (w.no == G().StorageNo.trimmed()) storageHome_ = storage_->count() - 1;
        }
        storage_->setCurrentIndex(storageHome_);
        employee_->addItem(QString());
        employee_->addItems(EmployeeNames(c));
        for (const Workstation& w : Workstations(c)) workstations_->addItem(w.name, w.no);
        workstations_->setCurrentIndex(-1);
        clientName_->addItem(QString());
        Recordset rs = c.query(QStringLiteral("SELECT FName FROM MMClient ORDER BY FName"));
        for (; !rs.eof(); rs.moveNext()) clientName_->addItem(rs.text(QStringLiteral("FName")));
        clientName_->setCurrentIndex(0);
    } catch (const DbError& e) {
        ui::ShowCritical(e.description(), windowTitle());
    }
}

void FrmSales::readRules()
{
    SalesRules& r = draft_.calc.rules;
    r.priceType = setting("FSnprcType");
    if (r.priceType.isEmpty()) r.priceType = QStringLiteral("折扣");
    r.amountPlaces = settingInt("FDecimalJE");
    r.duePlaces = settingInt("FDecimalYSJE");
    r.rebateOption = setting("FRebateOption");
    r.rebateExp = setting("FRebateExp");
    r.rebateLow = GetAisSettingDecimal(QStringLiteral("FRebateLowSet"));
    r.markRule = setting("FMarkRule");
    r.markOption = setting("FMarkOption");
    r.markExp = setting("FMarkExp");
    r.addMarkExp = setting("FAddMarkExp");
    r.roundRule = setting("抹零规则");
    r.roundUnit = Decimal::fromVariant(GetAisSetting(QStringLiteral("抹零")));
    // The card box takes the card reader only unless setting 读卡规则 allows typing.
    takeCardsFromReader(card_);
    if (isReturnWord(draft_.calc.word)) r.rebateRule = QStringLiteral("手工输入");
    else if (r.priceType == QStringLiteral("变价")) r.rebateRule.clear();
    else r.rebateRule = setting("FRebateRule");
}

// Which of the price and discount boxes the cashier may change, by the price kind, the discount
// rule and the operator's discount right.
void FrmSales::applyPriceKind()
{
    const SalesRules& r = draft_.calc.rules;
    const bool fixedPrices = r.priceType == QStringLiteral("折扣");
    priceEditable_ = !fixedPrices;
    priceOpen_ = !fixedPrices;
    // Out of the tab order where it takes no input.
    price_->setFocusPolicy(fixedPrices ? Qt::ClickFocus : Qt::StrongFocus);
    if (r.priceType == QStringLiteral("变价")) {
        rate_->setEnabled(false);
        rate_->clear();
        lineRateOpen_ = false;  // no discount under changeable prices
        applyDetailLock();
        return;
    }
    rate_->setEnabled(true);
    const bool manual = r.rebateRule == QStringLiteral("手工输入") && HasRight(QStringLiteral("ZKQX"), G().OperatorRights);
    rate_->setReadOnly(!manual);
    rate_->setFocusPolicy(manual ? Qt::StrongFocus : Qt::ClickFocus);
    lineRateOpen_ = manual;
    applyDetailLock();
}

QLineEdit* FrmSales::addBox(const char* name, int code, bool readOnly)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromUtf8(name));
    e->setReadOnly(readOnly);
    // The entry-field kit filters the keys the form's own handling lets through (it comes first).
    InstallEntryField(e);
    e->installEventFilter(this);
    if (code >= 0) {
        codes_.insert(code, e);
        codeOf_.insert(e, code);
    }
    return e;
}

void FrmSales::chain(int code, int next, int previous) { links_.insert(code, {next, previous}); }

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
    chainFocusCodes(buildFooter(top));
    startClock();
    resize(1100, 660);
}

void FrmSales::addPair(QGridLayout* grid, int row, int& col, const QString& caption, QWidget* box)
{
    grid->addWidget(new QLabel(caption, this), row, col++);
    grid->addWidget(box, row, col++);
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
        returns ? cards::ToolbarButton{QStringLiteral("引入单据"), QStringLiteral("引入"),
                                deskKind() ? QStringLiteral("选择要退单的结帐单") : QStringLiteral("选择要退单的销货单"), {}}
                : cards::ToolbarButton{QStringLiteral("调阅"), QStringLiteral("调阅"), QStringLiteral("调阅会员消费记录[F11]"), {}},
        {QStringLiteral("设置"), QStringLiteral("设置"), {}, {}},
        {QStringLiteral("积分显示"), QStringLiteral("积分显"), {}, {}},
        {QStringLiteral("|"), {}, {}, {}},
        // The line buttons; the desk kinds take their lines from the desks only.
        {QStringLiteral("增加"), QStringLiteral("增加"), QStringLiteral("增加") + lines, {}},
        {QStringLiteral("修改"), QStringLiteral("修改"), QStringLiteral("修改") + lines, {}},
        {QStringLiteral("删除"), QStringLiteral("删除"), QStringLiteral("删除一条") + lines, {}},
        {QStringLiteral("取消"), QStringLiteral("取消"), QStringLiteral("取消增加/修改") + lines, {}},
        {QStringLiteral("|"), {}, {}, {}},
        {QStringLiteral("帮助"), QStringLiteral("帮助"), {}, {}},
        {QStringLiteral("关闭"), QStringLiteral("关闭"), {}, {}},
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
    addPair(head, row, col, QStringLiteral("期间："), period_);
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
    // comes with the card.
    clientNo_->hide();
    clientName_->hide();
    // Two rows of captions and boxes: the card and its member, then the card's counters.
    auto* member = new QGridLayout;
    int memberRow = 0, memberCol = 0;
    addPair(member, memberRow, memberCol, QStringLiteral("卡号(F5)："), card_);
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
        addPair(member, memberRow, memberCol, QString::fromUtf8(p.caption), e);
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
    commit_ = new QPushButton(QStringLiteral("Update"), this);
    commit_->setObjectName(QStringLiteral("Update"));
    codes_.insert(701, commit_);
    codes_.insert(702, picker_);
    // Room for a long item name.
    goodsName_->setMinimumWidth(goodsName_->fontMetrics().horizontalAdvance(QString(12, QChar(0x4E2D))) + 16);
    editor->addWidget(new QLabel(QStringLiteral("编码(F3)："), this));
    editor->addWidget(code_);
    editor->addWidget(picker_);
    editor->addWidget(goodsName_, 2);
    editor->addWidget(new QLabel(QStringLiteral("单价："), this));
    editor->addWidget(price_);
    editor->addWidget(new QLabel(QStringLiteral("数量："), this));
    editor->addWidget(qty_);
    editor->addWidget(new QLabel(QStringLiteral("折扣%："), this));
    editor->addWidget(lineRate_);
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
    grid_->horizontalHeaderItem(CRate)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid_->setColumnWidth(CRate, 67);
    grid_->setColumnWidth(CNote, deskKind() ? 71 : 91);
    // The amount column takes a twelve-character amount, as the total under it does.
    grid_->setColumnWidth(CAmount, grid_->fontMetrics().horizontalAdvance(QStringLiteral("000000000.00")) + 24);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->installEventFilter(this);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->verticalHeader()->setDefaultSectionSize(22);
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
    addPair(totals, row, col, QStringLiteral("折扣(F4)：％"), rate_);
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
        totals->addWidget(ways_[w], row, col++);
        totals->addWidget(amounts_[w], row, col++);
        connect(ways_[w], &QCheckBox::clicked, this, [this, w] { onWayClicked(w); });
    }
    change_ = addBox("找零", 17, true);
    change_->setStyleSheet(QStringLiteral("color: red"));
    totals->addWidget(new QLabel(QStringLiteral("找零："), this), row, col++);
    totals->addWidget(change_, row, col++);
    top->addLayout(totals);
    connect(roundBox_, &QCheckBox::clicked, this, [this](bool on) { onRoundOffClicked(on); });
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
        if (i <= 0) employeeNo_->clear();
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

void FrmSales::chainFocusCodes(bool byNumber)
{
    // Enter follows these codes (next, previous); a hidden or disabled control passes on along its own.
    const int order[] = {19, 12, 504, 3, 4, 14, 100, 101, 102, 103, 15, 28, 26, 24, 7, 16, 23, 29, 22, 500, 10, 11, 8};
    const int n = int(std::size(order));
    for (int i = 0; i < n; ++i) chain(order[i], i + 1 < n ? order[i + 1] : -1, i > 0 ? order[i - 1] : -1);
    chain(6, 25, 15);
    chain(111, 15, 103);
    chain(112, 15, 102);
    chain(25, 28, 6);
    chain(27, 22, 23);
    chain(17, 9, 16);
    chain(9, 10, 500);
    chain(600, 100, 5);
    chain(2, 3, 504);
    if (byNumber) {
        chain(22, 9, 29);
        chain(9, 10, 22);
        chain(10, 11, 9);
    }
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

bool FrmSales::newBill()
{
    if (refusedInPastYear(cards::PastYearText())) return false;
    // A bill following one being entered keeps the date of its box; a date that does not read
    // as one gives today.
    QString keptDate;
    if (editing() && !date_->text().trimmed().isEmpty()) {
        const QDate d = QDate::fromString(date_->text().trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid()) keptDate = d.toString(QStringLiteral("yyyy-MM-dd"));
    }
    clearBill();
    args_.Mode = QStringLiteral("开单");
    setWindowTitle(args_.BillName + QStringLiteral(" - 开单"));
    // Cards switched off: the card box takes nothing.
    if (setting("FCardFlag") == QStringLiteral("禁用")) card_->setEnabled(false);
    fillHeader(keptDate);
    // Every new bill starts from the workstation's warehouse, whatever the last one chose.
    storage_->setCurrentIndex(storageHome_);
    if (setting("FDefauleSK_Opt") == QStringLiteral("现金")) {
        const QSignalBlocker bc(ways_[PayCash]);
        ways_[PayCash]->setChecked(true);
        draft_.calc.cashTicked = true;
    }
    applyPriceKind();
    roundOffUnticked_ = false;
    RecalcSales(draft_.calc);
    showBill();
    beginAddLine();  // the first line is ready for entry
    focusByCode(setting("FCardFlag") == QStringLiteral("启用") ? 14 : 5);
    setToolbarState();
    // The display shows the new bill as a bare 0, not as an amount due.
    display_.show(QString(), Decimal());
    return true;
}

// Empties the bill: no lines, no member or card, no payments; the word stays.
void FrmSales::clearBill()
{
    const SalesRules rules = draft_.calc.rules;
    const QString word = draft_.calc.word, code = draft_.wordCode;
    draft_ = SalesDraft{};
    draft_.calc.rules = rules;
    draft_.calc.word = word;
    draft_.wordCode = code;
    saved_ = false;
    cardDeductFlag_.clear();
    cardAddFlag_.clear();
    cardMoney_ = Decimal();
    editorItem_.reset();
    editRow_ = -1;
    lineNumbers_.clear();
    for (QLineEdit* e : {card_, clientNo_, code_, goodsName_, price_, qty_, lineNote_, lineRate_, linePoints_, employeeNo_,
                         sender_, receiver_, note_, cardType_, cardMoneyBox_, cardPointsBox_, cardCount_, cardVisits_,
                         cardSpent_, cardToppedUp_, memberName_, introducer_})
        e->clear();
    clientName_->setCurrentIndex(0);
    clientName_->setEditText(QString());
    employee_->setCurrentIndex(0);
    const QSignalBlocker b(roundBox_);
    roundBox_->setChecked(false);
    for (int w = 0; w < PayWayCount; ++w) {
        const QSignalBlocker bw(ways_[w]);
        ways_[w]->setChecked(false);
    }
    showBill();
}

// The new bill's own header: workstation, operator, today and the workstation's next number. A
// number that cannot be read stays empty, and the save refuses the bill.
void FrmSales::fillHeader(const QString& keptDate)
{
    draft_.posNo = G().PosNo;
    const QDateTime now = QDateTime::currentDateTime();
    draft_.date = (keptDate.isEmpty() ? now.toString(QStringLiteral("yyyy-MM-dd")) : keptDate) + u' '
                  + now.toString(QStringLiteral("hh:mm"));
    draft_.billNo.clear();
    draft_.reverse = false;
    operator_->setText(G().OperatorName);
    pos_->setText(draft_.posNo);
    date_->setText(draft_.date);
    QString error;
    try {
        AisUse use(false);
        if (auto no = NextSalesBillNo(use.connection(), draft_.wordCode, draft_.posNo, QDate::currentDate(), error))
            draft_.billNo = *no;
        else
            ui::ShowCritical(error, windowTitle());
    } catch (const DbError& e) {
        ui::ShowCritical(QStringLiteral("读取POS设置表失败！\r\n") + e.description(), windowTitle());
    }
    billNo_->setText(draft_.billNo);
}

bool FrmSales::openStored(const QString& period, const QString& group, const QString& num)
{
    SalesDraft loaded;
    try {
        if (!seams_.load || num.trimmed().isEmpty() || !seams_.load(period, group, num, loaded)) return false;
    } catch (const DbError& e) {
        ui::ShowCritical(QStringLiteral("程序在执行打开指定单号操作时发生错误。\r\n") + e.description(),
                         args_.BillName + QStringLiteral("查询"));
        return false;
    }
    loaded.calc.rules = draft_.calc.rules;
    draft_ = loaded;
    draft_.billName = args_.BillName;
    args_.Mode = QStringLiteral("浏览");
    args_.Group = draft_.calc.word;
    args_.Num = draft_.billNo;
    setWindowTitle(args_.BillName + QStringLiteral(" - 浏览"));
    saved_ = false;
    editorItem_.reset();
    editRow_ = -1;
    card_->setText(draft_.cardNo);
    clientNo_->setText(draft_.clientNo);
    clientName_->setEditText(QString());
    // The card's balance after the bill and its points as the bill stored them.
    cardMoneyBox_->setText(FormatMoney(draft_.cardMoneyAfter, setting("FCurrencyFormat")).value_or(print::PlainNumber(draft_.cardMoneyAfter)));
    cardPointsBox_->setText(draft_.cardPoints.toString());
    lineNumbers_.clear();
    if (!deskKind())
        for (int i = 0; i < draft_.calc.lines.size(); ++i) lineNumbers_ << QString::number(draft_.serial);
    employeeNo_->setText(draft_.employeeNo);
    employee_->setCurrentText(draft_.employeeName);
    sender_->setText(draft_.sender);
    receiver_->setText(draft_.receiver);
    note_->setText(draft_.note);
    operator_->setText(draft_.maker);
    pos_->setText(draft_.posNo);
    date_->setText(draft_.date);
    word_->setText(draft_.calc.word);
    // The bill's own warehouse; none selected when the list no longer holds it.
    int warehouse = -1;
    for (int i = 0; i < storage_->count() && warehouse < 0; ++i)
        if (storage_->itemData(i).toString().trimmed().compare(draft_.storageNo.trimmed(), Qt::CaseInsensitive) == 0)
            warehouse = i;
    storage_->setCurrentIndex(warehouse);
    if (!draft_.clientNo.isEmpty()) findClient(QStringLiteral("FClientNo"), draft_.clientNo);
    findPos(draft_.posNo);
    readCard(draft_.cardNo);
    // A bill stored without a whole-bill rate leaves the rate box empty and gives the price editor the tab stop.
    rate_->setEnabled(!draft_.noBillRate);
    rate_->setFocusPolicy(draft_.noBillRate ? Qt::ClickFocus : Qt::StrongFocus);
    if (draft_.noBillRate) rate_->clear();
    price_->setFocusPolicy(draft_.noBillRate ? Qt::StrongFocus : Qt::ClickFocus);
    {
        const QSignalBlocker b(roundBox_);
        roundBox_->setChecked(!draft_.calc.roundOff.isZero());
    }
    for (int w = 0; w < PayWayCount; ++w) {
        const QSignalBlocker bw(ways_[w]);
        ways_[w]->setChecked(!draft_.calc.paid[w].isZero());
    }
    showBill();
    endLineEdit();
    return true;
}

// The stored bill on show becomes a new, unsaved bill of the return word: its lines, amounts,
// payments, card and member stay; the header is today's at this workstation with a new number. A
// reverse checkout also names the bill it cancels, so that its posting puts the desks back.
bool FrmSales::takeOverAsReturn(const QString& word, bool reverse)
{
    if (refusedInPastYear(cards::PastYearText())) return false;
    const int sourcePeriod = draft_.period;
    const QString sourceWord = draft_.calc.word, sourceNo = draft_.billNo;
    args_.Mode = QStringLiteral("开单");
    setWindowTitle(args_.BillName + QStringLiteral(" - 开单"));
    draft_.calc.word = word;
    args_.Group = word;
    loadWordCode();
    readRules();
    fillHeader();
    // The return names the bill it takes back: the posting lets it take no more than that bill
    // sold less what its earlier returns took.
    draft_.reverse = reverse;
    draft_.reversedPeriod = sourcePeriod;
    draft_.reversedWord = sourceWord;
    draft_.reversedNumber = sourceNo;
    // The 免单 of the bill taken over was signed off for that bill: this one is signed off anew
    // when the cashier ticks it, so it starts unticked and empty.
    draft_.freeApprover.clear();
    if (ways_[PayFree]->isChecked()) {
        const QSignalBlocker bf(ways_[PayFree]);
        ways_[PayFree]->setChecked(false);
        draft_.calc.paid[PayFree] = Decimal();
        calcDueAndChange();
    }
    draft_.calc.cashTicked = ways_[PayCash]->isChecked();
    draft_.calc.roundOffManual = roundBox_->isChecked();
    showBill();
    return true;
}

void FrmSales::recalc()
{
    roundOffUnticked_ = false;
    RecalcSales(draft_.calc);
    display_.show(QStringLiteral("实收金额"), draft_.calc.due);
    showBill();
}

void FrmSales::showBill()
{
    const SalesBillCalc& b = draft_.calc;
    const int n = b.rules.amountPlaces;
    billNo_->setText(draft_.billNo);
    // A new bill is of the current period; a stored one shows its own, an empty browse the period looked in.
    QString period = args_.Period;
    if (editing()) period = QString::number(settingInt("FCurrPeriod"));
    else if (draft_.period) period = QString::number(draft_.period);
    period_->setText(period == u"*" || period.isEmpty() ? QStringLiteral("全部") : period);
    periodButtonWidget()->setEnabled(browsing());
    // Rows of lines gone are dropped whole; the empty rows come back below the lines.
    grid_->setRowCount(int(b.lines.size()));
    const QSignalBlocker gridQuiet(grid_);
    for (int r = 0; r < b.lines.size(); ++r) {
        const SalesLine& l = b.lines[r];
        const SalesBillLine source = draft_.lineSources.value(r);
        QString first = deskKind() ? draft_.lineDesks.value(r) : lineNumbers_.value(r);
        if (!deskKind() && first.isEmpty()) first = QString::number(r + 1);
        auto money = [](const std::optional<Decimal>& m) { return m ? m->toString() : QString(); };
        QStringList cells(CCount);
        cells[CDesk] = first;
        cells[CCode] = l.code;
        cells[CName] = l.name;
        cells[CUnit] = l.unit;
        cells[CPrice] = l.price.toString(n);
        cells[CQty] = l.qty.toString();
        cells[CAmount] = l.amount.toString(n);
        cells[CNote] = source.note;
        cells[CGoodsMark] = source.goodsMark;
        cells[CCost] = l.cost.toString();
        cells[CStockFlag] = l.stockGoods ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        cells[CRate] = l.rate ? l.rate->toString() + QLatin1Char('%') : QString();
        cells[CDiscPrice] = l.discountedPrice.toString(n);
        cells[CPointsExp] = l.pointsFormula;
        cells[CPoints] = l.points.toString();
        cells[CRateExp] = l.discountFormula;
        cells[CBounds] = l.bounds;
        cells[CPos] = source.posNo;
        cells[CStorage] = source.storageNo;
        cells[COperator] = source.operatorName;
        cells[CStart] = source.startTime;
        cells[CEnd] = source.endTime;
        cells[CTechnician] = l.technician;
        cells[CTechnicianMoney] = money(l.technicianMoney);
        cells[CPackage] = source.tpNo;
        cells[CMovedTo] = source.movedTo;
        cells[CWaiter] = l.waiter;
        cells[CWaiterMoney] = money(l.waiterMoney);
        cells[CRateFlag] = l.discountEnabled ? QStringLiteral("启用") : QStringLiteral("禁用");
        cells[CTechnicianRule] = l.technicianRule.toString();
        cells[CWaiterRule] = l.waiterRule.toString();
        cells[CType] = source.type;
        cells[CTechnicianNo] = source.jsNo;
        cells[CWaiterNo] = source.fwsNo;
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = grid_->item(r, c);
            if (!item) grid_->setItem(r, c, item = new QTableWidgetItem);
            item->setText(cells[c]);
            // Prices, quantities and amounts read right-aligned, as numbers do.
            const bool number = c >= CPrice && c <= CAmount;
            item->setTextAlignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            // A line paid from the count card's remaining counts is tinted: paler on a stored bill
            // than when loaded from a desk.
            item->setBackground(l.byCount ? QBrush(draft_.serial ? StoredCountLineColour : CountLineColour) : QBrush(Qt::white));
        }
        grid_->item(r, CDesk)->setData(Qt::UserRole, l.byCount);
    }
    grid_->setRowCount(std::max(int(b.lines.size()), visibleRows_) + 1);
    // A stored bill shows its amounts in the money format of the settings; a new one in the
    // decimals of its amounts.
    const QString moneyFormat = setting("FCurrencyFormat");
    auto shown = [&](Decimal v, int places) {
        return browsing() ? FormatMoney(v, moneyFormat).value_or(print::PlainNumber(v)) : v.toString(places);
    };
    before_->setText(shown(b.beforeDiscount, n));
    if (rate_->isEnabled()) rate_->setText(b.billRate.toString());
    after_->setText(shown(b.afterDiscount, b.rules.duePlaces));
    // A new bill without a count card, or without points, shows a bare 0.
    count_->setText(editing() && !b.card.countCard ? QStringLiteral("0") : shown(b.countAmount, n));
    waiver_->setText(b.waiver.isZero() ? QString() : shown(b.waiver, n));
    // A stored bill leaves its round-off and its points empty when they are 0.
    const bool plainRoundOff = editing() && !roundBox_->isChecked()
                               && (roundOffUnticked_ || b.rules.roundRule != QStringLiteral("自动抹零"));
    if (plainRoundOff) roundOff_->setText(QStringLiteral("0"));
    else roundOff_->setText(browsing() && b.roundOff.isZero() ? QString() : shown(b.roundOff, n));
    roundOff_->setReadOnly(!roundBox_->isChecked() || !editing());
    due_->setText(shown(b.due, n));
    const bool pointsWorkedOut = !b.card.cardNo.trimmed().isEmpty() && b.card.earnsPoints
                                 && (b.rules.markRule == QStringLiteral("自动计算") || b.rules.markRule == QStringLiteral("手工输入"));
    if (editing() && !pointsWorkedOut) points_->setText(QStringLiteral("0"));
    else points_->setText(browsing() && b.points.isZero() ? QString() : b.points.toString(2));
    for (int w = 0; w < PayWayCount; ++w) {
        amounts_[w]->setReadOnly(!ways_[w]->isChecked() || !editing());
        amounts_[w]->setText(ways_[w]->isChecked() ? shown(b.paid[w], n) : QString());
    }
    change_->setText(!b.change || (browsing() && b.change->isZero()) ? QString() : shown(*b.change, n));
    for (QLineEdit* e : {card_, clientNo_, employeeNo_, sender_, receiver_, note_}) e->setReadOnly(!editing());
    if (readerBox()) card_->setReadOnly(true);
    for (QCheckBox* w : ways_) w->setEnabled(editing());
    roundBox_->setEnabled(editing());
    setToolbarState();
}

void FrmSales::setToolbarState()
{
    if (browsing()) {
        enableToolbar({{QStringLiteral("保存"), true},
                       {QStringLiteral("打印"), !draft_.calc.lines.isEmpty()},
                       {QStringLiteral("增加"), false},
                       {QStringLiteral("修改"), false},
                       {QStringLiteral("删除"), false},
                       {QStringLiteral("取消"), false}});
    } else if (editing()) {
        const bool adding = lineMode_ == u"增加", changing = lineMode_ == u"修改", still = lineMode_ == u"浏览";
        enableToolbar({{QStringLiteral("打印"), true},
                       {QStringLiteral("增加"), still || adding},
                       {QStringLiteral("修改"), still || changing},
                       {QStringLiteral("删除"), still},
                       {QStringLiteral("取消"), !still}});
        toolbarAction(QStringLiteral("增加"))->setText(adding ? QStringLiteral("更新") : QStringLiteral("增加"));
        toolbarAction(QStringLiteral("修改"))->setText(changing ? QStringLiteral("更新") : QStringLiteral("修改"));
    } else {
        return;
    }
    // A stored bill's 保存 opens a new one.
    if (QAction* a = toolbarAction(QStringLiteral("保存"))) {
        a->setText(browsing() ? QStringLiteral("开单") : QStringLiteral("保存"));
        a->setToolTip(browsing() ? args_.BillName + QStringLiteral("开单") : QStringLiteral("保存") + args_.BillName);
    }
}

void FrmSales::addLine(const SalesLine& line, const QString& desk, const SalesBillLine& source)
{
    draft_.lineSources.resize(draft_.calc.lines.size());
    draft_.lineSources.push_back(source);
    draft_.calc.lines.push_back(line);
    draft_.lineDesks << desk;
    display_.show(QStringLiteral("单价"), line.price);
    recalc();
}

// The goods lookup of the line editor: by code, then by bar code. Fills the editor's name and price
// (the member price for a card that gets it) and keeps the item for the line.
bool FrmSales::findGoods(const QString& codeText)
{
    QString code = codeText;
    code.remove(u'\r');
    code.remove(u'\n');
    code = code.trimmed();
    auto clear = [this] {
        editorItem_.reset();
        for (QLineEdit* e : {code_, goodsName_, price_, lineRate_, linePoints_}) e->clear();
        lowestPrice_ = Decimal();
    };
    if (code.isEmpty()) {
        clear();
        return true;
    }
    try {
        AisUse use(false);
        Connection& c = use.connection();
        const QString sql = QStringLiteral(
            "SELECT FIncode, FName, FUnit, FSnprc, FSnprcCard, FSnprcLow, FAvgInprc, FInprc, FStockFlag, FEditSnprcFlag, "
            "FMarkExp, FRebateFlag, FRebateExp, FRebateLowSet, FJSMoney, FFWSMoney FROM Goods_Stock WHERE ");
        Recordset rs = c.query(sql + QStringLiteral("FIncode = ?"), {code});
        if (rs.isEmpty()) rs = c.query(sql + QStringLiteral("FBarCode = ?"), {code});
        if (rs.isEmpty()) {
            clear();
            ui::MsgBox(QStringLiteral("此商品编码不存在！"), ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("查找商品"));
            return false;
        }
        SalesLine l;
        l.code = rs.text(QStringLiteral("FIncode"));
        l.name = rs.text(QStringLiteral("FName"));
        l.unit = rs.text(QStringLiteral("FUnit"));
        l.price = rs.decimal(QStringLiteral("FSnprc"));
        if (setting("FSnprcCardFlag") == QStringLiteral("启用") && !draft_.cardNo.isEmpty()
            && draft_.calc.card.rebateFlag.toUpper() == QStringLiteral("TRUE"))
            l.price = rs.decimal(QStringLiteral("FSnprcCard"));
        l.cost = rs.decimal(QStringLiteral("FAvgInprc"));  // a line costs the item's average
        l.stockGoods = rs.boolean(QStringLiteral("FStockFlag"));
        if (draft_.calc.rules.markOption == QStringLiteral("单品积分")) l.pointsFormula = rs.text(QStringLiteral("FMarkExp"));
        l.discountEnabled = rs.text(QStringLiteral("FRebateFlag")) != QStringLiteral("禁用");
        l.discountFormula = rs.text(QStringLiteral("FRebateExp"));
        l.bounds = rs.decimal(QStringLiteral("FRebateLowSet")).toString();
        l.technicianRule = rs.decimal(QStringLiteral("FJSMoney"));
        l.waiterRule = rs.decimal(QStringLiteral("FFWSMoney"));
        lowestPrice_ = rs.decimal(QStringLiteral("FSnprcLow"));
        code_->setText(l.code);
        goodsName_->setText(l.name);
        price_->setText(l.price.toString(settingInt("FDecimalSnprc")));
        priceOpen_ = rs.boolean(QStringLiteral("FEditSnprcFlag")) || priceEditable_;
        applyDetailLock();
        code_->setModified(false);
        price_->setModified(false);
        editorItem_ = l;
        return true;
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("查找商品"));
    } catch (const DecimalRangeError&) {
        ui::ShowCritical(DecimalRangeError::message(), QStringLiteral("查找商品"));
    }
    return false;
}

// The Update button: the editor's line goes into the bill.
bool FrmSales::commitEditor()
{
    if (lineMode_ != u"增加" && lineMode_ != u"修改") return false;
    QString code = code_->text();
    code.remove(u'\r');
    code.remove(u'\n');
    if (code.trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("没有指定销售项！"), ui::Buttons::Ok, ui::Icon::Critical);
        code_->setFocus();
        return false;
    }
    if (!editorItem_ || editorItem_->code.compare(code.trimmed(), Qt::CaseInsensitive) != 0) {
        const QString typedPrice = price_->isReadOnly() ? QString() : price_->text();
        if (!findGoods(code)) {
            code_->setFocus();
            return false;
        }
        if (!typedPrice.trimmed().isEmpty()) price_->setText(typedPrice);
    }
    try {
        const Decimal qty = boxNumber(qty_);
        if (qty.isZero()) {
            ui::MsgBox(QStringLiteral("数量不能为零。"), ui::Buttons::Ok, ui::Icon::Critical);
            qty_->setFocus();
            return false;
        }
        SalesLine l = *editorItem_;
        l.price = boxNumber(price_);
        l.qty = qty;
        // The rate typed for the line (the manual per-item rule keeps it); its points count only for
        // a card that earns points.
        l.rate.reset();
        if (!lineRate_->text().trimmed().isEmpty()) l.rate = boxNumber(lineRate_);
        l.points = !draft_.cardNo.isEmpty() && draft_.calc.card.earnsPoints ? boxNumber(linePoints_) : Decimal();
        (void)(l.price * l.qty);  // an amount beyond the range is refused here
        if (draft_.lineSources.size() < draft_.calc.lines.size()) draft_.lineSources.resize(draft_.calc.lines.size());
        if (lineMode_ == u"修改" && editRow_ >= 0 && editRow_ < draft_.calc.lines.size()) {
            draft_.calc.lines[editRow_] = l;
            draft_.lineSources[editRow_].note = lineNote_->text();
            recalc();
        } else {
            addLine(l);
            draft_.lineSources.resize(draft_.calc.lines.size());
            draft_.lineSources.last().note = lineNote_->text();
            showBill();
        }
    } catch (const DecimalRangeError&) {
        ui::ShowInfo(QStringLiteral("销货金额超出范围。"), Tip);
        return false;
    }
    return true;
}

bool FrmSales::beginEditLine()
{
    const int row = grid_->currentRow();
    if (deskKind() || row < 0 || row >= draft_.calc.lines.size()) return false;
    if (lineMode_ == u"浏览") showLine(row);
    lineMode_ = QStringLiteral("修改");
    editRow_ = row;
    editorItem_ = draft_.calc.lines[row];
    applyLineMode();
    lockDetail(false);
    focusByCode(100);
    setToolbarState();
    return true;
}

void FrmSales::beginAddLine()
{
    // A line being changed is let go unwritten; the editors start empty with a quantity of one.
    lineMode_ = QStringLiteral("增加");
    editRow_ = -1;
    {
        const QSignalBlocker quiet(grid_);
        if (draft_.calc.lines.isEmpty()) grid_->setCurrentCell(-1, -1);
        else grid_->setCurrentCell(int(draft_.calc.lines.size()) - 1, CCode);
    }
    applyLineMode();
    editorItem_.reset();
    lowestPrice_ = Decimal();
    for (QLineEdit* e : {code_, goodsName_, price_, qty_, lineNote_, lineRate_, linePoints_}) e->clear();
    qty_->setText(QStringLiteral("1"));
    lockDetail(false);
    setToolbarState();
}

void FrmSales::endLineEdit()
{
    lineMode_ = QStringLiteral("浏览");
    editRow_ = -1;
    showLine(std::max(0, grid_->currentRow()));
    applyLineMode();
    lockDetail(true);
    setToolbarState();
    if (grid_->isVisible()) grid_->setFocus();
}

bool FrmSales::showLine(int row)
{
    if (lineMode_ != u"浏览") return true;
    if (row < 0 || row >= grid_->rowCount()) return false;
    {
        const QSignalBlocker quiet(grid_);
        grid_->setCurrentCell(row, CCode);
        grid_->selectRow(row);
    }
    if (QTableWidgetItem* item = grid_->item(row, CDesk)) grid_->scrollToItem(item);
    auto cell = [this, row](int column) { return grid_->item(row, column) ? grid_->item(row, column)->text() : QString(); };
    const std::pair<QLineEdit*, int> shown[] = {{code_, CCode},  {goodsName_, CName}, {price_, CPrice},  {qty_, CQty},
                                                {lineNote_, CNote}, {linePoints_, CPoints}};
    for (const auto& [box, column] : shown) box->setText(cell(column));
    QString rate = cell(CRate);
    lineRate_->setText(rate.remove(u'%'));
    if (row < draft_.calc.lines.size()) {
        editorItem_ = draft_.calc.lines[row];
        lowestPrice_ = Decimal();
    } else {
        editorItem_.reset();
    }
    for (QLineEdit* e : {code_, goodsName_, price_, qty_, lineNote_, lineRate_, linePoints_}) e->setModified(false);
    return true;
}

// The grid follows the line mode: disabled while a line is entered or changed, the line being
// changed (or, between lines, the current one) highlighted.
void FrmSales::applyLineMode()
{
    const int row = grid_->currentRow();
    if (row >= 0 && row < grid_->rowCount())
        if (QTableWidgetItem* item = grid_->item(row, CDesk)) grid_->scrollToItem(item);
    grid_->setEnabled(lineMode_ == u"浏览");
    if (lineMode_ == u"增加") {
        grid_->clearSelection();
    } else if (row >= 0 && (lineMode_ == u"修改" || !draft_.calc.lines.isEmpty())) {
        const QSignalBlocker quiet(grid_);
        grid_->selectRow(row);
    }
}

void FrmSales::lockDetail(bool locked)
{
    detailLocked_ = locked;
    applyDetailLock();
    for (QLineEdit* e : {code_, price_, qty_, lineNote_, lineRate_, linePoints_}) e->setModified(false);
}

void FrmSales::applyDetailLock()
{
    for (QLineEdit* e : {code_, qty_, lineNote_, linePoints_}) e->setReadOnly(detailLocked_);
    price_->setReadOnly(detailLocked_ || !priceOpen_);
    lineRate_->setReadOnly(detailLocked_ || !lineRateOpen_);
    picker_->setEnabled(!detailLocked_);
}

void FrmSales::pressUpdate()
{
    if (browsing()) return;
    if (lineMode_ == u"增加") {
        if (commitEditor()) {
            beginAddLine();
            focusByCode(100);
        }
    } else if (lineMode_ == u"修改") {
        if (commitEditor()) endLineEdit();
    }
    setToolbarState();
}

void FrmSales::pressEscape()
{
    if (lineMode_ == u"修改") {
        endLineEdit();
        if (draft_.calc.rules.priceType.contains(QStringLiteral("折扣"))) focusByCode(15);
        else if (ways_[PayCard]->isChecked()) focusByCode(WayCodes[PayCard]);
        else if (ways_[PayCash]->isChecked()) focusByCode(WayCodes[PayCash]);
    } else if (lineMode_ == u"浏览" || lineMode_ == u"增加") {
        reject();
    }
}

bool FrmSales::addGoods(const QString& code, Decimal qty, std::optional<Decimal> price)
{
    if (!editing()) return false;
    if (lineMode_ != u"增加") beginAddLine();
    code_->setText(code);
    editorItem_.reset();
    if (!findGoods(code)) return false;
    if (price) price_->setText(price->toString());
    qty_->setText(qty.toString());
    if (!commitEditor()) return false;
    beginAddLine();
    return true;
}

void FrmSales::pickGoods()
{
    if (!editing() || deskKind()) return;
    if (!goodsPicker()) {
        ui::ShowCritical(QStringLiteral("商品资料程序没有安装！"), windowTitle());
        return;
    }
    const std::optional<QString> code = goodsPicker()(code_->text().trimmed(), storage_->currentData().toString().trimmed());
    if (!code || code->isEmpty()) return;
    if (findGoods(*code)) focusByCode(102);
}

bool FrmSales::findClient(const QString& column, const QString& value)
{
    const QString v = value.trimmed();
    auto clear = [this] {
        clientNo_->clear();
        clientName_->setEditText(QString());
        memberName_->clear();
        introducer_->clear();
        draft_.clientNo.clear();
    };
    bool found = true;
    if (v.isEmpty()) {
        clear();
    } else {
        try {
            AisUse use(false);
            const QString sql = column == QStringLiteral("FClientName")
                                    ? QStringLiteral("SELECT FClientNo, FClientName, FIntroducerNo FROM Client WHERE FClientName = ?")
                                    : QStringLiteral("SELECT FClientNo, FClientName, FIntroducerNo FROM Client WHERE FClientNo = ?");
            const Recordset rs = use.connection().query(sql, {v});
            if (rs.isEmpty()) {
                clear();
                found = false;
                ui::MsgBox(QStringLiteral("没有此会员！"), ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("规则检测"));
            } else {
                draft_.clientNo = rs.text(QStringLiteral("FClientNo"));
                clientNo_->setText(draft_.clientNo);
                clientName_->setEditText(rs.text(QStringLiteral("FClientName")));
                memberName_->setText(rs.text(QStringLiteral("FClientName")));
                introducer_->setText(rs.text(QStringLiteral("FIntroducerNo")));
            }
        } catch (const DbError& e) {
            ui::MsgBox(e.description(), ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("规则检测"));
            found = false;
        }
    }
    clientNo_->setModified(false);
    clientName_->lineEdit()->setModified(false);
    return found;
}

bool FrmSales::findPos(const QString& posNo)
{
    try {
        AisUse use(false);
        const std::optional<Workstation> w = FindWorkstation(use.connection(), posNo);
        if (!w) {
            if (!posNo.trimmed().isEmpty()) ui::ShowCritical(QStringLiteral("此工作端不存在！"), G().ProductName);
            pos_->clear();
            return false;
        }
        if (pos_->text() != w->no) pos_->setText(w->no);
        if (workstations_->currentText() != w->name) {
            const int i = workstations_->findText(w->name);
            if (i >= 0) workstations_->setCurrentIndex(i);
        }
        return true;
    } catch (const DbError& e) {
        ui::ShowCritical(e.description(), windowTitle());
        return false;
    }
}

bool FrmSales::findEmployee(const QString& column, const QString& value)
{
    try {
        AisUse use(false);
        const QString sql = column.compare(QStringLiteral("FName"), Qt::CaseInsensitive) == 0
                                ? QStringLiteral("SELECT FNo, FName FROM MMEmployee WHERE FName = ?")
                                : QStringLiteral("SELECT FNo, FName FROM MMEmployee WHERE FNo = ?");
        const Recordset rs = use.connection().query(sql, {value.trimmed()});
        if (rs.isEmpty()) {
            if (!value.trimmed().isEmpty()) ui::ShowCritical(QStringLiteral("此员工不存在！"), G().ProductName);
            employeeNo_->clear();
            employee_->setCurrentIndex(0);
            return false;
        }
        employeeNo_->setText(rs.text(QStringLiteral("FNo")));
        const int i = employee_->findText(rs.text(QStringLiteral("FName")));
        if (i >= 0) employee_->setCurrentIndex(i);
        return true;
    } catch (const DbError& e) {
        ui::ShowCritical(e.description(), windowTitle());
        return false;
    }
}

bool FrmSales::readCard(const QString& cardNoText)
{
    const QString cardNo = cardNoText.trimmed();
    // A stored bill keeps its totals: only a new bill is recomputed.
    auto refresh = [this] {
        if (editing()) recalc();
        else showBill();
    };
    auto clearCard = [this](bool payments = true) {
        draft_.cardNo.clear();
        draft_.calc.card = SalesCardInfo{};
        cardDeductFlag_.clear();
        cardAddFlag_.clear();
        cardMoney_ = Decimal();
        // The card's boxes and the member's name and level go with it; the member number stays.
        for (QLineEdit* e : {card_, cardType_, cardMoneyBox_, cardPointsBox_, cardCount_, cardVisits_, cardSpent_,
                             cardToppedUp_, memberName_})
            e->clear();
        card_->setModified(false);
        // The stored-value payment cannot outlive the card that paid it; a new bill goes back to cash.
        if (!payments) return;
        if (ways_[PayCard]->isChecked()) setWay(PayCard, false);
        if (editing() && !ways_[PayCash]->isChecked()) setWay(PayCash, true);
    };
    if (cardNo.isEmpty()) {
        clearCard();
        refresh();
        return true;
    }
    try {
        AisUse use(false);
        Recordset row;
        const cards::CardLookup found = cards::LookUpCard(use.connection(), cardNo, &row);
        if (found != cards::CardLookup::Sold) {
            clearCard();
            // The bill's own words for a card it cannot take; the card prompt has its own.
            ui::MsgBox(found == cards::CardLookup::NotInitialised ? QStringLiteral("此卡没有初始化。") : QStringLiteral("此卡没有销售。"),
                       ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("提醒"));
            refresh();
            return false;
        }
        // A new bill takes only a card in use, and its password when the settings ask for one.
        QString refusal;
        if (editing()) refusal = cards::SalesCardStateRefusal(row.text(QStringLiteral("FCardState")));
        if (!refusal.isEmpty()) ui::MsgBox(refusal, ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("提醒"));
        if (refusal.isEmpty() && editing() && !cards::ConfirmCardPasswordWhereAsked(row.text(QStringLiteral("FPassWord"))))
            refusal = QStringLiteral("密码");
        if (!refusal.isEmpty()) {
            clearCard();
            refresh();
            return false;
        }
        SalesCardInfo& c = draft_.calc.card;
        c = SalesCardInfo{};
        c.cardNo = row.text(QStringLiteral("FCardNo"));
        c.type = row.text(QStringLiteral("FCardTypeNo"));
        c.earnsPoints = row.boolean(QStringLiteral("FSumMarkFlag"));
        c.countCard = row.boolean(QStringLiteral("FCountFlag"));
        c.addFlag = row.boolean(QStringLiteral("FAddFlag")) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        c.rebateFlag = row.boolean(QStringLiteral("FRebateFlag")) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        c.consumeAddFlag = row.boolean(QStringLiteral("FConsumeAddFlag")) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        c.points = row.decimal(QStringLiteral("FSumMark"));
        c.totalCount = row.decimal(QStringLiteral("FTotalCount"));
        c.totalConsume = row.decimal(QStringLiteral("FTotalConsume"));
        cardDeductFlag_ = row.boolean(QStringLiteral("FDecFlag")) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        cardAddFlag_ = c.addFlag;
        cardMoney_ = row.decimal(QStringLiteral("FMoney"));
        draft_.cardNo = c.cardNo;
        card_->setText(c.cardNo);
        card_->setModified(false);
        cardType_->setText(row.text(QStringLiteral("FCardType")));
        // A stored bill shows the balance and points it stored; a new bill the card's own.
        if (editing()) {
            cardMoneyBox_->setText(cardMoney_.toString());
            cardPointsBox_->setText(c.points.toString());
        }
        cardCount_->setText(row.decimal(QStringLiteral("FCntRemain")).toString());
        cardVisits_->setText(c.totalCount.toString());
        cardSpent_->setText(c.totalConsume.toString());
        cardToppedUp_->setText(row.decimal(QStringLiteral("FSumAddMoney")).toString());
        const QString member = row.text(QStringLiteral("FClientNo"));
        if (!member.isEmpty()) findClient(QStringLiteral("FClientNo"), member);
        if (editing() && cards::AutomaticCardPayment(setting("FDefauleSK_Opt"), cardDeductFlag_ == QStringLiteral("TRUE"), cardMoney_, kind_.sign)
            && !ways_[PayCard]->isChecked())
            setWay(PayCard, true);
        refresh();
        return true;
    } catch (const DbError& e) {
        clearCard(false);  // the payment ways stay as they are
        refresh();
        ui::ShowCritical(QStringLiteral("操作会员卡表失败！\r\n") + e.description(), QStringLiteral("错误"));
        return false;
    }
}

void FrmSales::setWay(int way, bool ticked)
{
    ways_[way]->setChecked(ticked);
    onWayClicked(way);
}

void FrmSales::setWayAmount(int way, Decimal amount)
{
    if (!ways_[way]->isChecked()) return;
    amounts_[way]->setText(amount.toString());
    amounts_[way]->setModified(true);
    validateField(amounts_[way]);
}

// The due and the change after a payment or the round-off changed: the round-off as it stands.
void FrmSales::calcDueAndChange()
{
    SalesBillCalc& b = draft_.calc;
    b.due = AmountDue(b.afterDiscount, b.countAmount, b.waiver, b.roundOff, b.rules.amountPlaces);
    b.change = Change(b.due, b.paid, b.rules.amountPlaces);
}

void FrmSales::setRoundOffManual(bool ticked, Decimal typed)
{
    {
        const QSignalBlocker b(roundBox_);
        roundBox_->setChecked(ticked);
    }
    draft_.calc.roundOffManual = ticked;
    draft_.calc.roundOff = ticked ? typed : Decimal();
    // Unticked, the round-off is 0 until the next recalculation brings the automatic one back.
    if (!ticked) roundOffUnticked_ = true;
    calcDueAndChange();
    showBill();
}

std::optional<QString> FrmSales::secondLogin(const QString& right, const QString& rightWord)
{
    LoginArgsRecord login;
    login.Mode = LoginMode::Authorize;
    frmLogin dialog(login, this);
    if (!ui::OpenFormModal(dialog, login.Mode) || login.Mode != QStringLiteral("OK")) return std::nullopt;
    if (!HasRight(right, login.Rights)) {
        ui::ShowCritical(QStringLiteral("操作员“") + login.OperatorName + QStringLiteral("”没有") + rightWord
                             + QStringLiteral("权限！"),
                         Tip);
        return std::nullopt;
    }
    return login.OperatorName;
}

void FrmSales::onRoundOffClicked(bool on)
{
    if (!editing() || roundBusy_) return;
    roundBusy_ = true;
    // An operator without the right needs a second operator who holds it.
    if (on && !HasRight(QStringLiteral("RYML"), G().OperatorRights) && !secondLogin(QStringLiteral("RYML"), QStringLiteral("抹零")))
        on = false;
    Decimal typed;
    try {
        if (on) typed = boxNumber(roundOff_);
    } catch (const DecimalRangeError&) {
        ui::ShowInfo(DecimalRangeError::message(), Tip);
        roundOff_->clear();
    }
    setRoundOffManual(on, typed);
    focusByCode(26);
    roundBusy_ = false;
}

void FrmSales::onWayClicked(int way)
{
    QCheckBox* box = ways_[way];
    if (!editing() || wayBusy_) {
        if (!wayBusy_) {
            const QSignalBlocker b(box);
            box->setChecked(!draft_.calc.paid[way].isZero());
        }
        return;
    }
    wayBusy_ = true;
    if (box->isChecked()) {
        QString refusal;
        if (way == PayCard && (draft_.cardNo.isEmpty() || cardDeductFlag_ != QStringLiteral("TRUE")))
            refusal = QStringLiteral("没有指定会员卡或者不是储值卡！");
        if (way == PayAccount) {
            if (draft_.cardNo.isEmpty()) refusal = QStringLiteral("没有指定会员，所以不能记帐！");
            // Asked against the stored hash whatever 记帐密码规则 says: nothing reads that rule.
            else if (!cards::ConfirmOperatorPassword(setting("记帐密码"), QStringLiteral("请输入记帐密码：")))
                box->setChecked(false);
        }
        if (!refusal.isEmpty()) {
            ui::ShowCritical(refusal, Tip);
            box->setChecked(false);
        }
        // 免单 is signed off by a second operator who holds the right, every time it is ticked.
        if (way == PayFree && box->isChecked()) {
            if (auto who = secondLogin(QStringLiteral("QDQX"), QStringLiteral("签单"))) draft_.freeApprover = *who;
            else box->setChecked(false);
        }
    }
    if (way == PayFree && !box->isChecked()) draft_.freeApprover.clear();
    SalesBillCalc& b = draft_.calc;
    if (box->isChecked()) {
        b.due = AmountDue(b.afterDiscount, b.countAmount, b.waiver, b.roundOff, b.rules.amountPlaces);
        b.paid[way] = FillRemainder(b.due, b.paid, way, b.rules.amountPlaces);
    } else {
        b.paid[way] = Decimal();
    }
    if (way == PayCash) b.cashTicked = box->isChecked();
    calcDueAndChange();
    showBill();
    focusByCode(WayCodes[way]);
    wayBusy_ = false;
}

void FrmSales::deleteCurrentLine()
{
    const int row = grid_->currentRow();
    // A stored bill's lines stay: removing one would recompute its totals from lines loaded
    // without their formulas.
    if (!editing() || row < 0 || row >= draft_.calc.lines.size()) return;
    // A checkout line goes back to its desk unsettled: the posting settles only the lines it is
    // given, and hands the desks back the lines taken off.
    if (row < draft_.lineSources.size()) {
        if (const QString guid = draft_.lineSources[row].guid; deskKind() && !guid.isEmpty()) draft_.unbilledLines << guid;
        draft_.lineSources.removeAt(row);
    }
    draft_.calc.lines.removeAt(row);
    draft_.lineDesks.removeAt(row);
    lineNumbers_.clear();  // a counter bill's lines are numbered afresh
    recalc();
    // The editors keep the removed line when none is left.
    lineMode_ = QStringLiteral("浏览");
    editRow_ = -1;
    const int lines = int(draft_.calc.lines.size());
    if (lines > 0) showLine(std::min(lines - 1, row));
    applyLineMode();
    lockDetail(true);
    grid_->setFocus();
    setToolbarState();
}

void FrmSales::headerToDraft()
{
    // The boxes keep their texts trimmed, as the bill stores them.
    for (QLineEdit* box : {employeeNo_, sender_, receiver_, note_})
        if (box->text() != box->text().trimmed()) box->setText(box->text().trimmed());
    draft_.employeeNo = employeeNo_->text().trimmed();
    draft_.employeeName = employee_->currentText();
    draft_.sender = sender_->text();
    draft_.receiver = receiver_->text();
    draft_.note = note_->text();
    draft_.storageNo = storage_->currentData().toString().trimmed();
    draft_.word = draft_.calc.word;
    draft_.billName = args_.BillName;
}

bool FrmSales::save() { return saveBill(false); }

bool FrmSales::saveBill(bool andPrint)
{
    if (!editing() || saved_) return false;
    // A box still being typed in is checked before the bill is.
    if (QWidget* f = focusWidget(); f && codeOf_.contains(f) && !validateField(f)) return false;
    headerToDraft();
    const SalesBillCalc& b = draft_.calc;
    // A desk checkout may settle its desks without lines.
    if (!deskKind() && b.lines.isEmpty()) {
        ui::ShowCritical(QStringLiteral("没有销售明细！"));
        code_->setFocus();
        return false;
    }
    if (draft_.billNo.isEmpty()) {
        ui::ShowCritical(QStringLiteral("单据号未指定！"));
        return false;
    }
    const Decimal change = b.change.value_or(Decimal());
    PaymentBlock block;
    block.afterDiscount = b.afterDiscount;
    block.roundedFrom = b.afterDiscount - b.countAmount - b.waiver;
    block.roundOff = b.roundOff;
    block.roundOffTyped = b.roundOffManual;
    block.roundOffAutomatic = AutomaticRoundOff(b.rules, block.roundedFrom);
    block.due = b.due;
    block.paid = b.paid;
    block.change = change;
    // The posting's checks in their order, the payment last; the payment alone without them. A
    // typed round-off is held to its bounds here too: the lines may have changed since it was typed.
    std::optional<SalesRefusal> refusal = seams_.check ? seams_.check(draft_) : RefusePayments(block);
    if (!refusal && b.roundOffManual) {
        if (const auto refused = RoundOffRefusal(b.roundOff, block.roundedFrom, block.roundOffAutomatic))
            refusal = SalesRefusal{*refused, 26, true};
    }
    if (refusal) {
        if (refusal->information) ui::MsgBox(refusal->message, ui::Buttons::Ok, ui::Icon::Information, Tip);
        else ui::ShowCritical(refusal->message);
        if (refusal->focus == -2) code_->setFocus();
        else if (refusal->focus >= 0) focusByCode(refusal->focus);
        return false;
    }
    display_.show(QStringLiteral("找零"), change);
    QString error;
    if (!seams_.save || !seams_.save(draft_, error)) {
        ui::ShowCritical(error.isEmpty() ? QStringLiteral("保存失败！") : error, G().ProductName);
        return false;
    }
    // Saved once the posting committed; a failed print is its own matter and can be repeated.
    saved_ = true;
    ui::MsgBox(QStringLiteral("［") + args_.BillName + QStringLiteral("］保存成功！"), ui::Buttons::Ok, ui::Icon::Information,
               Tip);
    // The bill is committed before the printer is asked, so a failed print leaves it to print again.
    if (andPrint) {
        print::JobOptions words;
        words.failureText = QStringLiteral("打印失败！");
        words.failureTitle = windowTitle();
        printAgain(words);
    } else if (setting("FSalesPrintFlag") == QStringLiteral("保存后打印")) {
        printAgain();
    }
    if (deskKind()) {
        args_.Mode = QStringLiteral("OK");
        accept();
        return true;
    }
    // A counter bill is followed by the next.
    newBill();
    return true;
}

bool FrmSales::printAgain(const print::JobOptions& options)
{
    if (!saved_ && !browsing()) return false;
    return seams_.print ? seams_.print(draft_, printSettings(), options) : true;
}

QString FrmSales::text(const QString& box) const
{
    if (auto* e = findChild<QLineEdit*>(box)) return e->text();
    return {};
}

QString FrmSales::abandonQuestion() const
{
    return QStringLiteral("放弃正在编辑") + args_.BillName + QStringLiteral("的保存吗？");
}

void FrmSales::done(int result)
{
    if (deskKind()) {
        args_.Mode = saved_ ? QStringLiteral("OK") : QStringLiteral("CANCEL");
    } else if (editing()) {
        if (!ConfirmAbandon()) return;
        args_.Mode = QStringLiteral("CANCEL");
    }
    QDialog::done(result);
}

// Closing: a new counter bill given up answers "CANCEL" (its question asked first, and No keeps the
// form open); a desk kind answers whether its bill was saved.
void FrmSales::reject()
{
    const bool newCounterBill = !deskKind() && editing();
    leaving_ = true;
    const bool closed = closeForm();
    leaving_ = false;
    if (!closed) return;
    if (newCounterBill) args_.Mode = QStringLiteral("CANCEL");
    QDialog::reject();
}

void FrmSales::closeEvent(QCloseEvent* event)
{
    const bool newCounterBill = !deskKind() && editing();
    leaving_ = true;
    BillFormBase::closeEvent(event);
    leaving_ = false;
    if (!event->isAccepted()) return;
    if (newCounterBill) args_.Mode = QStringLiteral("CANCEL");
    if (deskKind()) args_.Mode = saved_ ? QStringLiteral("OK") : QStringLiteral("CANCEL");
}

void FrmSales::command(const QString& key)
{
    if (key == u"保存") {
        if (editing()) save();
        else if (browsing() && !deskKind()) newBill();
    } else if (key == u"打印") {
        // Only while 保存 may be pressed: a stored bill prints, a new one is saved and printed.
        const QAction* saveButton = toolbarAction(QStringLiteral("保存"));
        const QAction* printButton = toolbarAction(QStringLiteral("打印"));
        if (saveButton && saveButton->isEnabled() && printButton && printButton->isEnabled()) {
            if (browsing()) printAgain();
            else if (editing()) saveBill(true);
        }
    } else if (key == u"页面") {
        QString settings = printSettings();
        print::OpenPrintSetup(settings, QStringLiteral("销货单"));
        setPrintSettings(settings);
    } else if (key == u"钱箱") {
        display_.show(QStringLiteral("实收金额"), boxNumber(due_));
        QAction* drawer = toolbarAction(QStringLiteral("钱箱"));
        if (drawer && drawer->isVisible()) print::OpenCashDrawer(setting("FDoorIO"), QString());
    } else if (key == u"帐单浏览") {
        browseBills();
    } else if (key == u"定位" || key == u"指定单号") {
        locateBill(args_.BillName, QStringLiteral("查找指定") + args_.BillName, args_.Group);
    } else if (!MoveDirection(key).isEmpty()) {
        moveBill(key, args_.Group);
    } else if (key == u"调阅") {
        memberRecords();
    } else if (key == u"引入单据") {
        importBill();
    } else if (key == u"设置") {
        cards::OpenOptions(QStringLiteral("2"));
        if (editing()) {
            readRules();
            applyPriceKind();
            recalc();
            // The editors go back to their state under the new settings.
            if (lineMode_ == u"增加") beginAddLine();
            else if (lineMode_ == u"浏览") showLine(std::max(0, grid_->currentRow()));
        }
    } else if (key == u"增加") {
        // A new line: the item code box takes the focus; pressed again ("更新") the line is written.
        if (toolbarAction(QStringLiteral("增加"))->text() == u"更新") {
            if (commitEditor()) endLineEdit();
        } else if (editing()) {
            beginAddLine();
            focusByCode(100);
        }
    } else if (key == u"取消") {
        endLineEdit();
        focusByCode(15);
    } else if (key == u"修改") {
        if (toolbarAction(QStringLiteral("修改"))->text() == u"更新") {
            if (commitEditor()) endLineEdit();
        } else {
            beginEditLine();
        }
    } else if (key == u"删除") {
        deleteCurrentLine();
    } else if (key == u"帮助") {
        ui::MsgBox(QStringLiteral("Ｆ１　　　帮助　　　　　　Ｆ７　　　增加明细　　　　　　\n\rＦ２　　　存盘　　　　　　Ｆ８　　　修改明细\n\r"
                                  "Ｆ３　　　查找商品　　　　Ｆ９　　　备用\n\rＦ４　　　收款　　　　　　Ｆ１０　　备用\n\r"
                                  "Ｆ５　　　卡号　　　　　　Ｆ１１　　调阅客户消费记录\n\rＦ６　　　输入商品信息　　Ｆ１２　　开钱箱"),
                   ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("帮助"));
    } else if (key == u"关闭") {
        reject();
        return;
    }
    setToolbarState();
}

void FrmSales::enterBrowse()
{
    args_.Mode = QStringLiteral("浏览");
    setWindowTitle(args_.BillName + QStringLiteral(" - 浏览"));
    showBill();
}

void FrmSales::setBrowsePeriod(int periodCode)
{
    args_.Period = periodCode == 0 ? QStringLiteral("*") : QString::number(periodCode);
}

bool FrmSales::showStoredBill(const cards::BillMove& move)
{
    std::optional<StoredSalesBillKey> key;
    try {
        AisUse use(false);
        Connection& c = use.connection();
        const QString word = move.word.trimmed();
        // No word and no direction: the first bill.
        const QString direction = move.direction.isEmpty() && word.isEmpty() ? QStringLiteral("TOP") : move.direction;
        if (direction.isEmpty()) {
            key = ReadStoredSalesBillKey(c, args_.Period, word, move.number);
        } else {
            const std::optional<int> found = findStoredBill(c, QStringLiteral("ICSales"), args_.Period, word, direction, move.serial);
            if (found.value_or(0) > 0) key = ReadStoredSalesBillKey(c, args_.Period, word, move.number, *found);
        }
    } catch (const DbError& e) {
        ui::ShowCritical(QStringLiteral("程序在执行OPTION操作时发生错误。\r\n") + e.description(),
                         args_.BillName + QStringLiteral("查询"));
        return false;
    }
    if (!key || !openStored(key->period, key->group, key->num)) return false;
    draft_.serial = key->serial;
    endLineEdit();
    return true;
}

// 上一张 and 下一张 step from the bill on show; with none on show, or while a new bill is entered,
// both go to the last bill, and 下一张 steps on only while browsing.
QString FrmSales::stepDirection(const QString& direction, int serial) const
{
    if (direction == u"PREV") return serial ? direction : QStringLiteral("END");
    if (!serial || editing()) return QStringLiteral("END");
    return browsing() ? direction : QString();
}

// Opens the report window on a list of sales bills to choose from; the bill chosen, if any.
std::optional<FrmSales::BillKey> FrmSales::chooseStoredBill(const QString& reportId, const QString& filter,
                                                            const QVariantList& values, const QString& caption)
{
    ReportArgs report;
    report.Mode = QStringLiteral("BROWSER");
    report.ReportId = reportId;
    report.TableKey = report.TableKey2 = QStringLiteral("SALES");
    report.Filter = filter;
    report.FilterValues = values;
    report.Action = QStringLiteral("选择单据");
    report.Caption = caption;
    OpenReportWindow(report, this);
    if (report.Mode == QStringLiteral("ERROR")) return std::nullopt;
    BillKey key{GetParamLine(report.Caption, QStringLiteral("FPeriod"), QStringLiteral("0")),
                GetParamLine(report.Caption, QStringLiteral("FGroup"), QStringLiteral("销")),
                GetParamLine(report.Caption, QStringLiteral("FNum"), QString())};
    if (key.num.isEmpty() || !mayGiveUp()) return std::nullopt;
    return key;
}

// 帐单浏览: the stored bills of this word in the report window; the bill chosen there is opened.
void FrmSales::browseBills()
{
    const auto key = chooseStoredBill(QStringLiteral("347"), QStringLiteral("FGroup = ?"), {draft_.calc.word},
                                      QStringLiteral("浏览") + args_.BillName + QStringLiteral("记录"));
    if (!key) return;
    reverseWord_.clear();
    openStored(key->period, key->group, key->num);
}

// 调阅: the member's consumption records.
void FrmSales::memberRecords()
{
    ReportArgs report;
    report.Mode = QStringLiteral("BROWSER");
    report.ReportId = QStringLiteral("313");
    report.TableKey = report.TableKey2 = QStringLiteral("SALESDETAIL");
    report.Filter = QStringLiteral("FClientNo = ?");
    report.FilterValues = {clientNo_->text().trimmed()};
    OpenReportWindow(report, this);
}

// 引入单据 of the return kinds: the sold bill chosen in the report window becomes this return bill.
// At the front desk only the bills of the current shift are offered.
void FrmSales::importBill()
{
    if (!editing()) return;
    const QString source = deskKind() ? QStringLiteral("消费") : QStringLiteral("外卖");
    QString filter = QStringLiteral("FGroup = ?");
    QVariantList values{source};
    if (Profile().role == QStringLiteral("前台")) {
        filter += QStringLiteral(" AND 班次ID = ?");
        values << G().ShiftInfo.ShiftId;
    }
    const auto key = chooseStoredBill(QStringLiteral("348"), filter, values,
                                      deskKind() ? QStringLiteral("浏览结帐单记录") : QStringLiteral("浏览外卖单记录"));
    if (!key || key->group != source) return;
    const QString period = key->period, group = key->group, num = key->num;
    if (refusedInPastYear(cards::PastYearText())) return;
    const SalesDraft kept = draft_;
    const QString keptMode = args_.Mode;
    if (!openStored(period, group, num)) {
        draft_ = kept;
        args_.Mode = keptMode;
        return;
    }
    takeOverAsReturn(kind_.word, false);
}

QWidget* FrmSales::controlOfCode(int code) const { return codes_.value(code, nullptr); }

QWidget* FrmSales::focusByCode(int code)
{
    if (code == -1) return nullptr;
    if (code >= 800) {
        ui::MsgBox(QStringLiteral("不存在该控件种类!"));
        return nullptr;
    }
    QWidget* w = controlOfCode(code);
    if (!w) return nullptr;
    // Hidden with its frame counts as hidden: the desk kinds' line editors pass the focus on.
    if (!w->isVisibleTo(this) || !w->isEnabled()) return w;
    w->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(w); e && code < 500) e->setSelection(0, int(e->text().trimmed().size()));
    return nullptr;
}

void FrmSales::keyNav(QWidget* from, int key)
{
    if (!validateField(from)) return;
    const int code = codeOf_.value(from, -1);
    if (code < 0) return;
    const bool forward = key != Qt::Key_Up;
    int next = forward ? links_.value(code, {-1, -1}).first : links_.value(code, {-1, -1}).second;
    // The note of a counter line commits it with Enter (a return's only while points are not shown).
    // So do the line's rate and, on a return, its points.
    if (key != Qt::Key_Down && key != Qt::Key_Up && (code == 103 || code == 112 || code == 111)) {
        const QAction* points = toolbarAction(QStringLiteral("积分显示"));
        const QString& word = draft_.calc.word;
        if ((word == QStringLiteral("外卖") && code != 111)
            || (word == QStringLiteral("退卖") && (code == 111 || !(points && points->isChecked()))))
            next = 701;
    }
    for (int hops = 0; hops < 100 && next != -1; ++hops) {
        QWidget* passed = focusByCode(next);
        if (!passed) return;
        const int c = codeOf_.value(passed, next);
        next = forward ? links_.value(c, {-1, -1}).first : links_.value(c, {-1, -1}).second;
    }
}

void FrmSales::setupGrid()
{
    const int rowHeight = std::max(1, grid_->verticalHeader()->defaultSectionSize());
    visibleRows_ = std::max(1, grid_->viewport()->height() / rowHeight);
    if (grid_->rowCount() < visibleRows_ + 1) grid_->setRowCount(visibleRows_ + 1);
    alignTotalsBar();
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
    const int inner = height - 6;
    before_->setGeometry(3, 3, std::max(0, barLabels_[6]->width() - 6), inner);
    const int caption = pointsCaption_->sizeHint().width();
    pointsCaption_->setGeometry(4, 3, caption, inner);
    points_->setGeometry(caption + 7, 3, std::max(0, barLabels_[7]->width() - caption - 10), inner);
}

bool FrmSales::eventFilter(QObject* watched, QEvent* event)
{
    if (totalsBar_ && (watched == grid_->viewport() || watched == totalsBar_) && event->type() == QEvent::Resize) setupGrid();
    if (watched == grid_ && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        deleteCurrentLine();
        return true;
    }
    auto* w = qobject_cast<QWidget*>(watched);
    // The reader's keys, as every card box of the card bills takes them; Enter reads the card.
    if (swipeEvent(watched, event, editing())) return true;
    if (w && codeOf_.contains(w)) {
        if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            const bool nav = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down
                             || k->key() == Qt::Key_Up;
            if (nav && !(k->modifiers() & Qt::ShiftModifier)) {
                keyNav(w, k->key() == Qt::Key_Up || k->key() == Qt::Key_Down ? k->key() : int(Qt::Key_Return));
                return true;
            }
            // The space bar in a payment amount ticks or unticks its way.
            if (k->key() == Qt::Key_Space) {
                for (int way = 0; way < PayWayCount; ++way)
                    if (w == amounts_[way] && editing()) {
                        ways_[way]->setFocus();
                        setWay(way, !ways_[way]->isChecked());
                        return true;
                    }
                if (w == roundOff_ && editing()) {
                    roundBox_->setChecked(!roundBox_->isChecked());
                    onRoundOffClicked(roundBox_->isChecked());
                    return true;
                }
            }
        } else if (event->type() == QEvent::FocusOut && !validating_) {
            // Leaving a changed box validates it; a refusal brings the cursor back.
            auto* e = qobject_cast<QLineEdit*>(w);
            if (e && e->isModified() && editing() && !validateField(w))
                QTimer::singleShot(0, e, [e] { e->setFocus(); });
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The form keeps its first width and never becomes lower than at first.
void FrmSales::showEvent(QShowEvent* event)
{
    BillFormBase::showEvent(event);
    if (firstSize_.isValid()) return;
    firstSize_ = size();
    setFixedWidth(firstSize_.width());
    setMinimumHeight(firstSize_.height());
}

void FrmSales::keyPressEvent(QKeyEvent* event)
{
    const bool plain = !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    switch (event->key()) {
    case Qt::Key_F1:
        command(QStringLiteral("帮助"));
        return;
    case Qt::Key_F2:
        if (editing()) command(QStringLiteral("保存"));
        return;
    case Qt::Key_F3:
        if (!picker_->isHidden() && picker_->isEnabled()) pickGoods();
        return;
    case Qt::Key_F4:
        if (!plain) break;
        focusByCode(15);
        return;
    case Qt::Key_F5:
        if (!plain) break;
        focusByCode(14);
        return;
    case Qt::Key_F6:
        if (!plain) break;
        [[fallthrough]];
    case Qt::Key_F7:
        // On a stored bill too: Update commits nothing there.
        beginAddLine();
        focusByCode(100);
        return;
    case Qt::Key_F8:
        if (!plain) break;
        if (focusWidget() == grid_) beginEditLine();
        else endLineEdit();
        return;
    case Qt::Key_Escape:
        if (!plain) break;
        pressEscape();
        return;
    case Qt::Key_F11:
        if (!plain) break;
        command(kind_.sign < 0 ? QStringLiteral("引入单据") : QStringLiteral("调阅"));
        return;
    case Qt::Key_F12:
        if (!plain) break;
        command(QStringLiteral("钱箱"));
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
    case Qt::Key_Up:
        if (QWidget* f = focusWidget(); plain && f && codeOf_.contains(f)) {
            keyNav(f, event->key() == Qt::Key_Enter ? int(Qt::Key_Return) : event->key());
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

namespace {
// An amount and the bill's total must not have opposite signs; 0 on either side passes.
bool oppositeSigns(Decimal amount, Decimal total)
{
    return (amount < Decimal() && total > Decimal()) || (amount > Decimal() && total < Decimal());
}
const QString SignRefusal = QStringLiteral("结算金额方向与合计金额不符，请重新输入。");
} // namespace

bool FrmSales::validateField(QWidget* box)
{
    auto* e = qobject_cast<QLineEdit*>(box);
    if (!e || !editing() || !e->isModified() || validating_) return true;
    validating_ = true;
    bool ok = true;
    try {
        const int code = codeOf_.value(box, -1);
        int way = -1;
        for (int w = 0; w < PayWayCount; ++w)
            if (WayCodes[w] == code) way = w;
        if (code == 600) {
            readCard(QString());
            ok = findClient(QStringLiteral("FClientName"), clientName_->currentText());
        } else if (code == 5) {
            readCard(QString());
            ok = findClient(QStringLiteral("FClientNo"), clientNo_->text());
        } else if (code == 14) {
            ok = readCard(card_->text());
            focusByCode(14);
        } else if (way == PayCard) {
            ok = validateCardAmount();
        } else if (way >= 0) {
            ok = validateAmount(e, way);
        } else if (code == 26) {
            ok = validateRoundOff();
        } else if (code == 15) {
            ok = validateRate();
        } else if (code == 9) {
            if (employeeNo_->text().trimmed().isEmpty()) employee_->setCurrentIndex(0);
            else ok = findEmployee(QStringLiteral("FNo"), employeeNo_->text());
        } else if (code == 100) {
            ok = validateCode();
        } else if (code == 101) {
            ok = validatePrice();
        } else if (code == 102) {
            ok = validateQty();
        } else if (code == 112) {
            ok = validateLineRate();
        } else if (code == 111) {
            ok = validateLinePoints();
        }
    } catch (const DecimalRangeError&) {
        ui::ShowInfo(DecimalRangeError::message(), Tip);
        e->clear();
        ok = false;
    }
    for (QLineEdit* other : findChildren<QLineEdit*>()) other->setModified(false);
    if (!ok) e->setModified(true);
    validating_ = false;
    return ok;
}

// Cash, voucher, on account and 免单: the sign check, then the amount formatted (0 leaves the box empty).
bool FrmSales::validateAmount(QLineEdit* box, int way)
{
    SalesBillCalc& b = draft_.calc;
    const Decimal amount = boxNumber(box);
    if (oppositeSigns(amount, b.afterDiscount)) {
        box->clear();
        b.paid[way] = Decimal();
        calcDueAndChange();
        ui::ShowInfo(SignRefusal, Tip);
        return false;
    }
    b.paid[way] = amount.roundedHalfUp(b.rules.amountPlaces);
    calcDueAndChange();
    showBill();
    if (amount.isZero()) box->clear();
    return true;
}

// The stored-value payment as the card engine rules it (the rule the posting applies too): a card
// that may pay (on a return: take refunds), the sign, and no more than the bill or the card's
// balance. Every refusal corrects the box and lets the cursor go.
bool FrmSales::validateCardAmount()
{
    SalesBillCalc& b = draft_.calc;
    const cards::CardPaymentRuling ruling = cards::RuleCardPayment({boxNumber(amounts_[PayCard]), kind_.sign, b.afterDiscount,
                                                                     cardMoney_, cardDeductFlag_ == QStringLiteral("TRUE"),
                                                                     cardAddFlag_ == QStringLiteral("TRUE")});
    const Decimal amount = ruling.amount;
    const QString& refusal = ruling.refusal;
    const QString typed = amounts_[PayCard]->text();
    b.paid[PayCard] = amount;
    calcDueAndChange();
    showBill();
    // The amount is not reformatted: it keeps the text typed, or, cut, the text of the box it was
    // cut to (the bill's total, the card's balance); emptied, nothing.
    if (refusal.isEmpty()) amounts_[PayCard]->setText(typed);
    else if (amount.isZero()) amounts_[PayCard]->clear();
    else amounts_[PayCard]->setText(refusal == QStringLiteral("超出会员卡金额！") ? cardMoneyBox_->text() : after_->text());
    if (!refusal.isEmpty()) ui::ShowInfo(refusal, Tip);
    return true;
}

// The typed round-off: between 0 and the amount it is dropped from. A refused one is not taken: the
// round-off stays as it was and the cursor stays in the box.
bool FrmSales::validateRoundOff()
{
    SalesBillCalc& b = draft_.calc;
    const Decimal typed = boxNumber(roundOff_).roundedHalfUp(b.rules.amountPlaces);
    const Decimal from = b.afterDiscount - b.countAmount - b.waiver;
    if (const auto refused = RoundOffRefusal(typed, from, AutomaticRoundOff(b.rules, from))) {
        showBill();
        ui::ShowInfo(*refused, Tip);
        return false;
    }
    setRoundOffManual(true, typed);
    return true;
}

// The whole-bill rate: not below the lowest rate on a sale; a return has no lower limit.
bool FrmSales::validateRate()
{
    SalesBillCalc& b = draft_.calc;
    const Decimal rate = boxNumber(rate_);
    if (b.rules.rebateOption == QStringLiteral("单品折扣")) {
        recalc();
        return true;
    }
    // Only a checkout and a counter sale have a lowest rate.
    if ((b.word == QStringLiteral("消费") || b.word == QStringLiteral("外卖")) && rate < b.rules.rebateLow) {
        b.billRate = b.rules.rebateLow;
        recalc();
        ui::ShowInfo(QStringLiteral("指定折扣率超过最低折扣！"), Tip);
        return false;
    }
    b.billRate = rate.roundedHalfUp(2);
    recalc();
    return true;
}

bool FrmSales::validateCode()
{
    QString code = code_->text();
    code.remove(u'\r');
    code.remove(u'\n');
    if (code.trimmed().isEmpty()) return true;
    if (!findGoods(code)) return false;
    if (setting("FSalesAddDetailOpt") != QStringLiteral("编码自动添加")) return true;
    // Added at once when the price and quantity are known; else Enter goes to what is missing.
    if (boxNumber(price_) <= Decimal()) {
        chain(100, 101, 14);
        return true;
    }
    if (boxNumber(qty_).isZero()) {
        chain(100, 102, 14);
        return true;
    }
    chain(100, 101, 14);
    pressUpdate();
    return false;
}

bool FrmSales::validatePrice()
{
    Decimal price;
    try {
        price = boxNumber(price_);
    } catch (const DecimalRangeError&) {
        price_->clear();
        ui::ShowInfo(args_.BillName + QStringLiteral("价超出范围。"), Tip);
        return false;
    }
    const int places = settingInt("FDecimalSnprc");
    if (setting("FChangeFlag") == QStringLiteral("限价") && lowestPrice_ > price) {
        price_->setText(lowestPrice_.toString(places));
        ui::ShowInfo(args_.BillName + QStringLiteral("价不得低于最低价格！"), Tip);
        return false;
    }
    price_->setText(price.roundedHalfUp(places).toString(places));
    return true;
}

bool FrmSales::validateQty()
{
    try {
        const Decimal qty = boxNumber(qty_);
        qty_->setText(qty.roundedHalfUp(settingInt("FDecimalQty")).toString(settingInt("FDecimalQty")));
        return true;
    } catch (const DecimalRangeError&) {
        qty_->clear();
        ui::ShowInfo(QStringLiteral("销货数量超出范围。"), Tip);
        return false;
    }
}

// The line's rate: refused for an item whose discount is disabled, and on a sale or checkout not
// below the item's lowest rate; a return keeps what is typed.
bool FrmSales::validateLineRate()
{
    const QString text = lineRate_->text().trimmed();
    if (text.isEmpty()) return true;
    if (editorItem_ && editorItem_->discountFormula.trimmed() == QStringLiteral("禁用")) {
        lineRate_->clear();
        ui::ShowInfo(QStringLiteral("本单品折扣禁用！"), Tip);
        return false;
    }
    const Decimal rate = boxNumber(lineRate_);
    const QString& word = draft_.calc.word;
    if (editorItem_ && (word == QStringLiteral("消费") || word == QStringLiteral("外卖"))) {
        const Decimal lowest = ParseDiscountBounds(editorItem_->bounds).min;
        if (rate < lowest) {
            lineRate_->setText(lowest.toString());
            ui::ShowInfo(QStringLiteral("指定折扣率超过最低折扣！"), Tip);
            return false;
        }
    }
    if (text.contains(u'.')) lineRate_->setText(rate.roundedHalfUp(2).toString());
    return true;
}

bool FrmSales::validateLinePoints()
{
    try {
        linePoints_->setText(boxNumber(linePoints_).roundedHalfUp(2).toString(2));
        return true;
    } catch (const DecimalRangeError&) {
        linePoints_->clear();
        ui::ShowInfo(QStringLiteral("积分值超出范围。"), Tip);
        return false;
    }
}

} // namespace salon
