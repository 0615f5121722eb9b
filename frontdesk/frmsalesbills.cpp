// The sales form's bills: new and stored bills, a return taken over, the bill on show, saving and browsing.
#include "frmsales.h"
#include "frmsalesparts.h"
#include "shownnumber.h"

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

#include <algorithm>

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

using namespace salesform;

bool FrmSales::newBill()
{
    if (refusedInPastYear(billform::PastYearText())) return false;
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
    // Cards switched off: the card box takes nothing and the card's captions fade into the panel.
    if (setting("FCardFlag") == QStringLiteral("禁用")) {
        card_->setEnabled(false);
        for (QLabel* caption : findChildren<QLabel*>(QStringLiteral("LblCard"))) {
            QPalette p = caption->palette();
            p.setColor(QPalette::WindowText, p.color(QPalette::Button));
            caption->setPalette(p);
        }
    }
    fillHeader(keptDate);
    // The rate is the new bill's own: a price kind of discounts writes 100 there, any other none.
    rate_->clear();
    // Every new bill starts from the workstation's warehouse, whatever the last one chose.
    storage_->setCurrentIndex(storageHome_);
    readRules();
    applyPriceKind();
    roundOffUnticked_ = false;
    // The empty bill's totals; its rate stays at 100 until the first line is worked out.
    const Decimal rate = draft_.calc.billRate;
    RecalcSales(draft_.calc);
    draft_.calc.billRate = rate;
    freshBill_ = true;
    freshDueShown_ = false;
    loadedTotals_ = loadedChange_ = false;
    showBill();
    beginAddLine();  // the first line is ready for entry
    // Cash by the setting is ticked as a click ticks it: filled, and counting as changed.
    if (setting("FDefauleSK_Opt") == QStringLiteral("现金")) setWay(PayCash, true);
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
    // The line a formula answers for stays the one worked out last, on an earlier bill too.
    const SalesLine formulaLine = draft_.calc.formulaLine;
    draft_ = SalesDraft{};
    draft_.calc.rules = rules;
    draft_.calc.formulaLine = formulaLine;
    draft_.calc.word = word;
    draft_.wordCode = code;
    saved_ = false;
    cardDeductFlag_.clear();
    cardAddFlag_.clear();
    cardMoney_ = Decimal();
    editorItem_.reset();
    editRow_ = -1;
    lineNumbers_.clear();
    for (QLineEdit* e : {date_, operator_, pos_, card_, clientNo_, code_, goodsName_, goodsUnit_, price_, qty_, lineNote_, lineRate_,
                         linePoints_, employeeNo_, sender_, receiver_, note_, cardType_, cardMoneyBox_, cardPointsBox_,
                         cardCount_, cardVisits_, cardSpent_, cardToppedUp_, memberName_, introducer_, memberLevel_, memberFlag_})
        e->clear();
    storage_->setCurrentIndex(-1);
    clientName_->setCurrentIndex(0);
    clientName_->setEditText(QString());
    employee_->setCurrentIndex(-1);
    const QSignalBlocker b(roundBox_);
    roundBox_->setChecked(false);
    const QSignalBlocker bwv(waiverBox_);
    waiverBox_->setChecked(false);
    for (int w = 0; w < PayWayCount; ++w) {
        const QSignalBlocker bw(ways_[w]);
        ways_[w]->setChecked(false);
    }
    showBill();
    setupGrid();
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
    billNo_->clear();
    nextBillNo();
}

bool FrmSales::nextBillNo()
{
    QString error;
    try {
        AisUse use(false);
        if (auto no = NextSalesBillNo(use.connection(), draft_.wordCode, pos_->text(), QDate::currentDate(), error)) {
            draft_.billNo = *no;
            billNo_->setText(draft_.billNo);
            return true;
        }
        ui::ShowCritical(error, windowTitle());
    } catch (const DbError& e) {
        ui::ShowCritical(QStringLiteral("读取POS设置表失败！\r\n") + e.description(), windowTitle());
    }
    return false;
}

// The word's code stays the one the form was opened with: the number takes that code.
void FrmSales::onWordChosen(int index)
{
    draft_.calc.word = index < 0 ? QString() : wordList_->itemText(index);
    word_->setText(draft_.calc.word);
    nextBillNo();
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
    // The word's code is the form's, taken when it was opened: the next new bill is numbered with it.
    loaded.wordCode = draft_.wordCode;
    draft_ = loaded;
    freshBill_ = false;
    loadedTotals_ = loadedChange_ = false;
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
    // The salesperson by number, else by the name stored; one who is no longer an employee is told.
    employeeNo_->setText(draft_.employeeNo);
    if (!findEmployee(QStringLiteral("FNo"), draft_.employeeNo)) findEmployee(QStringLiteral("FName"), draft_.employeeName);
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
    findClient(QStringLiteral("FClientNo"), draft_.clientNo);  // a bill without a member empties the member's boxes
    findPos(draft_.posNo);
    readCard(draft_.cardNo);
    // A bill stored without a whole-bill rate leaves the rate box empty and gives the price editor the tab stop.
    rate_->setEnabled(!draft_.noBillRate);
    rate_->setFocusPolicy(draft_.noBillRate ? Qt::ClickFocus : Qt::StrongFocus);
    if (draft_.noBillRate) rate_->clear();
    price_->setFocusPolicy(draft_.noBillRate ? Qt::StrongFocus : Qt::ClickFocus);
    // Only the price editor's ground changes; its text keeps the colour the price kind gave it.
    paintPrice(price_->palette().color(QPalette::Text), draft_.noBillRate ? QColor(Qt::white) : StoredCountLineColour);
    {
        const QSignalBlocker bw(waiverBox_);
        waiverBox_->setChecked(!draft_.calc.waiver.isZero());
        const QSignalBlocker b(roundBox_);
        roundBox_->setChecked(!draft_.calc.roundOff.isZero());
    }
    for (int w = 0; w < PayWayCount; ++w) {
        const QSignalBlocker bw(ways_[w]);
        ways_[w]->setChecked(!draft_.calc.paid[w].isZero());
    }
    showBill();
    setupGrid();
    // The lines are read in their order, each made the current line in turn: the last one stays.
    if (!draft_.calc.lines.isEmpty()) {
        const QSignalBlocker quiet(grid_);
        grid_->setCurrentCell(int(draft_.calc.lines.size()) - 1, CCode);
    }
    endLineEdit();
    return true;
}

// The stored bill on show becomes a new, unsaved bill of the return word: its lines, amounts,
// payments, card and member stay; the header is today's at this workstation with a new number. A
// reverse checkout also names the bill it cancels, so that its posting puts the desks back.
bool FrmSales::takeOverAsReturn(const QString& word, bool reverse)
{
    if (refusedInPastYear(billform::PastYearText())) return false;
    const int sourcePeriod = draft_.period;
    const QString sourceWord = draft_.calc.word, sourceNo = draft_.billNo;
    args_.Mode = QStringLiteral("开单");
    setWindowTitle(args_.BillName + QStringLiteral(" - 开单"));
    draft_.calc.word = word;
    args_.Group = word;
    if (const QString failure = loadWordCode(); !failure.isEmpty()) ui::ShowCritical(failure, windowTitle());
    readRules();
    fillHeader();
    // A number the workstation cannot give leaves the one the bill was loaded with.
    if (draft_.billNo.isEmpty()) {
        draft_.billNo = sourceNo;
        billNo_->setText(sourceNo);
    }
    // The return names the bill it takes back: the posting lets it take no more than that bill
    // sold less what its earlier returns took.
    draft_.reverse = reverse;
    draft_.reversedPeriod = sourcePeriod;
    draft_.reversedWord = sourceWord;
    draft_.reversedNumber = sourceNo;
    // The 免单 of the bill taken over stays ticked as loaded; that bill's sign-off is not this one's,
    // which the save asks for anew.
    draft_.freeApprover.clear();
    draft_.calc.cashTicked = ways_[PayCash]->isChecked();
    draft_.calc.roundOffManual = roundBox_->isChecked();
    // The stored bill's texts give way to the new bill's: its amounts are written afresh.
    for (QLineEdit* e : amounts_) e->clear();
    rate_->clear();
    roundOff_->clear();
    // The price kind is not applied to a bill taken over: its rate takes typing as the rest of its
    // header does, whoever the operator, until the options dialog applies the kind again.
    rateLocked_ = false;
    loadedTotals_ = loadedChange_ = true;
    showBill();
    // The cursor goes where a new bill's goes; the line editing then ends once more, and the grid
    // takes the cursor where it shows.
    focusByCode(setting("FCardFlag") == QStringLiteral("启用") ? 14 : 5);
    display_.show(QString(), Decimal());
    endLineEdit();
    return true;
}

void FrmSales::recalc()
{
    // The rate the totals work out counts as changed too where they write it: leaving the box checks it.
    const ChangeMark cashMark(amounts_[PayCash]), roundOffMark(roundOff_), rateMark(rate_);
    // So do the totals' own boxes: leaving one that changed checks it, which clears every mark.
    const ChangeMark beforeMark(before_), afterMark(after_), countMark(count_), pointsMark(points_), dueMark(due_),
        changeMark(change_);
    freshBill_ = false;
    loadedTotals_ = loadedChange_ = false;
    roundOffUnticked_ = false;
    readTotalsRules();
    RecalcSales(draft_.calc);
    display_.show(QStringLiteral("实收金额"), draft_.calc.due);
    showBill();
    // The totals write the cash's share of the due into its box whenever cash is ticked.
    // Written, the box counts as changed until the next check: leaving it checks the cash.
    if (editing() && draft_.calc.cashTicked && ways_[PayCash]->isChecked())
        amounts_[PayCash]->setText(draft_.calc.paid[PayCash].toString(draft_.calc.rules.amountPlaces));
    // So does the round-off the totals drop (or the bare 0 of no dropping) while its box is unticked.
    if (editing() && !roundBox_->isChecked())
        roundOff_->setText(draft_.calc.rules.roundRule == QStringLiteral("自动抹零")
                               ? draft_.calc.roundOff.toString(draft_.calc.rules.amountPlaces)
                               : QStringLiteral("0"));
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
        const SalesLineSource& source = l.source;
        QString first = deskKind() ? source.deskNo : lineNumbers_.value(r);
        if (!deskKind() && first.isEmpty()) first = QString::number(r + 1);
        auto money = [](const std::optional<Decimal>& m) { return m ? m->toString() : QString(); };
        QStringList cells(CCount);
        cells[CDesk] = first;
        cells[CCode] = l.code;
        cells[CName] = l.name;
        cells[CUnit] = l.unit;
        // A stored line shows its price and quantity as stored; a line entered here as its boxes held them.
        cells[CPrice] = source.stored ? l.price.toString() : ShownNumber(l.price, settingInt("FDecimalSnprc"));
        cells[CQty] = source.stored ? l.qty.toString() : ShownNumber(l.qty, settingInt("FDecimalQty"));
        cells[CAmount] = RoundAmount(l.amount, n).toString(n);
        cells[CNote] = source.note;
        cells[CGoodsMark] = source.goodsMark;
        cells[CCost] = l.cost.toString();
        cells[COriginal] = source.listPriceText;
        cells[CMemberPrice] = source.memberPriceText;
        // A desk line's lowest price as read from its item; a stored bill's line has none; another
        // line's as the line holds it.
        cells[CLowest] = source.lowestPriceText.isEmpty() && !source.storedBill ? l.lowestPrice.toString() : source.lowestPriceText;
        // A Boolean read into a text reads "True" or "False".
        cells[CStockFlag] = l.stockGoods ? QStringLiteral("True") : QStringLiteral("False");
        cells[CRate] = l.rate ? l.rate->toString() + QLatin1Char('%') : QString();
        // The price after the line's rate as it works out, not cut to the amount places; a line
        // without a rate shows its price as column 4 does. A stored line shows the one it stored.
        cells[CDiscPrice] = l.rate || source.stored ? l.discountedPrice.toString() : cells[CPrice];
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
        // An unchanged stored line shows the staff's money as stored.
        cells[CTechnicianMoney] = source.stored ? source.storedTechnicianMoney.toString() : money(l.technicianMoney);
        cells[CPackage] = source.tpNo;
        cells[CMovedTo] = source.movedTo;
        cells[CWaiter] = l.waiter;
        cells[CWaiterMoney] = source.stored ? source.storedWaiterMoney.toString() : money(l.waiterMoney);
        cells[CConsumeRate] = source.consumeRateText;
        cells[CRateFlag] = source.rebateFlagText.value_or(l.discountEnabled ? QStringLiteral("启用") : QStringLiteral("禁用"));
        cells[CTechnicianRule] = source.storedBill ? QString() : l.technicianRule.toString();
        cells[CWaiterRule] = source.storedBill ? QString() : l.waiterRule.toString();
        cells[CType] = source.type;
        // A stored bill's line shows no staff numbers; the line still carries them.
        cells[CTechnicianNo] = source.storedBill ? QString() : source.technicianNo;
        cells[CWaiterNo] = source.storedBill ? QString() : source.waiterNo;
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = grid_->item(r, c);
            if (!item) grid_->setItem(r, c, item = new QTableWidgetItem);
            item->setText(cells[c]);
            // Prices, quantities and amounts read right-aligned, as numbers do; the unit is centred.
            const bool number = c >= CPrice && c <= CAmount;
            item->setTextAlignment((number ? Qt::AlignRight : c == CUnit ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
            // A line paid from the count card's remaining counts is tinted: paler on a stored bill
            // than when loaded from a desk.
            item->setBackground(l.byCount ? QBrush(draft_.serial ? StoredCountLineColour : CountLineColour) : QBrush(Qt::white));
        }
        grid_->item(r, CDesk)->setData(Qt::UserRole, l.byCount);
    }
    grid_->setRowCount(std::max(int(b.lines.size()), visibleRows_) + 1);
    fitGridRows();
    // A stored bill shows its amounts in the money format of the settings; a new one in the
    // decimals of its amounts. A bill taken over keeps the money format until it is totalled again,
    // where the text reads back as its amount (a sign before the number would read as 0).
    const QString moneyFormat = setting("FCurrencyFormat");
    auto shown = [&](Decimal v, int places) {
        if (browsing() || loadedTotals_) {
            const QString formatted = FormatMoney(v, moneyFormat).value_or(print::PlainNumber(v));
            if (browsing() || Decimal::leadingNumber(formatted) == v) return formatted;
        }
        return v.toString(places);
    };
    // On a new bill a box the cashier types in is written only where it no longer reads its amount:
    // its own check formatted it (an amount of 0 left empty, a card amount as typed), and totalling
    // the bill again leaves it so.
    auto writeUnlessRead = [this](QLineEdit* box, Decimal value, const QString& text) {
        if (editing()) {
            try {
                if (boxNumber(box) == value) return;
            } catch (const DecimalRangeError&) {
            }
        }
        box->setText(text);
    };
    // The totals' boxes are written only where their text changes: an unchanged box keeps its mark.
    auto write = [](QLineEdit* box, const QString& text) {
        if (box->text() != text) box->setText(text);
    };
    write(before_, shown(b.beforeDiscount, n));
    // A new bill shows a rate under a price kind of discounts, and under any other once a formula
    // has worked it out; a bill loaded shows its own.
    const bool rateShown = !editing() || !draft_.reversedNumber.isEmpty() || b.rules.priceType.contains(QStringLiteral("折扣"))
                           || (BillRateByFormula(b.rules) && !freshBill_);
    if (rate_->isEnabled() && rateShown) writeUnlessRead(rate_, b.billRate, b.billRate.toString());
    write(after_, shown(b.afterDiscount, b.rules.duePlaces));
    // A new bill without a count card, or without points, shows a bare 0.
    write(count_, editing() && !b.card.countCard ? QStringLiteral("0") : shown(b.countAmount, n));
    waiver_->setText(b.waiver.isZero() ? QString() : shown(b.waiver, n));
    // A stored bill leaves its round-off and its points empty when they are 0.
    // So does a bill taken over, until it is totalled again.
    const bool plainRoundOff = editing() && !roundBox_->isChecked()
                               && (roundOffUnticked_ || b.rules.roundRule != QStringLiteral("自动抹零"));
    // On a new bill the round-off is written afresh only by the totals and by its box: a box that
    // reads its amount stays as its own check left it.
    if (loadedTotals_ && b.roundOff.isZero()) roundOff_->clear();
    else if (plainRoundOff) writeUnlessRead(roundOff_, Decimal(), QStringLiteral("0"));
    else if (editing()) writeUnlessRead(roundOff_, b.roundOff, shown(b.roundOff, n));
    else roundOff_->setText(browsing() && b.roundOff.isZero() ? QString() : shown(b.roundOff, n));
    roundOff_->setReadOnly(!roundBox_->isChecked() || !editing());
    // Once worked out again, the due and the change read in the amount decimals.
    const auto worked = [&](Decimal v) { return browsing() || loadedChange_ ? shown(v, n) : v.toString(n); };
    write(due_, worked(b.due));
    const bool pointsWorkedOut = !b.card.cardNo.trimmed().isEmpty() && b.card.earnsPoints
                                 && (b.rules.markRule == QStringLiteral("自动计算") || b.rules.markRule == QStringLiteral("手工输入"));
    if (editing() && !pointsWorkedOut && !loadedTotals_) write(points_, QStringLiteral("0"));
    else write(points_, (browsing() || loadedTotals_) && b.points.isZero() ? QString() : b.points.toString(2));
    for (int w = 0; w < PayWayCount; ++w) {
        amounts_[w]->setReadOnly(!ways_[w]->isChecked() || !editing());
        if (ways_[w]->isChecked()) writeUnlessRead(amounts_[w], b.paid[w], shown(b.paid[w], n));
        else amounts_[w]->clear();
    }
    // The change of a bill taken over stays empty at 0 until the due and the change are worked out.
    write(change_, !b.change || ((browsing() || loadedChange_) && b.change->isZero()) ? QString() : worked(*b.change));
    // A new bill shows no totals until it is first totalled; the due and the change show once a way
    // ticked or unticked has worked them out, or while a way stands ticked.
    if (freshBill_ && editing()) {
        for (QLineEdit* e : {before_, after_, count_, roundOff_, points_}) e->clear();
        if (!freshDueShown_ && std::none_of(ways_.begin(), ways_.end(), [](const QCheckBox* w) { return w->isChecked(); })) {
            due_->clear();
            change_->clear();
        }
    }
    for (QLineEdit* e : {card_, clientNo_, employeeNo_, sender_, receiver_, note_}) e->setReadOnly(!editing());
    // A stored bill's rate is locked; a new bill's takes typing unless the price kind locked it.
    rate_->setReadOnly(!editing() || rateLocked_);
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

void FrmSales::headerToDraft()
{
    // The boxes keep their texts trimmed, as the bill stores them.
    for (QLineEdit* box : {date_, employeeNo_, sender_, receiver_, note_})
        if (box->text() != box->text().trimmed()) box->setText(box->text().trimmed());
    // The date and time the box shows: the clock's last tick while a new bill runs.
    draft_.date = date_->text();
    draft_.employeeNo = employeeNo_->text().trimmed();
    draft_.employeeName = employee_->currentText();
    draft_.sender = sender_->text();
    draft_.receiver = receiver_->text();
    draft_.note = note_->text();
    draft_.storageNo = storage_->currentData().toString().trimmed();
    draft_.word = draft_.calc.word;
    draft_.billName = args_.BillName;
    draft_.deskKind = deskKind();
    draft_.rateEmpty = rate_->text().trimmed().isEmpty();
    // The card's points as its panel shows them: the card's own on a new bill, the sale's on a bill
    // taken over from it.
    draft_.cardPoints = Decimal::parse(cardPointsBox_->text().trimmed()).value_or(Decimal());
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
    // The posting's checks name a missing number in their order; without them the form does.
    if (!seams_.check && draft_.billNo.isEmpty()) {
        ui::ShowCritical(QStringLiteral("单据号未指定！"));
        focusByCode(3);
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
        // The salesperson is asked for in the list, or in the number box where the list is not shown.
        if (refusal->focus == -2) code_->setFocus();
        else if (refusal->focus >= 0 && focusByCode(refusal->focus) && refusal->focus == 500) focusByCode(9);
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

bool FrmSales::showStoredBill(const billform::BillMove& move)
{
    std::optional<StoredSalesBillKey> key;
    // The search of a direction fails as the OPTION step, the reading of the bill found as its opening.
    bool searching = false;
    try {
        AisUse use(false);
        Connection& c = use.connection();
        const QString word = move.word.trimmed();
        // No word and no direction: the first bill.
        const QString direction = move.direction.isEmpty() && word.isEmpty() ? QStringLiteral("TOP") : move.direction;
        std::optional<int> found;
        if (!direction.isEmpty()) {
            searching = true;
            found = findStoredBill(c, QStringLiteral("ICSales"), args_.Period, word, direction, move.serial);
            searching = false;
            if (found.value_or(0) <= 0) return false;
        }
        key = ReadStoredSalesBillKey(c, args_.Period, word, move.number, found.value_or(0));
    } catch (const DbError& e) {
        ui::ShowCritical((searching ? QStringLiteral("程序在执行OPTION操作时发生错误。\r\n")
                                    : QStringLiteral("程序在执行打开指定单号操作时发生错误。\r\n"))
                             + e.description(),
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

// The report windows of this form open 2000 twips right of its left edge and 400 below its top,
// 1000 twips wider and taller than their own size.
void FrmSales::openReport(ReportArgs& report)
{
    report.At = frameGeometry().topLeft() + QPoint(133, 27);
    report.Grow = QSize(67, 67);
    OpenReportWindow(report, this);
}

// Opens the report window on a list of sales bills to choose from; the bill chosen, or the defaults
// ("0", "销", no number) when the list was closed without a choice.
FrmSales::BillKey FrmSales::chooseStoredBill(const QString& reportId, const QString& filter, const QVariantList& values,
                                             const QString& caption)
{
    ReportArgs report;
    report.Mode = QStringLiteral("BROWSER");
    report.ReportId = reportId;
    report.TableKey = report.TableKey2 = QStringLiteral("SALES");
    report.Filter = filter;
    report.FilterValues = values;
    report.Action = QStringLiteral("选择单据");
    report.Caption = caption;
    openReport(report);
    if (report.Mode == QStringLiteral("ERROR")) report.Caption.clear();
    return {GetParamLine(report.Caption, QStringLiteral("FPeriod"), QStringLiteral("0")),
            GetParamLine(report.Caption, QStringLiteral("FGroup"), QStringLiteral("销")),
            GetParamLine(report.Caption, QStringLiteral("FNum"), QString())};
}

// 帐单浏览: the stored bills of this word in the report window; the bill chosen there is opened. A
// new bill is given up either way (asked first when it has lines) and the form browses.
void FrmSales::browseBills()
{
    const BillKey key = chooseStoredBill(QStringLiteral("347"), QStringLiteral("FGroup = ?"), {draft_.calc.word},
                                         QStringLiteral("浏览") + args_.BillName + QStringLiteral("记录"));
    reverseWord_.clear();
    if (!ConfirmAbandon()) return;
    if (!key.num.isEmpty()) openStored(key.period, key.group, key.num);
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
    openReport(report);
}

// 引入单据 of the return kinds: the sold bill chosen in the report window becomes this return bill.
// At the front desk only the bills of the current shift are offered.
void FrmSales::importBill()
{
    const QString source = deskKind() ? QStringLiteral("消费") : QStringLiteral("外卖");
    QString filter = QStringLiteral("FGroup = ?");
    QVariantList values{source};
    if (Profile().role == QStringLiteral("前台")) {
        filter += QStringLiteral(" AND 班次ID = ?");
        values << G().ShiftInfo.ShiftId;
    }
    const BillKey key = chooseStoredBill(QStringLiteral("348"), filter, values,
                                         deskKind() ? QStringLiteral("浏览结帐单记录") : QStringLiteral("浏览外卖单记录"));
    // Closed without a choice, the defaults find no bill and the return bill stays as it is.
    if (key.num.isEmpty() || key.group != source) return;
    // The return being entered is given up (asked first when it has lines) before the sale is read:
    // a sale no longer stored leaves the form empty, browsing.
    if (!ConfirmAbandon() || !openStored(key.period, key.group, key.num)) return;
    // In a past year's account set the sale chosen stays on show, browsed, and no return begins.
    takeOverAsReturn(kind_.word, false);
}

} // namespace salon
