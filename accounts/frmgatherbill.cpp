/*
 * Enters and browses receivable, settlement, payable and payment bills in one form, with info_
 * from kindOf deciding labels, visible boxes, word and sign. Customer kinds identify the partner
 * through a card read by ReadCard, supplier kinds through FindCust. In the settlement kind
 * chooseWay tests the payment way; field(2), gatherType_ and the way box then have to agree, with
 * gatherType_ holding the last accepted way. On saving, checkBody refuses incomplete entries and
 * postBill gathers the boxes into a LedgerBill for PostLedgerBill.
 */
#include "frmgatherbill.h"

#include "aisconnection.h"
#include "carddata.h"
#include "cardvalue.h"
#include "entryfields.h"
#include "frmlogin.h"
#include "globals.h"
#include "masterlistargs.h"
#include "params.h"
#include "prompts.h"
#include "settings.h"
#include "uiseam.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace salon::accounts {
namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// The card boxes: the card's balance, limit, stored-value flag and password.
const billform::CardBox kCardBoxes[] = {{0, "FMoney"}, {1, "FmaxMoney"}, {2, "FAddFlag"}, {3, "FPassword"}};
// Name of the dynamic property on gatherType_ that carries the authorising operator from chooseWay
// to postBill.
const char* kSigner = "signedOffBy";

} // namespace

FrmGatherBill::FrmGatherBill(BillFormArgs& args, QWidget* parent) : FrmAccountBill(args, parent)
{
    QGridLayout* g = beginBody(S("FrmGatherBill"), 600, 380, 702, 9);
    QWidget* partners = g->parentWidget();
    // 保存并新增 goes back to the maker's box.
    setCodes(button(1), 703, 8);
    // The card number stands where the partner number stands in the supplier kinds.
    auto* card = addField(9, S("FCardNo"), partners, 6, 4);
    QFont bold = card->font();
    bold.setBold(true);
    card->setFont(bold);
    // Card box and partner number share one grid cell; loadExtra shows one and hides the other
    // according to the kind.
    g->addWidget(card, 0, 1);
    setCodes(field(5), 9, 4);

    auto* money = new QHBoxLayout;
    wayFrame_ = new QGroupBox(body());
    wayFrame_->setObjectName(S("Frame_2"));
    auto* wl = new QHBoxLayout(wayFrame_);
    wl->addWidget(new QLabel(S("收款方式："), wayFrame_));
    way_ = addCombo(2, -1, wayFrame_, 6, -1);
    way_->setEditable(true);
    way_->setInsertPolicy(QComboBox::NoInsert);
    way_->addItems(SettlementWays());
    wl->addWidget(way_);
    // Never shown: it remembers the last accepted way, so that chooseWay can put the way box back
    // after a refusal.
    gatherType_ = new QLineEdit(wayFrame_);
    gatherType_->setObjectName(S("txtGatherType"));
    gatherType_->hide();
    money->addWidget(wayFrame_);
    auto* amountFrame = new QGroupBox(body());
    amountFrame->setObjectName(S("Frame_3"));
    auto* al = new QHBoxLayout(amountFrame);
    amountLabel_ = new QLabel(S("收款金额："), amountFrame);
    amountLabel_->setObjectName(S("lblJE"));
    al->addWidget(amountLabel_);
    al->addWidget(addField(6, S("FAmount"), amountFrame, 7, 9));
    field(6)->setAlignment(Qt::AlignRight);
    al->addWidget(new QLabel(S("元(人民币)"), amountFrame));
    money->addWidget(amountFrame, 1);
    bodyLayout()->addLayout(money);
    endBody(S("Frame_1"), "备   注：", 701, 6);

    // These boxes stay hidden and serve as storage for the card last read: chooseWay reads the
    // flag and password from them, validateBox the balance.
    for (const billform::CardBox& b : kCardBoxes) addShownBox(card_, S("txtCard_"), b.index, hiddenFrame());
    addCombo(0, -1, hiddenFrame(), 0, -1);
    addMakerBox(8, S("F制单人"), 701, 7);
    // Hidden and disabled until loadExtra meets the settlement kind. The enabled state matters
    // beyond the display, because ReadCard uses it to decide whether the way has to be reset.
    wayFrame_->hide();
    wayFrame_->setEnabled(false);

    connect(way_, &QComboBox::activated, this, [this] { chooseWay(way_->currentText()); });
}

// Besides answering, this stores info_, which most other methods dereference without a test, so it
// must have succeeded before they run. The settlement kind gets an empty fixed word because its
// bills carry 现金, 储值卡 and other words.
std::optional<BillKind> FrmGatherBill::kindOf(const QString& billName) const
{
    info_ = LedgerKindOf(billName);
    if (!info_) return std::nullopt;
    // The settlement kind's bills carry the word of their way.
    return AccountBillKind(billName, *info_, info_->kind == LedgerKind::Settlement ? QString() : info_->word);
}

void FrmGatherBill::showWay(const QString& way)
{
    // The list's own entry when there is one: a text that differs from the current entry would be
    // taken as a new choice when the box is left.
    const int index = way_->findText(way);
    // setCurrentIndex does not emit activated, so showing a way does not run chooseWay again.
    if (index >= 0) way_->setCurrentIndex(index);
    way_->setEditText(way);
}

bool FrmGatherBill::settlement() const { return info_ && info_->kind == LedgerKind::Settlement; }

void FrmGatherBill::loadExtra()
{
    BillForm::loadExtra();
    // The word is never picked from the list: the kind or the settlement way gives it.
    wordList()->hide();
    setTabless(wordList());
    field(2)->show();
    // The bill type splits the four kinds in two: 付款单 covers the supplier kinds Payable and
    // Payment, and the others work with customers and cards.
    const bool suppliers = info_->billType == u"付款单";
    setDataField(field(5), info_->partnerColumn);
    field(5)->setVisible(suppliers);
    field(9)->setVisible(!suppliers);
    if (suppliers) setDataField(field(9), S("FCustNo"));
    switch (info_->kind) {
    case LedgerKind::Receivable:
        partnerNoLabel_->setText(S("会员卡号："));
        amountLabel_->setText(S("应收金额："));
        break;
    // The amount label keeps the constructor's 收款金额, which already suits this kind.
    case LedgerKind::Settlement:
        partnerNoLabel_->setText(S("会员卡号："));
        wayFrame_->show();
        wayFrame_->setEnabled(true);
        break;
    case LedgerKind::Payable:
    case LedgerKind::Payment:
        partnerNoLabel_->setText(S("供应商码："));
        partnerNameLabel_->setText(S("供应商名："));
        amountLabel_->setText(info_->kind == LedgerKind::Payable ? S("应付金额：") : S("付款金额："));
        break;
    }
    // The drawer button belongs to the settlement kind.
    if (QAction* drawer = toolbarAction(S("钱箱")); drawer && !settlement()) drawer->setVisible(true);
    // Only customer kinds listen to the card reader, which feeds box 9; in the supplier kinds that
    // box is hidden.
    if (!suppliers) readCardsFromReader(9);
}

QStringList FrmGatherBill::toolbarKeys() const
{
    return {S("上一张"), S("下一张"), S("定位"), S("|"), S("保存"), S("钱箱"), S("打印"), S("往来帐"), S("|"), S("关闭")};
}

QString FrmGatherBill::helpText() const { return FrmAccountBill::helpText() + S("\r\nF12      开钱箱"); }

QString FrmGatherBill::wordCondition(const QString& word, QVariantList& binds) const
{
    // (收款) stands for a group of words and not a stored one: bills with 现金 or 储值卡 pass, those with
    // 应收 belong to the receivable kind and are left out.
    if (word == u"(收款)") return S(" AND FGroup <> '应收'");
    return FrmAccountBill::wordCondition(word, binds);
}

// Forgets the card only. Callers that also drop the partner clear field(5) and the name
// themselves.
void FrmGatherBill::emptyCard()
{
    field(9)->clear();
    for (QLineEdit* b : std::as_const(card_)) b->clear();
}

void FrmGatherBill::newBillBody()
{
    field(2)->setText(settlement() ? S("现金") : info_->word);
    // Period (1), date (4) and maker (8) are left alone here; the boxes cleared belong to the
    // previous bill.
    for (int i : {3, 5, 6, 7, 9}) field(i)->clear();
    partnerName()->setEditText({});
    for (QLineEdit* b : std::as_const(card_)) b->clear();
    // Word, gatherType_ and way box all start at 现金, the way that needs no check. The group (收款)
    // lets later moves run through every settlement word.
    if (settlement()) {
        gatherType_->setText(S("现金"));
        showWay(S("现金"));
        args_.Group = S("(收款)");
    }
}

void FrmGatherBill::resetLists()
{
    FrmAccountBill::resetLists();
    for (QLineEdit* b : std::as_const(card_)) b->clear();
}

bool FrmGatherBill::hasEntries() const
{
    // A partner number or card number counts only together with an amount; a partner name alone
    // does not make an entry.
    return (!field(5)->text().trimmed().isEmpty() || !field(9)->text().trimmed().isEmpty())
        && !field(6)->text().trimmed().isEmpty();
}

void FrmGatherBill::lockLists(bool locked)
{
    LockList(way_, locked);
    LockList(partnerName(), locked);
}

void FrmGatherBill::showBody(const Recordset& row)
{
    field(5)->setText(row.text(info_->partnerColumn));
    // Multiplying by the kind's sign turns the stored amount into the one shown: with a sign of -1
    // a stored -50 shows as 50.
    field(6)->setText((row.decimal(S("FAmount")) * Decimal::fromInt(info_->sign)).toString());
    field(7)->setText(row.text(S("FNote")));
    if (info_->billType == u"收款单") field(9)->setText(row.text(S("FCardNo")));
    if (settlement()) {
        showWay(row.text(S("FGroup")));
        gatherType_->setText(row.text(S("FGroup")));
    }
    // Fills in the name from the number. FindCust is called directly, without beforePartnerLookUp,
    // so the card number just shown is kept.
    FindCust(S("FNO"), field(5)->text());
}

// The name stays on the property when another way is chosen later, so postBill asks for it only
// when the word is 免单.
QString FrmGatherBill::signedOffBy() const { return gatherType_->property(kSigner).toString(); }

// 储值卡 needs a card already read, its flag TRUE and its password confirmed where asked; 免单 needs a
// second login by an operator with the right QDQX. Other ways pass unchecked. Only an accepted way
// reaches field(2) and gatherType_.
void FrmGatherBill::chooseWay(const QString& typed)
{
    // The ways compared trimmed; a way typed outside the list is taken as the word (信用卡 alike).
    const QString m = typed.trimmed();
    bool ok = true;
    if (m == u"储值卡") {
        if (field(9)->text().trimmed().isEmpty()) {
            ui::MsgBox(S("没有指定储值卡号！"), ui::Buttons::Ok, ui::Icon::Critical);
            ok = false;
        } else if (card_[2]->text().toUpper() != u"TRUE") {
            ui::MsgBox(S("指定会员卡不能用于结算！"), ui::Buttons::Ok, ui::Icon::Critical);
            ok = false;
        } else if (!cards::ConfirmCardPasswordWhereAsked(card_[3]->text())) {
            ok = false;
        }
    } else if (m == u"免单") {
        LoginArgsRecord login;
        login.Mode = LoginMode::Authorize;
        frmLogin dialog(login, this);
        if (!ui::OpenFormModal(dialog, login.Mode) || login.Mode != u"OK") {
            ok = false;
        } else if (!HasRight(S("QDQX"), login.Rights)) {
            ui::MsgBox(S("操作员“") + login.OperatorName + S("”没有签单权限！"), ui::Buttons::Ok, ui::Icon::Critical, S("提示"));
            ok = false;
        } else {
            gatherType_->setProperty(kSigner, login.OperatorName);
        }
    }
    if (ok) {
        field(2)->setText(m);
        gatherType_->setText(m);
        // amountText gives an empty text for 0, so the amount must be entered again. That matters
        // for 储值卡, whose balance is compared when the amount box is validated, not when the way
        // changes.
        field(6)->setText(amountText(S("0")));
        // The number preview depends on the word, so it is renewed once the word has changed.
        PreviewBillNo(info_->billType, m);
    }
    // After a refusal gatherType_ still holds the earlier way, so the box returns to it; after
    // success this shows the trimmed new way.
    showWay(gatherType_->text());
    FocusByCode(6);
}

bool FrmGatherBill::ReadCard(const QString& cardNo)
{
    const bool browsing = editState() == billform::EditState::Browse;
    // A new card must not inherit a way that was approved for the previous one, so the way falls
    // back to 现金 first. This also empties the amount. Browsed bills and kinds without a way box
    // skip it.
    if (!browsing && wayFrame_->isEnabled()) {
        showWay(S("现金"));
        chooseWay(S("现金"));
    }
    bool ok = true;
    if (cardNo.trimmed().isEmpty()) {
        emptyCard();
        field(5)->clear();
        partnerName()->setEditText({});
    } else {
        Recordset row;
        QString refusal;
        try {
            const cards::CardLookup lookup = cards::LookUpCard(AisConnection(), cardNo.trimmed(), &row);
            // A card that is not initialised is refused in either state, one not sold only while a
            // bill is being entered, so a browsed bill can still show it.
            if (lookup == cards::CardLookup::NotInitialised || (!browsing && lookup == cards::CardLookup::NotSold))
                refusal = cards::CardLookupText(lookup);
        } catch (const DbError& e) {
            refusal = e.description();
        }
        if (refusal.isEmpty()) {
            field(9)->setText(row.text(S("FCardNo")));
            billform::BillForm::fillCardBoxes(card_, kCardBoxes, row);
            field(5)->setText(row.text(S("FClientNo")));
            partnerName()->setEditText(row.text(S("FClientName")));
        } else {
            ui::MsgBox(refusal, ui::Buttons::Ok, ui::Icon::Critical);
            // A refused card also clears the partner, since the number and name shown may have
            // come from the card read before.
            emptyCard();
            field(5)->clear();
            partnerName()->setEditText({});
            ok = false;
        }
    }
    // The boxes just filled must not count as typed: a changed partner number would be validated
    // on leaving and run beforePartnerLookUp, the step made for forgetting the card.
    ResetChanged();
    return ok;
}

// True accepts the box, false refuses it, and an empty optional means this form has no rule for
// the index.
std::optional<bool> FrmGatherBill::validateBox(int index, QLineEdit* box)
{
    switch (index) {
    case 5:
        beforePartnerLookUp();
        return FindCust(S("FNO"), box->text());
    case 9:
        return ReadCard(box->text());
    case 6: {
        Decimal x;
        try {
            x = Decimal::leadingNumber(box->text());
        } catch (const DecimalRangeError& e) {
            ui::MsgBox(QString::fromUtf8(e.what()), ui::Buttons::Ok, ui::Icon::Information, S("提示"));
            box->clear();
            return false;
        }
        box->setText(amountText(box->text()));
        // A zero amount has become an empty text and passes here, so the user can leave the box;
        // checkBody refuses it when saving.
        if (box->text().isEmpty()) return true;
        QString message;
        // Only a stored-value payment is limited by the card. With a balance of 100, an amount of
        // 100 passes, while 120 brings the message and empties the box.
        if (field(2)->text() == u"储值卡") {
            const Decimal balance = Decimal::leadingNumber(card_[0]->text());
            if (x < Decimal()) message = S("金额不能小于零！");
            else if (balance < x) message = S("会员卡储值金额为：") + card_[0]->text() + S(", 不能透支！");
        }
        if (message.isEmpty()) return true;
        ui::MsgBox(message, ui::Buttons::Ok, ui::Icon::Information, S("提示"));
        box->clear();
        return false;
    }
    default:
        return std::nullopt;
    }
}

bool FrmGatherBill::checkBody()
{
    if (field(6)->text().isEmpty()) return refuseBox(S("金额不能为零！"), 6);
    const bool receipt = info_->billType == u"收款单";
    // Receipts and payments have separate settings for whether a partner is required. Only the
    // value 必须输入 makes an empty partner number an error; otherwise the bill may be saved without
    // one.
    const QString rule = GetAisSetting(receipt ? S("FInputClientRule") : S("FInputCustRule")).toString();
    if (field(5)->text().isEmpty() && rule == u"必须输入") {
        ui::MsgBox(receipt ? S("单据客户未指定！") : S("单据供应商未指定！"), ui::Buttons::Ok, ui::Icon::Critical);
        partnerName()->setFocus();
        return false;
    }
    return true;
}

BillSaveResult FrmGatherBill::postBill()
{
    LedgerBill b;
    b.kind = info_->kind;
    b.period = field(1)->text().toInt();
    b.word = field(2)->text();
    b.date = field(4)->text();
    b.partnerNo = field(5)->text();
    b.partnerName = partnerName()->currentText();
    b.cardNo = info_->billType == u"收款单" ? field(9)->text() : QString();
    // The amount goes over as entered, without the kind's sign that showBody applies when reading
    // a bill back.
    b.amount = Decimal::leadingNumber(field(6)->text());
    b.note = field(7)->text();
    b.maker = field(8)->text();
    b.shiftId = G().ShiftInfo.ShiftId;
    if (b.word.trimmed() == u"免单") b.signedOffBy = signedOffBy();
    return PostLedgerBill(AisConnection(), b);
}

void FrmGatherBill::partnerButton()
{
    const QString word = field(2)->text();
    MasterListArgs& a = MasterListArgsRecord();
    const bool suppliers = word == u"应付" || word == u"付";
    QString kind = a.Kind, pick1 = a.Pick1;
    if (suppliers) {
        kind = S("MMCust");
        pick1 = field(5)->text();
    } else if (word == u"储值卡") {
        kind = S("Card");
        pick1 = field(9)->text();
    } else if (word == u"应收" || word == u"现金" || word == u"现金券" || word == u"免单") {
        kind = S("Card");
        pick1 = field(5)->text();
    }
    if (!pick(kind, pick1)) return;
    // The picker writes the chosen code into the same record that a refers to, so Pick1 is now the
    // result and no longer the preselection. A supplier code goes through FindCust, a receipt's
    // code through ReadCard, which brings the card data with it.
    if (suppliers) FindCust(S("FNO"), a.Pick1);
    else if (LedgerWords(S("收款单")).contains(word) && !a.Pick1.isEmpty()) ReadCard(a.Pick1);
    FocusByCode(6);
}

void FrmGatherBill::balancePicker()
{
    const bool receipt = info_->billType == u"收款单";
    const bool chosen = pick(receipt ? S("GatheringGroup") : S("PaymentGroup"), field(5)->text());
    // A stored-value bill takes its partner from the card, so the picked row is not copied into
    // it.
    if (field(2)->text() == u"储值卡") {
        FocusByCode(6);
        return;
    }
    if (!chosen) {
        FocusByCode(5);
        return;
    }
    // A copy, because the record is shared and starting a new bill could change it. The new bill
    // must start before the boxes are filled, as it empties partner and amount.
    const MasterListArgs a = MasterListArgsRecord();
    if (editState() == billform::EditState::Browse && !newBillFromBrowse()) return;
    field(5)->setText(a.Pick1);
    partnerName()->setEditText(a.Pick2);
    // Number and name come from the same picked row, so no look-up is needed on leaving the box.
    setChanged(field(5), false);
    const Decimal balance = Decimal::leadingNumber(a.Pick3);
    // The amount is proposed without its sign: a balance of -250 gives 250.
    field(6)->setText((balance < Decimal() ? -balance : balance).toString());
    FocusByCode(6);
}

void FrmGatherBill::toolbarKey(const QString& key)
{
    if (key == u"往来帐") {
        balancePicker();
        return;
    }
    // The moves filter by the kind's word ("(收款)": every word but 应收).
    if (key == u"首张单" || key == u"末张单" || key == u"上一张" || key == u"下一张") args_.Group = info_->word;
    FrmAccountBill::toolbarKey(key);
}

void FrmGatherBill::locate()
{
    const QString name = kind().billName;
    const bool any = settlement();
    const QString prompt = any ? S("\r\n 请输入") + name + S("‘单字-单号’。\r\n\n（注意：输入格式=单字-单号，例如：现金-123）")
                               : S("\r\n 请输入") + name + S("‘") + info_->word + S("’单号。\r\n\n（注意：输入格式=单号，例如：123）");
    const auto answer = askNumber(prompt);
    if (!answer) return;
    const auto tell = [](const QString& text) { ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Information, S("提示")); };
    QString word, number;
    const qsizetype dash = answer->indexOf(u'-');
    // Split at the first dash: 现金-123 gives word 现金 and number 123. A bare 123 is refused for
    // settlements, whose word could be any of several, while the other kinds supply their own
    // word.
    if (dash >= 0) {
        word = answer->left(dash);
        number = answer->mid(dash + 1);
    } else if (any) {
        return tell(S("没有指定‘单字’！"));
    } else {
        word = info_->word;
        number = *answer;
    }
    // 信用卡 is a settlement word like the others.
    if (!LedgerWords(info_->billType).contains(word)) return tell(S("指定的‘单字’不是") + info_->billType + S("的有效单字。"));
    // The word may suit the bill type and still not this kind: 应收 is a receipt word but not a
    // settlement, and the single-word kinds accept only their own.
    if (any ? word == u"应收" : word != info_->word) return tell(S("指定的‘单字’不是") + name + S("的有效单字。"));
    openLocated({{}, word, number, 0}, name);
}

bool FrmGatherBill::eventFilter(QObject* watched, QEvent* event)
{
    // A key pressed in the way box that the form does not take (Enter and the arrows move on) runs
    // the way's choice with the text the box shows before the key. A locked box (a bill browsed)
    // chooses nothing.
    if (way_ && (watched == way_ || watched == way_->lineEdit()) && event->type() == QEvent::KeyPress) {
        // The shared filter goes first, because it may take the key itself, and then no way is
        // chosen.
        if (FrmAccountBill::eventFilter(watched, event)) return true;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Escape && !isLocked(way_))
            chooseWay(way_->currentText());
        // The key is not consumed, so it still reaches the box after the choice has run.
        return false;
    }
    return FrmAccountBill::eventFilter(watched, event);
}

// The command words call this with the bill name alone; the report drill-down passes all five
// values to reach one bill.
void OpenGatherBill(const QString& billName, const QString& mode, const QString& word, const QString& number,
                    const QString& period)
{
    billform::OpenBillFormOf<FrmGatherBill>(billName, mode, word, number, period);
}

} // namespace salon::accounts
