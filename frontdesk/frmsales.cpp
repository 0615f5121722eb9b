#include "frmsales.h"

#include "aisconnection.h"
#include "carddata.h"
#include "cipher.h"
#include "globals.h"
#include "params.h"
#include "prompts.h"
#include "receipt.h"
#include "salesbillno.h"
#include "settings.h"
#include "uiseam.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace salon {

namespace {

const char* const WayBoxes[PayWayCount] = {"储值卡", "现金", "记帐", "免单", "现金券", "信用卡"};
enum Col { CDesk, CCode, CName, CUnit, CPrice, CQty, CAmount, CRate, CDiscPrice, CCount };

QString setting(const char* name) { return GetAisSetting(QString::fromUtf8(name)).toString().trimmed(); }
Decimal settingNumber(const char* name) { return Decimal::leadingNumber(setting(name)); }
Decimal boxNumber(const QLineEdit* e) { return Decimal::leadingNumber(e->text().trimmed()); }

} // namespace

std::optional<ReceiptStyle> SalesReceiptStyle(const QString& settingsText)
{
    ReceiptStyle r;
    r.style = GetParamLine(settingsText, QStringLiteral("DR"), QStringLiteral("75mm"));
    if (r.style != QStringLiteral("58mm") && r.style != QStringLiteral("75mm") && r.style != QStringLiteral("120mm")) {
        ui::MsgBox(QStringLiteral("不支持指定打印模式！"), ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("单据打印"));
        return std::nullopt;
    }
    r.backEnd = GetParamLine(settingsText, QStringLiteral("PL"), QStringLiteral("L"));
    return r;
}

FrmSales::Printer SalesReceiptPrinter(const QString& billName)
{
    return [billName](const SalesDraft& d) {
        QString settingsText;
        try {
            AisUse use(false);
            settingsText = use.connection()
                               .scalar(QStringLiteral("SELECT FPrnSetup FROM MMBillGroup WHERE FBillType = ? AND FGroup = ?"),
                                       {QStringLiteral("销货单"), d.word.isEmpty() ? d.calc.word : d.word})
                               .toString();
        } catch (const DbError& e) {
            ui::ShowCritical(e.description(), QStringLiteral("单据打印"));
            return false;
        }
        const auto style = SalesReceiptStyle(settingsText);
        if (!style) return false;
        QStringList desks;
        for (const QString& desk : d.lineDesks)
            if (!desk.isEmpty() && !desks.contains(desk)) desks << desk;
        return print::PrintSalesReceipt(billName, d.billNo, settingsText,
                                        desks.isEmpty() ? std::nullopt : std::optional<QStringList>(desks),
                                        style->backEnd, style->style);
    };
}

QStringList PayWayCaptions()
{
    QStringList out;
    for (const char* w : WayBoxes) out << QString::fromUtf8(w);
    return out;
}

FrmSales::FrmSales(SalesFormArgs& args, Seams seams, QWidget* parent)
    : QDialog(parent), args_(args), seams_(std::move(seams))
{
    setObjectName(QStringLiteral("FrmSales"));
    setWindowTitle(args_.BillName);
    build();
    readRules();
    loadWords();
    display_.setUp(windowTitle());
    if (browsing()) {
        if (!seams_.load || !seams_.load(args_.BillNo, draft_)) {
            ui::ShowCritical(QStringLiteral("该单不存在！"), windowTitle());
            args_.Mode = QStringLiteral("ERROR");
            return;
        }
        for (int w = 0; w < PayWayCount; ++w) ways_[w]->setChecked(!draft_.calc.paid[w].isZero());
        showBill();
        return;
    }
    newBill();
    if (args_.SalesKind == QStringLiteral("台消费")) {
        args_.PackageMax = QStringLiteral("0");
        if (!seams_.loadDesks || !seams_.loadDesks(*this, args_.MainDesk, args_.DeskMark))
            args_.Mode = QStringLiteral("ERROR");
        if (setting("FDefauleSK_Opt") == QStringLiteral("现金")) setWay(PayCash, true);
        recalc();
    }
}

void FrmSales::readRules()
{
    SalesRules& r = draft_.calc.rules;
    r.priceType = setting("FSnprcType");
    if (r.priceType.isEmpty()) r.priceType = QStringLiteral("折扣");
    r.amountPlaces = GetAisSetting(QStringLiteral("FDecimalJE")).toInt();
    r.duePlaces = GetAisSetting(QStringLiteral("FDecimalYSJE")).toInt();
    r.rebateOption = setting("FRebateOption");
    r.rebateExp = setting("FRebateExp");
    r.rebateLow = settingNumber("FRebateLowSet");
    r.markRule = setting("FMarkRule");
    r.markOption = setting("FMarkOption");
    r.markExp = setting("FMarkExp");
    r.addMarkExp = setting("FAddMarkExp");
    r.roundRule = setting("抹零规则");
    r.roundUnit = Decimal::fromVariant(GetAisSetting(QStringLiteral("抹零")));
    const QString word = draft_.calc.word;
    if (word == QStringLiteral("退消") || word == QStringLiteral("退卖")) r.rebateRule = QStringLiteral("手工输入");
    else if (r.priceType == QStringLiteral("变价")) r.rebateRule.clear();
    else r.rebateRule = setting("FRebateRule");
}

void FrmSales::build()
{
    auto* top = new QVBoxLayout(this);
    toolbar_ = new QToolBar(this);
    auto addAction = [&](const QString& text, QKeySequence key, auto slot) {
        QAction* a = toolbar_->addAction(text);
        a->setShortcut(key);
        a->setObjectName(text);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    addAction(QStringLiteral("新单"), QKeySequence(Qt::Key_F2), [this] { newBill(); });
    addAction(QStringLiteral("保存"), QKeySequence(Qt::Key_F9), [this] { save(); });
    addAction(QStringLiteral("打印"), QKeySequence(Qt::Key_F10), [this] { printAgain(); });
    addAction(QStringLiteral("退出"), QKeySequence(), [this] { reject(); });
    top->addWidget(toolbar_);

    auto box = [this](const char* name, bool readOnly = true) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromUtf8(name));
        e->setReadOnly(readOnly);
        return e;
    };
    auto* head = new QGridLayout;
    word_ = new QComboBox(this);
    word_->setObjectName(QStringLiteral("单据字"));
    billNo_ = box("单据号");
    card_ = box("会员卡号", false);
    cardInfo_ = new QLabel(this);
    head->addWidget(new QLabel(QStringLiteral("单据字："), this), 0, 0);
    head->addWidget(word_, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("单据号："), this), 0, 2);
    head->addWidget(billNo_, 0, 3);
    head->addWidget(new QLabel(QStringLiteral("会员卡号(F5)："), this), 0, 4);
    head->addWidget(card_, 0, 5);
    head->addWidget(cardInfo_, 0, 6);
    top->addLayout(head);
    connect(word_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i < 0 || browsing()) return;
        draft_.calc.word = word_->currentText();
        draft_.wordCode = wordCodes_.value(i);
        readRules();
        newBill();
    });
    connect(card_, &QLineEdit::editingFinished, this, [this] {
        if (!browsing() && card_->isModified()) readCard(card_->text());
        card_->setModified(false);
    });

    auto* editor = new QHBoxLayout;
    code_ = box("编码", false);
    qty_ = box("数量", false);
    price_ = box("单价", false);
    auto* commit = new QPushButton(QStringLiteral("Update"), this);
    commit->setObjectName(QStringLiteral("Update"));
    editor->addWidget(new QLabel(QStringLiteral("编码(F6)："), this));
    editor->addWidget(code_);
    editor->addWidget(new QLabel(QStringLiteral("数量："), this));
    editor->addWidget(qty_);
    editor->addWidget(new QLabel(QStringLiteral("单价："), this));
    editor->addWidget(price_);
    editor->addWidget(commit);
    top->addLayout(editor);
    connect(commit, &QPushButton::clicked, this, [this] {
        if (browsing()) return;
        const Decimal qty = qty_->text().trimmed().isEmpty() ? Decimal::fromInt(1) : boxNumber(qty_);
        std::optional<Decimal> price;
        if (!price_->text().trimmed().isEmpty()) price = boxNumber(price_);
        if (addGoods(code_->text(), qty, price)) {
            code_->clear();
            qty_->clear();
            price_->clear();
            code_->setFocus();
        }
    });

    grid_ = new QTableWidget(0, CCount, this);
    grid_->setObjectName(QStringLiteral("FG"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("台号"), QStringLiteral("编码"), QStringLiteral("名称"),
                                      QStringLiteral("单位"), QStringLiteral("单价"), QStringLiteral("数量"),
                                      QStringLiteral("金额"), QStringLiteral("折扣"), QStringLiteral("折后价")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->installEventFilter(this);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->verticalHeader()->setDefaultSectionSize(22);
    grid_->horizontalHeader()->setSectionResizeMode(CName, QHeaderView::Stretch);
    top->addWidget(grid_, 1);

    auto* totals = new QGridLayout;
    before_ = box("未折扣金额");
    rate_ = box("折扣");
    after_ = box("折后额");
    count_ = box("计次额");
    roundBox_ = new QCheckBox(QStringLiteral("抹零"), this);
    roundOff_ = box("抹零额");
    due_ = box("应收额");
    points_ = box("本次积分");
    int col = 0;
    auto pair = [&](QGridLayout* g, int row, QWidget* label, QWidget* field) {
        g->addWidget(label, row, col++);
        g->addWidget(field, row, col++);
    };
    pair(totals, 0, new QLabel(QStringLiteral("合计："), this), before_);
    pair(totals, 0, new QLabel(QStringLiteral("折扣(F4)：％"), this), rate_);
    pair(totals, 0, new QLabel(QStringLiteral("折后额："), this), after_);
    pair(totals, 0, new QLabel(QStringLiteral("计次额："), this), count_);
    pair(totals, 0, roundBox_, roundOff_);
    pair(totals, 0, new QLabel(QStringLiteral("应收额："), this), due_);
    pair(totals, 0, new QLabel(QStringLiteral("本次积分："), this), points_);
    col = 0;
    for (int w = 0; w < PayWayCount; ++w) {
        ways_[w] = new QCheckBox(QString::fromUtf8(WayBoxes[w]), this);
        ways_[w]->setObjectName(QString::fromUtf8(WayBoxes[w]));
        amounts_[w] = box(WayBoxes[w]);
        amounts_[w]->setObjectName(QString::fromUtf8(WayBoxes[w]) + QStringLiteral("额"));
        pair(totals, 1, ways_[w], amounts_[w]);
        connect(ways_[w], &QCheckBox::clicked, this, [this, w] { onWayClicked(w); });
        connect(amounts_[w], &QLineEdit::editingFinished, this, [this, w] {
            if (browsing() || !ways_[w]->isChecked()) return;
            draft_.calc.paid[w] = boxNumber(amounts_[w]);
            RecalcDue(draft_.calc);
            showBill();
        });
    }
    change_ = box("找零");
    change_->setStyleSheet(QStringLiteral("color: red"));
    totals->addWidget(new QLabel(QStringLiteral("找零："), this), 1, col++);
    totals->addWidget(change_, 1, col++);
    top->addLayout(totals);
    connect(roundBox_, &QCheckBox::clicked, this, [this](bool on) {
        if (browsing()) return;
        if (on && !HasRight(QStringLiteral("RYML"), G().OperatorRights)) {
            ui::ShowCritical(QStringLiteral("操作员“") + G().OperatorName + QStringLiteral("”没有抹零权限！"),
                             QStringLiteral("提示"));
            roundBox_->setChecked(false);
            return;
        }
        setRoundOffManual(on, boxNumber(roundOff_));
    });
    connect(roundOff_, &QLineEdit::editingFinished, this, [this] {
        if (roundBox_->isChecked()) setRoundOffManual(true, boxNumber(roundOff_));
    });
    resize(1000, 620);
}

void FrmSales::loadWords()
{
    words_.clear();
    wordCodes_.clear();
    try {
        AisUse use(false);
        Recordset rs = use.connection().query(
            QStringLiteral("SELECT FGroup, FCode FROM MMBillGroup WHERE FBillType = ? ORDER BY FOrder, FGroup"),
            {QStringLiteral("销货单")});
        for (; !rs.eof(); rs.moveNext()) {
            words_ << rs.text(QStringLiteral("FGroup"));
            wordCodes_ << rs.text(QStringLiteral("FCode"));
        }
    } catch (const DbError& e) {
        ui::ShowCritical(e.description(), windowTitle());
    }
    if (words_.isEmpty()) {
        words_ << QStringLiteral("消费");
        wordCodes_ << QStringLiteral("XF");
    }
    const QSignalBlocker block(word_);
    word_->clear();
    word_->addItems(words_);
    word_->setCurrentIndex(0);
    draft_.calc.word = words_.first();
    draft_.wordCode = wordCodes_.first();
    readRules();
}

void FrmSales::newBill()
{
    const SalesRules rules = draft_.calc.rules;
    const QString word = draft_.calc.word, code = draft_.wordCode;
    draft_ = SalesDraft{};
    draft_.calc.rules = rules;
    draft_.calc.word = word;
    draft_.wordCode = code;
    draft_.posNo = G().PosNo;
    draft_.date = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    saved_ = false;
    cardDeductFlag_.clear();
    card_->clear();
    cardInfo_->clear();
    const QSignalBlocker b(roundBox_);
    roundBox_->setChecked(false);
    for (int w = 0; w < PayWayCount; ++w) {
        const QSignalBlocker bw(ways_[w]);
        ways_[w]->setChecked(false);
    }
    // A number that cannot be read stays empty, and the save refuses the bill.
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
    if (setting("FDefauleSK_Opt") == QStringLiteral("现金")) {
        const QSignalBlocker bc(ways_[PayCash]);
        ways_[PayCash]->setChecked(true);
        draft_.calc.cashTicked = true;
    }
    display_.show(QString(), Decimal());
    recalc();
}

void FrmSales::recalc()
{
    RecalcSales(draft_.calc);
    display_.show(QStringLiteral("实收金额"), draft_.calc.due);
    showBill();
}

void FrmSales::showBill()
{
    const SalesBillCalc& b = draft_.calc;
    const int n = b.rules.amountPlaces;
    billNo_->setText(draft_.billNo);
    if (browsing()) {
        const QSignalBlocker block(word_);
        word_->setCurrentText(b.word);
        card_->setText(draft_.cardNo);
    }
    grid_->setRowCount(int(b.lines.size()));
    for (int r = 0; r < b.lines.size(); ++r) {
        const SalesLine& l = b.lines[r];
        const QStringList cells = {draft_.lineDesks.value(r), l.code, l.name, QString(), l.price.toString(n),
                                   l.qty.toString(), l.amount.toString(n),
                                   l.rate ? l.rate->toString() + QLatin1Char('%') : QString(),
                                   l.discountedPrice.toString()};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = grid_->item(r, c);
            if (!item) grid_->setItem(r, c, item = new QTableWidgetItem);
            item->setText(cells[c]);
        }
    }
    before_->setText(b.beforeDiscount.toString(n));
    rate_->setText(b.billRate.toString());
    after_->setText(b.afterDiscount.toString(b.rules.duePlaces));
    count_->setText(b.countAmount.toString(n));
    roundOff_->setText(b.roundOff.toString(n));
    roundOff_->setReadOnly(!roundBox_->isChecked() || browsing());
    due_->setText(b.due.toString(n));
    points_->setText(b.points.toString(2));
    for (int w = 0; w < PayWayCount; ++w) {
        amounts_[w]->setReadOnly(!ways_[w]->isChecked() || browsing());
        amounts_[w]->setText(ways_[w]->isChecked() ? b.paid[w].toString(n) : QString());
    }
    change_->setText(b.change ? b.change->toString(n) : QString());
}

void FrmSales::addLine(const SalesLine& line, const QString& desk)
{
    draft_.calc.lines.push_back(line);
    draft_.lineDesks << desk;
    display_.show(QStringLiteral("单价"), line.price);
    recalc();
}

bool FrmSales::addGoods(const QString& code, Decimal qty, std::optional<Decimal> price)
{
    if (browsing()) return false;
    try {
        AisUse use(false);
        Recordset rs = use.connection().query(
            QStringLiteral("SELECT FIncode, FName, FSnprc, FSnprcCard, FInprc, FGoodsPropertyNo, FMarkExp, FRebateFlag, "
                           "FRebateExp, FRebateLowSet, FJSMoney, FFWSMoney FROM Goods_Stock WHERE FIncode = ?"),
            {code.trimmed()});
        if (rs.isEmpty()) {
            ui::ShowCritical(QStringLiteral("商品编码不存在！"), QStringLiteral("提示"));
            code_->setFocus();
            return false;
        }
        SalesLine l;
        l.code = rs.text(QStringLiteral("FIncode"));
        l.name = rs.text(QStringLiteral("FName"));
        l.price = rs.decimal(QStringLiteral("FSnprc"));
        if (setting("FSnprcCardFlag") == QStringLiteral("启用") && !draft_.cardNo.isEmpty()
            && draft_.calc.card.rebateFlag.toUpper() == QStringLiteral("TRUE"))
            l.price = rs.decimal(QStringLiteral("FSnprcCard"));
        if (price) l.price = *price;
        l.qty = qty;
        l.cost = rs.decimal(QStringLiteral("FInprc"));
        l.stockGoods = rs.integer(QStringLiteral("FGoodsPropertyNo")) == 1;
        l.pointsFormula = rs.text(QStringLiteral("FMarkExp"));
        l.discountEnabled = rs.text(QStringLiteral("FRebateFlag")) == QStringLiteral("启用");
        l.discountFormula = rs.text(QStringLiteral("FRebateExp"));
        l.bounds = rs.decimal(QStringLiteral("FRebateLowSet")).toString();
        l.technicianRule = rs.decimal(QStringLiteral("FJSMoney"));
        l.waiterRule = rs.decimal(QStringLiteral("FFWSMoney"));
        addLine(l);
        return true;
    } catch (const DbError& e) {
        ui::ShowCritical(e.description(), windowTitle());
    } catch (const DecimalRangeError&) {
        ui::ShowCritical(DecimalRangeError::message(), windowTitle());
    }
    return false;
}

bool FrmSales::readCard(const QString& cardNoText)
{
    const QString cardNo = cardNoText.trimmed();
    auto clearCard = [this] {
        draft_.cardNo.clear();
        draft_.calc.card = SalesCardInfo{};
        cardDeductFlag_.clear();
        cardInfo_->clear();
        // The stored-value payment cannot outlive the card that paid it.
        if (ways_[PayCard]->isChecked()) setWay(PayCard, false);
    };
    if (cardNo.isEmpty()) {
        clearCard();
        recalc();
        return true;
    }
    try {
        AisUse use(false);
        Recordset row;
        const cards::CardLookup found = cards::LookUpCard(use.connection(), cardNo, &row);
        if (found != cards::CardLookup::Sold) {
            clearCard();
            ui::ShowCritical(cards::CardLookupText(found), QStringLiteral("提示"));
            recalc();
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
        draft_.cardNo = c.cardNo;
        card_->setText(c.cardNo);
        cardInfo_->setText(QStringLiteral("余额：") + row.decimal(QStringLiteral("FMoney")).toString(2));
        const bool mayPay = cardDeductFlag_ == QStringLiteral("TRUE")
                            && (row.decimal(QStringLiteral("FMoney")) > Decimal() || draft_.calc.word != QStringLiteral("消费"));
        if (setting("FDefauleSK_Opt") == QStringLiteral("自动") && mayPay && !ways_[PayCard]->isChecked())
            setWay(PayCard, true);
        recalc();
        return true;
    } catch (const DbError& e) {
        clearCard();
        card_->clear();
        recalc();
        ui::ShowCritical(e.description(), windowTitle());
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
    Q_EMIT amounts_[way]->editingFinished();
}

void FrmSales::setRoundOffManual(bool ticked, Decimal typed)
{
    {
        const QSignalBlocker b(roundBox_);
        roundBox_->setChecked(ticked);
    }
    draft_.calc.roundOffManual = ticked;
    draft_.calc.roundOff = ticked ? typed : Decimal();
    RecalcDue(draft_.calc);
    showBill();
}

void FrmSales::onWayClicked(int way)
{
    if (browsing() || wayBusy_) return;
    wayBusy_ = true;
    QCheckBox* box = ways_[way];
    if (box->isChecked()) {
        QString refusal;
        if (way == PayCard && (draft_.cardNo.isEmpty() || cardDeductFlag_ != QStringLiteral("TRUE")))
            refusal = QStringLiteral("没有指定会员卡或者不是储值卡！");
        if (way == PayAccount) {
            if (draft_.cardNo.isEmpty()) refusal = QStringLiteral("没有指定会员，所以不能记帐！");
            else if (!cards::ConfirmOperatorPassword(Decipher(setting("记帐密码")), QStringLiteral("请输入记帐密码：")))
                box->setChecked(false);
        }
        if (way == PayFree) {
            if (!HasRight(QStringLiteral("QDQX"), G().OperatorRights))
                refusal = QStringLiteral("操作员“") + G().OperatorName + QStringLiteral("”没有签单权限！");
            else
                draft_.freeApprover = G().OperatorName;
        }
        if (!refusal.isEmpty()) {
            ui::ShowCritical(refusal, QStringLiteral("提示"));
            box->setChecked(false);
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
    RecalcDue(b);
    showBill();
    amounts_[way]->setFocus();
    amounts_[way]->selectAll();
    wayBusy_ = false;
}

void FrmSales::deleteCurrentLine()
{
    const int row = grid_->currentRow();
    if (browsing() || row < 0 || row >= draft_.calc.lines.size()) return;
    // A checkout line goes back to its desk unsettled: the posting only settles the lines it is given.
    draft_.calc.lines.removeAt(row);
    draft_.lineDesks.removeAt(row);
    recalc();
}

bool FrmSales::save()
{
    if (browsing() || saved_) return false;
    const SalesBillCalc& b = draft_.calc;
    if (draft_.billNo.isEmpty()) {
        ui::ShowCritical(QStringLiteral("单据号未指定！"), QStringLiteral("提示"));
        return false;
    }
    if (b.lines.isEmpty()) {
        ui::ShowCritical(QStringLiteral("没有输入商品明细！"), QStringLiteral("提示"));
        return false;
    }
    Decimal paid;
    for (Decimal p : b.paid) paid += p;
    const Decimal change = b.change.value_or(Decimal());
    if (paid - change != b.due) {
        ui::ShowCritical(QStringLiteral("收款金额与应收金额不符！"), QStringLiteral("提示"));
        card_->setFocus();
        return false;
    }
    display_.show(QStringLiteral("找零"), change);
    QString error;
    if (!seams_.save || !seams_.save(draft_, error)) {
        ui::ShowCritical(error.isEmpty() ? QStringLiteral("保存失败！") : error, windowTitle());
        return false;
    }
    // Saved once the posting committed; a failed print is its own matter and can be repeated.
    saved_ = true;
    if (args_.SalesKind == QStringLiteral("台消费")) args_.Mode = QStringLiteral("OK");
    if (setting("FSalesPrintFlag") == QStringLiteral("保存后打印")) printAgain();
    return true;
}

bool FrmSales::printAgain()
{
    if (!saved_ && !browsing()) return false;
    return seams_.print ? seams_.print(draft_) : true;
}

QString FrmSales::text(const QString& box) const
{
    if (auto* e = findChild<QLineEdit*>(box)) return e->text();
    return {};
}

bool FrmSales::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid_ && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        deleteCurrentLine();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FrmSales::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F4:
        rate_->setFocus();
        return;
    case Qt::Key_F5:
        card_->setFocus();
        return;
    case Qt::Key_F6:
        code_->setFocus();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        return;
    case Qt::Key_Escape:
        if (args_.SalesKind == QStringLiteral("台消费") && !saved_) args_.Mode = QStringLiteral("CANCEL");
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

} // namespace salon
