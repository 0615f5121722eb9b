#pragma once
// What the count-card bill and the points bill build alike on the bill-form framework: the body's
// frame with the card number (box 5) and the member's name (card box 1) on its first row, the card
// number box fed by the card reader, the card read when that box is left, and a word chosen in the
// list starting a bill of that word afresh.
#include "billform.h"

#include <QLineEdit>

class QGridLayout;
class QGroupBox;

namespace salon::cards {

class CardBillForm : public billform::BillForm {
    Q_OBJECT
public:
    // Reads the card into the card boxes; false (after its message) when it may not be used.
    virtual bool ReadCard(const QString& cardNo) = 0;

protected:
    // `words`: the bill words this bill takes, in their order.
    CardBillForm(billform::BillFormArgs& args, QWidget* parent, const QString& name, int width, int height, const QStringList& words);

    // The body's frame and its grid; row 0 holds the card number and the member's name.
    QGroupBox* frame() const { return frame_; }
    QGridLayout* grid() const { return grid_; }
    // A caption at row, column of the grid.
    void addLabel(const char* text, int row, int column);
    // The card box txtCard_<index>, kept in card_.
    QLineEdit* cardBox(int index, QWidget* parent);
    void loadLists() override { keepWords(words_); }
    void afterBinding() override;
    // Giving a new bill up asks first once the card number or the box after it holds text.
    QList<int> abandonBoxes() const override { return {5, 6}; }
    // A box left: the card number padded and its card read (a card refused empties the box), any
    // other box checked by validateBodyBox. An amount beyond the range of numbers empties the box
    // and says so.
    std::optional<bool> validateBox(int index, QLineEdit* box) final;
    virtual std::optional<bool> validateBodyBox(int index, QLineEdit* box) = 0;
    // The bill's period, word, date, card, note (box 9) and maker (box 10) as the boxes hold them.
    template <class Bill>
    void fillBill(Bill& b) const
    {
        b.period = field(1)->text().toInt();
        b.word = field(2)->text();
        b.date = field(4)->text();
        b.cardNo = field(5)->text();
        b.note = field(9)->text();
        b.maker = field(10)->text();
    }

    QHash<int, QLineEdit*> card_;

private:
    QStringList words_;
    QGroupBox* frame_ = nullptr;
    QGridLayout* grid_ = nullptr;
};

} // namespace salon::cards
