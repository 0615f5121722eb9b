/*
 * Builds the first row that card bills share and ties its card number box to the card. The
 * constructor lays out the row, afterBinding sets up the reader and the input limits, and
 * validateBox pads the number left in the box and hands it to the derived form's ReadCard; other
 * boxes go to validateBodyBox.
 */
#include "cardbillform.h"

#include "cardswipe.h"
#include "entryfields.h"
#include "uiseam.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace salon::cards {

CardBillForm::CardBillForm(billform::BillFormArgs& args, QWidget* parent, const QString& name, int width, int height,
                           const QStringList& words)
    : billform::BillForm(args, parent), words_(words)
{
    setObjectName(name);
    resize(width, height);
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    frame_ = new QGroupBox(body());
    grid_ = new QGridLayout(frame_);
    layout->addWidget(frame_);
    addLabel("会员卡号：", 0, 0);
    grid_->addWidget(addField(5, QStringLiteral("FCardNo"), frame_, 6, 4), 0, 1);
    addLabel("会员姓名", 0, 2);
    grid_->addWidget(cardBox(1, frame_), 0, 3);

    // A word chosen in the list starts a bill of that word afresh, without asking.
    connect(wordList(), &QComboBox::activated, this, [this] { NewBill(); });
}

void CardBillForm::addLabel(const char* text, int row, int column)
{
    grid_->addWidget(new QLabel(QString::fromUtf8(text), frame_), row, column);
}

QLineEdit* CardBillForm::cardBox(int index, QWidget* parent)
{
    return addShownBox(card_, QStringLiteral("txtCard_"), index, parent);
}

void CardBillForm::afterBinding()
{
    readCardsFromReader(5);
    setFieldTag(field(5), DigitsOnlyTag);
    setMaxBytes(field(5), billform::CardNumberLength());
}

std::optional<bool> CardBillForm::validateBox(int index, QLineEdit* box)
{
    // One try covers both virtual calls, so a range error thrown while a derived form reads a card
    // or checks its own box ends here as an emptied box and a message.
    try {
        if (index != 5) return validateBodyBox(index, box);
        // The padded number is written back first, so the box shows the very number ReadCard gets.
        box->setText(billform::PadCardNumber(box->text()));
        const bool ok = ReadCard(box->text());
        if (!ok) box->clear();
        return ok;
    } catch (const DecimalRangeError&) {
        box->clear();
        ui::MsgBox(DecimalRangeError::message(), ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("提示"));
        return false;
    }
}

} // namespace salon::cards
