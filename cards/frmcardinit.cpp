/*
 * Enters bills that initialise a range of card numbers, on top of the common bill form, which
 * supplies the frame, the navigation and the saving sequence. Leaving the first number proposes it
 * as the last one as well, and every change of the range recounts the cards. Length and filter
 * decide the count, so they are read again when the options change and go along with the bill in
 * postBill. Numbers already initialised are refused while they are being entered.
 */
#include "frmcardinit.h"

#include "aisconnection.h"
#include "carddata.h"
#include "cardissue.h"
#include "cardswipe.h"
#include "entryfields.h"
#include "settings.h"
#include "uiseam.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace salon::cards {

FrmCardInit::FrmCardInit(billform::BillFormArgs& args, QWidget* parent) : billform::BillForm(args, parent)
{
    setObjectName(QStringLiteral("FrmCardInit"));
    resize(475, 297);
    auto* frame = new QFrame(body());
    frame->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(frame);
    QFont bold(QStringLiteral("Arial"));
    bold.setBold(true);
    grid->addWidget(new QLabel(QStringLiteral("开始卡号："), frame), 0, 0);
    grid->addWidget(addField(5, QStringLiteral("FBeginCardNo"), frame, 6, 4), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("结束卡号："), frame), 1, 0);
    grid->addWidget(addField(6, QStringLiteral("FEndCardNo"), frame, 701, 5), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("合计张数："), frame), 0, 2);
    QLineEdit* count = addField(13, QStringLiteral("FCount"), frame, 701, 6);
    // The count is worked out from the range and never typed, so the box is read-only, without a
    // frame and out of the tab order.
    count->setReadOnly(true);
    count->setFrame(false);
    setTabless(count);
    grid->addWidget(count, 0, 3);
    for (int i : {5, 6, 13}) field(i)->setFont(bold);
    auto* layout = new QGridLayout(body());
    layout->addWidget(frame, 0, 0);

    // The values a bill carries without showing them.
    const struct {
        int index;
        const char* column;
        int next, prev;
    } carried[] = {{7, "FCardTypeNo", 8, 6}, {8, "FSnprc", 14, 11},     {9, "FBeginDate", 10, 6},
                   {10, "FEndDate", 502, 9}, {11, "FNote", 8, 502},     {14, "FInitMoney", 800, 8}};
    // These boxes sit in a hidden frame but are filled and cleared like the visible ones, so
    // newBillBody, showBody and postBill can reach them by number.
    for (const auto& c : carried) addField(c.index, QString::fromUtf8(c.column), hiddenFrame(), c.next, c.prev);
    addMakerBox(12, QStringLiteral("F制单人"), 701, 6);
    setCodes(button(1), 703, 6);
}

std::optional<billform::BillKind> FrmCardInit::kindOf(const QString& billName) const
{
    // This form knows one kind of bill; for another name it returns no kind at all.
    if (billName != u"初始化单") return std::nullopt;
    billform::BillKind k{QStringLiteral("初始化单"), QStringLiteral("ICCardInit"), QStringLiteral("ICCardInit"), QStringLiteral("卡初始单"),
               QStringLiteral("初始"), QStringLiteral("会员卡初始化单"), QStringLiteral("KCSH"), QStringLiteral("会员卡初始化")};
    k.dateColumn = QStringLiteral("FDate");
    k.prints = false;
    return k;
}

QStringList FrmCardInit::toolbarKeys() const
{
    return {QStringLiteral("首张单"), QStringLiteral("上一张"), QStringLiteral("下一张"), QStringLiteral("末张单"),
            QStringLiteral("|"), QStringLiteral("设置"), QStringLiteral("|"), QStringLiteral("打印")};
}

QString FrmCardInit::helpText() const
{
    return QStringLiteral("F1       帮助   \n\rF3       存盘\n\rF4       选择窗口\n\rF5       向下\n\rF6       向上\n\r");
}

void FrmCardInit::functionKey(int key)
{
    if (key == Qt::Key_F3) {
        saveAndNew();
        SetModeCaption();
    }
}

// The filter is read once here and kept, so the count on the screen and the posting work with the
// same one.
void FrmCardInit::loadExtra() { filter_ = CardNoFilterItems(GetAisSetting(QStringLiteral("FCard4Flag")).toString()); }

void FrmCardInit::setCardLengths()
{
    const int len = billform::CardNumberLength();
    for (int i : {5, 6}) {
        setFieldTag(field(i), DigitsOnlyTag);
        setMaxBytes(field(i), len);
        // A length of 0 or less means no limit of its own; the box then gets 32767, the usual
        // maximum of a QLineEdit.
        field(i)->setMaxLength(len > 0 ? len : 32767);
    }
}

void FrmCardInit::afterBinding() { setCardLengths(); }

void FrmCardInit::optionsChanged()
{
    setCardLengths();
    // The count depends on the card length, so the range on the screen is counted again under the
    // new one.
    CountCardRange();
}

void FrmCardInit::newBillBody()
{
    for (int i : {5, 6, 7, 8, 10, 11, 14}) field(i)->clear();
    // A new bill is valid from today and counts 0 cards until a range is entered. The maker in box
    // 12 is not touched here.
    field(9)->setText(today());
    field(13)->setText(QStringLiteral("0"));
}

void FrmCardInit::showBody(const Recordset& row)
{
    field(5)->setText(row.text(QStringLiteral("FBeginCardNo")));
    field(6)->setText(row.text(QStringLiteral("FEndCardNo")));
    field(7)->setText(row.text(QStringLiteral("FCardTypeNo")));
    // A null amount is shown as an empty box, so that it can be told apart from a stored 0. Box 14
    // is treated likewise.
    field(8)->setText(row.isNull(QStringLiteral("FSnprc")) ? QString() : row.decimal(QStringLiteral("FSnprc")).toString());
    field(9)->setText(row.text(QStringLiteral("FBeginDate")));
    field(10)->setText(row.text(QStringLiteral("FEndDate")));
    field(11)->setText(row.text(QStringLiteral("FNote")));
    field(12)->setText(row.text(QStringLiteral("F制单人")));
    field(13)->setText(QString::number(row.integer(QStringLiteral("FCount"))));
    field(14)->setText(row.isNull(QStringLiteral("FInitMoney")) ? QString() : row.decimal(QStringLiteral("FInitMoney")).toString());
}

void FrmCardInit::CountCardRange()
{
    field(13)->setText(QString::number(CardRangeCount(field(5)->text(), field(6)->text(), billform::CardNumberLength(), filter_)));
}

// Passes only an empty number or one that the lookup reports as not initialised. A failed lookup
// also counts as refused, because it leaves open whether the card is new.
bool FrmCardInit::CheckCardNew(const QString& cardNo)
{
    if (cardNo.isEmpty()) return true;
    try {
        if (LookUpCard(AisConnection(), cardNo.trimmed()) == CardLookup::NotInitialised) return true;
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::Buttons::Ok, ui::Icon::Critical);
        return false;
    }
    ui::MsgBox(QStringLiteral("此卡已经初始化！"), ui::Buttons::Ok, ui::Icon::Critical);
    return false;
}

// Holds the rules for the two ends of the range; for other boxes it returns nullopt, meaning there
// is no rule here. Both branches recount before returning, so box 13 fits the range even after a
// refusal.
std::optional<bool> FrmCardInit::validateBox(int index, QLineEdit* box)
{
    const int len = billform::CardNumberLength();
    if (index == 5) {
        box->setText(box->text().isEmpty() ? QString() : FormatCardNumber(CardNumberValue(box->text()), len));
        const bool ok = CheckCardNew(box->text());
        // A refused first number is cleared before it is copied, so the proposed last number
        // becomes empty too and no old range is left standing.
        if (!ok) box->clear();
        // Leaving the begin always proposes a range of one card.
        field(6)->setText(box->text());
        MarkProposal(field(6));
        CountCardRange();
        return ok;
    }
    if (index == 6) {
        bool ok = true;
        if (!CheckCardNew(box->text())) {
            // The card is already initialised: the box is emptied but may be left, and checkBody
            // then stops the save until a last number is entered.
            box->clear();
        } else if (box->text().isEmpty() || CardNumberValue(box->text()) < CardNumberValue(field(5)->text())) {
            ui::MsgBox(QStringLiteral("结束卡号不能小于开始卡号！"), ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("提示"));
            // A missing last number or one below the first is replaced by the first, and the focus
            // stays. With first 10 and last 5, the last becomes 10 and the range is one card.
            box->setText(field(5)->text());
            ok = false;
        } else {
            box->setText(FormatCardNumber(CardNumberValue(box->text()), len));
        }
        CountCardRange();
        return ok;
    }
    return std::nullopt;
}

// Stops at the first empty end of the range, shows its message and puts the focus there, so only
// one message appears at a time.
bool FrmCardInit::checkBody()
{
    const struct {
        int index;
        const char* message;
    } checks[] = {{5, "开始卡号不能为空！"}, {6, "结束卡号不能为空！"}};
    for (const auto& k : checks)
        if (field(k.index)->text().isEmpty()) {
            ui::MsgBox(QString::fromUtf8(k.message), ui::Buttons::Ok, ui::Icon::Critical);
            FocusByCode(k.index);
            return false;
        }
    return true;
}

QString FrmCardInit::saveStatusText() const { return QStringLiteral("正在进行会员卡的初始化操作，请稍等....."); }

// Gathers the bill from the boxes by number and posts it. Card length and filter are the values
// CountCardRange uses, so the posted count and range rest on the same rules. A period that is no
// number becomes 0 through toInt.
billform::BillSaveResult FrmCardInit::postBill()
{
    CardInitBill bill;
    bill.period = field(1)->text().toInt();
    bill.word = field(2)->text();
    bill.date = field(4)->text();
    bill.beginNo = field(5)->text();
    bill.endNo = field(6)->text();
    bill.count = field(13)->text();
    bill.validFrom = field(9)->text();
    bill.maker = field(12)->text();
    bill.cardLength = billform::CardNumberLength();
    bill.filterItems = filter_;
    return PostCardInit(AisConnection(), bill);
}

bool OpenCardInit(const QString& mode, const QString& word, const QString& number, const QString& period)
{
    // args is handed to the form by reference and used again by OpenBillForm, so it has to be made
    // before the form and outlive it.
    billform::BillFormArgs args = billform::MakeBillFormArgs(QStringLiteral("初始化单"), mode, word, number, period);
    FrmCardInit form(args);
    return billform::OpenBillForm(form, args);
}

} // namespace salon::cards
