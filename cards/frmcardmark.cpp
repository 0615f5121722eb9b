/*
 * Lays out, checks and hands over a bill that changes one member card's points. ReadCard loads the
 * card into the carried card boxes and the balance box; leaving the consumption box then runs the
 * points formula, whose variables formulaVariable answers from those same boxes, and postBill
 * passes the box texts on as numbers. The boxes themselves hold the working state, so the card has
 * to be read before the formula can see its values. The word in box 2 decides which amounts can be
 * typed, whether a password is asked and how stored signs are shown.
 */
#include "frmcardmark.h"

#include "aisconnection.h"
#include "cardswipe.h"
#include "cardvalue.h"
#include "entryfields.h"
#include "frmcardadd.h"
#include "prompts.h"
#include "settings.h"
#include "uiseam.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>

namespace salon::cards {
namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// The card boxes: index, the column of the view Card they hold.
const billform::CardBox kCardBoxes[] = {
    {0, "FBeginDate"},    {1, "FClientName"}, {2, "FEndDate"},     {3, "FClientNo"},  {4, "FCardType"},
    {5, "FTotalCount"},   {6, "FTotalConsume"}, {7, "FCountFlag"}, {8, "FRebateFlag"}, {9, "FDecFlag"},
    {10, "FSumMarkFlag"}, {11, "FConsumeAddFlag"}, {12, "FAddFlag"},
};

Decimal number(const QString& text) { return Decimal::leadingNumber(text); }

// Both rules compare the trimmed setting with one exact word, so any other value, an empty one
// included, counts as no.
bool manualPoints() { return GetAisSetting(S("FMarkRule")).toString().trimmed() == u"手工输入"; }
bool wholePoints() { return GetAisSetting(S("FAddMarkExp")).toString().trimmed() == u"取整"; }

} // namespace

FrmCardMark::FrmCardMark(billform::BillFormArgs& args, QWidget* parent)
    : CardBillForm(args, parent, QStringLiteral("FrmCardMark"), 560, 360, {QStringLiteral("增"), QStringLiteral("减")})
{
    QGroupBox* frame = this->frame();
    QGridLayout* g = grid();
    addLabel("类型", 1, 0);
    g->addWidget(cardBox(4, frame), 1, 1);
    addLabel("累计积分", 1, 2);
    g->addWidget(addField(12, QStringLiteral("FSumMark"), frame, 8, 6), 1, 3);
    addLabel("消费金额：", 2, 0);
    g->addWidget(addField(6, QStringLiteral("FConsume"), frame, 8, 5), 2, 1);
    addLabel("积 分 值：", 2, 2);
    g->addWidget(addField(8, QStringLiteral("FMark"), frame, 9, 6), 2, 3);
    addLabel("备   注：", 3, 0);
    g->addWidget(addField(9, QStringLiteral("FNote"), frame, 701, 8), 3, 1, 1, 3);
    for (int i : {6, 8, 12}) field(i)->setAlignment(Qt::AlignRight);
    // The balance comes from the card row, so box 12 takes no typing and is left out of the tab
    // order.
    field(12)->setReadOnly(true);
    setTabless(field(12));

    // Carried without being shown.
    addField(7, QStringLiteral("FMaxMoney"), hiddenFrame());
    // Box 11 is given no column name, but it must exist because newBillBody clears it by index.
    addField(11, QString(), hiddenFrame());
    // ReadCard fills the boxes from this same table, which keeps index and column in step;
    // showBody and formulaVariable use the indexes directly, so renumbering means changing them
    // too.
    carryCardBoxes(card_, kCardBoxes);
    addMakerBox(10, QStringLiteral("F制单人"), 701, 9);
}

std::optional<billform::BillKind> FrmCardMark::kindOf(const QString& billName) const
{
    billform::BillKind base{{}, S("ICCardMark"), S("CardMark"), S("卡积分单"), {}, {}, S("KJF"), S("积分单调整")};
    base.dateColumn = S("FDate");
    return billform::KindByName(billName, base,
                      {{"增分单", "增", "积分卡增分单"}, {"减分单", "减", "积分卡减分单"}, {"增减单", "", "积分卡增减单"}});
}

void FrmCardMark::afterBinding()
{
    SetCardValueHeaderCodes(wordList(), field(2), field(3));
    CardBillForm::afterBinding();
}

QStringList FrmCardMark::toolbarKeys() const
{
    // No cash drawer on a points bill: nothing is paid.
    QStringList keys = billform::BillForm::toolbarKeys();
    keys.removeAll(S("钱箱"));
    keys << S("|");
    return keys;
}

QString FrmCardMark::helpText() const { return CardValueHelpText(); }

void FrmCardMark::functionKey(int key)
{
    // F3 saves and starts anew; F2 and F4 do nothing here.
    if (key != Qt::Key_F3) return;
    billform::BillForm::functionKey(Qt::Key_F2);
}

void FrmCardMark::lockBox(int index)
{
    QLineEdit* box = field(index);
    box->setReadOnly(true);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, fromBgr(0xEEFFFD));
    box->setPalette(p);
}

void FrmCardMark::SetModeCaption()
{
    billform::BillForm::SetModeCaption();
    if (editState() == billform::EditState::Browse) return;
    // Without the word 增 the points are typed, so the consumption box is locked. With 增 the points
    // box is locked unless the rule is 手工输入; computePoints can still fill it, as setText works on
    // a read-only box.
    if (field(2)->text() != u"增") lockBox(6);
    else if (!manualPoints()) lockBox(8);
}

void FrmCardMark::newBillBody()
{
    for (int i : {5, 6, 7, 8, 9, 11, 12}) field(i)->clear();
    for (QLineEdit* b : std::as_const(card_)) b->clear();
    // Takes away the tint that lockBox may have given these two on an earlier bill.
    for (int i : {6, 8}) field(i)->setPalette(QPalette());
}

void FrmCardMark::showBody(const Recordset& row)
{
    // Consumption and points are stored with the sign of the word and shown without it.
    const Decimal sign = Decimal::fromInt(field(2)->text() == u"减" ? -1 : 1);
    field(5)->setText(row.text(S("FCardNo")));
    // Box 2 must hold the word by now: under 减 a stored -50 is shown as 50, under 增 a stored 50
    // stays 50.
    field(6)->setText((row.decimal(S("FConsume")) * sign).toString());
    field(8)->setText((row.decimal(S("FMark")) * sign).toString());
    field(9)->setText(row.text(S("FNote")));
    field(12)->setText(row.decimal(S("FSumMark")).toString());
    card_[1]->setText(row.text(S("FClientName")));
    card_[3]->setText(row.text(S("FClientNo")));
    card_[4]->setText(row.text(S("FCardType")).trimmed());
}

bool FrmCardMark::ReadCard(const QString& cardNo)
{
    const auto clear = [this] {
        for (QLineEdit* b : std::as_const(card_)) b->clear();
        field(7)->clear();
        field(12)->clear();
    };
    // Emptied before anything can fail, so a refused card leaves no values of the card read before
    // it.
    clear();
    // No card number is not a refusal: the boxes stay empty and the result is true.
    if (cardNo.trimmed().isEmpty()) {
        ResetChanged();
        return true;
    }
    Recordset row;
    bool ok = ReadValueCardRow(cardNo.trimmed(), CardValueKind::Points, ui::Icon::Information, row);
    // Taking points off asks for the card's password where the account set wants one.
    if (ok && field(2)->text() == u"减") ok = ConfirmCardPasswordWhereAsked(row.text(S("FPassWord")));
    if (ok) {
        fillCardBoxes(card_, kCardBoxes, row);
        field(7)->setText(row.isNull(S("FMaxMoney")) ? QString() : row.decimal(S("FMaxMoney")).toString());
        field(12)->setText(row.decimal(S("FSumMark")).toString());
    }
    ResetChanged();
    return ok;
}

// Answers one variable of the points formula. On entry name is the variable's name; on return it
// is the type word, number or string, and value holds the text. A name that no branch matches
// leaves both as they were.
void FrmCardMark::formulaVariable(QString& name, QString& value) const
{
    const auto numberOf = [&](const QString& text) {
        value = number(text).toString();
        name = S("number");
    };
    const auto text = [&](const QString& t) {
        value = t.toUpper();
        name = S("string");
    };
    const QString card = field(5)->text();
    // The points box as it stands: while computePoints is running this is still the figure from
    // before the new result.
    if (name == u"本次积分") numberOf(field(8)->text());
    else if (name == u"当前积分") numberOf(field(12)->text());
    else if (name == u"累计积分") value = (number(field(12)->text()) + number(field(8)->text())).toString(), name = S("number");
    else if (name == u"消费次数") numberOf(card_[5]->text());
    else if (name == u"消费金额") numberOf(card_[6]->text());
    else if (name == u"未折扣金额" || name == u"应收金额") numberOf(field(6)->text());
    else if (name == u"成本金额" || name == u"单品数量" || name == u"单品金额" || name == u"单品积分") numberOf(S("0"));
    else if (name == u"会员卡号") text(card);
    else if (name == u"卡类型") text(card_[4]->text());
    else if (name == u"卡储值标志") text(card_[12]->text());
    else if (name == u"卡积分标志") text(card_[10]->text());
    else if (name == u"卡折扣标志") text(card_[8]->text());
    else if (name == u"卡计次标志") text(card_[7]->text());
    else if (name == u"卡消费储值标志") text(card_[11]->text());
    else if (name == u"单品编码" || name == u"单品名称") text(QString());
}

void FrmCardMark::computePoints()
{
    const Decimal points = ComputePoints(GetAisSetting(S("FMarkExp")).toString(), number(field(6)->text()), wholePoints(),
                                         [this](QString& n, QString& v) { formulaVariable(n, v); });
    field(8)->setText(points.toString());
}

std::optional<bool> FrmCardMark::validateBodyBox(int index, QLineEdit* box)
{
    switch (index) {
    case 6:
        // Rounded before the points are computed, because the formula reads the box again: 12.345
        // becomes 12.35 and the points are those of 12.35.
        box->setText(number(box->text()).roundedHalfUp(2).toString(2));  // "0.00": a half rounds up
        computePoints();
        return true;
    case 8:
        // Typed points follow the same whole-number setting that computePoints passes on for
        // computed ones.
        if (wholePoints()) box->setText(WholePoints(number(box->text())).toString());
        return true;
    default:
        return std::nullopt;
    }
}

bool FrmCardMark::checkBody() { return !field(5)->text().isEmpty() || refuseBox(S("会员卡号不能为空！"), 5); }

billform::BillSaveResult FrmCardMark::postBill()
{
    // The amounts go out as shown: 50 points on a 减 bill are passed as 50, with no sign applied
    // here.
    PointsBill b;
    fillBill(b);
    b.consume = number(field(6)->text());
    b.points = number(field(8)->text());
    return PostPointsBill(AisConnection(), b);
}

void OpenCardMark(const QString& billName, const QString& mode, const QString& word, const QString& number,
                  const QString& period)
{
    billform::OpenBillFormOf<FrmCardMark>(billName, mode, word, number, period);
}

} // namespace salon::cards
