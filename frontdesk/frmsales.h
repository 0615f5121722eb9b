#pragma once
// The sales bill: counter sales, their returns and desk checkouts, paid in cash, by stored-value
// card, voucher, on account, free of charge or by credit card, with the dropping of small change.
#include "customerdisplay.h"
#include "salescalc.h"

#include <QDialog>
#include <QStringList>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolBar;

namespace salon {

// The parameter record of the sales bill.
struct SalesFormArgs {
    QString Mode = QStringLiteral("开单");  // "开单", "浏览"; "ERROR" after a failed load;
                                            // at a checkout "OK" when saved, "CANCEL" otherwise
    QString BillName = QStringLiteral("销货单");
    QString SalesKind;                      // "台消费": a desk checkout
    QString BillNo;                         // the stored bill to browse
    QString DeskMark, MainDesk;             // the checkout's mark and main desk
    QString PackageMax = QStringLiteral("0");  // a checkout applies no package deals
};

// A bill as the form hands it to the posting.
struct SalesDraft {
    QString word, wordCode, billNo, posNo, cardNo, date, freeApprover;
    SalesBillCalc calc;
    QStringList lineDesks;  // desk of each line at a checkout ("" otherwise)
};

class FrmSales : public QDialog {
    Q_OBJECT
public:
    // Posts a bill in one transaction; false with the message in error.
    using Saver = std::function<bool(const SalesDraft&, QString& error)>;
    // Reads a stored bill for browsing; false when missing.
    using Loader = std::function<bool(const QString& billNo, SalesDraft& draft)>;
    // Loads the marked desk consumption of a checkout into the bill.
    using DeskLoader = std::function<bool(FrmSales& form, const QString& mainDesk, const QString& mark)>;
    // Prints the saved bill's receipt; false after showing its failure.
    using Printer = std::function<bool(const SalesDraft&)>;

    struct Seams {
        Saver save;
        Loader load;
        DeskLoader loadDesks;
        Printer print;
    };

    FrmSales(SalesFormArgs& args, Seams seams, QWidget* parent = nullptr);

    // Adds a line (the line editor's commit, and the checkout's loading). desk: the line's desk.
    void addLine(const SalesLine& line, const QString& desk = {});
    // Looks the code up among the goods and commits it with the quantity and, when given, the price.
    bool addGoods(const QString& code, Decimal qty, std::optional<Decimal> price = std::nullopt);
    // Reads a card into the header; false (with its message shown) when it cannot be used.
    bool readCard(const QString& cardNo);
    // Ticks or unticks a payment way as the cashier does.
    void setWay(int way, bool ticked);
    void setWayAmount(int way, Decimal amount);
    void setRoundOffManual(bool ticked, Decimal typed = {});
    void newBill();
    bool save();
    bool printAgain();
    void recalc();

    const SalesDraft& draft() const { return draft_; }
    bool saved() const { return saved_; }
    QString text(const QString& box) const;  // a box of the form by its object name

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void loadWords();
    void showBill();
    void onWayClicked(int way);
    void deleteCurrentLine();
    bool browsing() const { return args_.Mode == QStringLiteral("浏览"); }
    void readRules();

    SalesFormArgs& args_;
    Seams seams_;
    SalesDraft draft_;
    CustomerDisplay display_;
    QStringList words_, wordCodes_;
    bool saved_ = false;
    bool wayBusy_ = false;
    QString cardDeductFlag_;

    QToolBar* toolbar_ = nullptr;
    QComboBox* word_ = nullptr;
    QLineEdit* billNo_ = nullptr;
    QLineEdit* card_ = nullptr;
    QLabel* cardInfo_ = nullptr;
    QLineEdit* code_ = nullptr;
    QLineEdit* qty_ = nullptr;
    QLineEdit* price_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QLineEdit* before_ = nullptr;
    QLineEdit* rate_ = nullptr;
    QLineEdit* after_ = nullptr;
    QLineEdit* count_ = nullptr;
    QCheckBox* roundBox_ = nullptr;
    QLineEdit* roundOff_ = nullptr;
    QLineEdit* due_ = nullptr;
    QLineEdit* points_ = nullptr;
    std::array<QCheckBox*, PayWayCount> ways_{};
    std::array<QLineEdit*, PayWayCount> amounts_{};
    QLineEdit* change_ = nullptr;
};

// The receipt style and back end of the sales bill's print settings (keys DR, default "75mm", and
// PL, default "L"); std::nullopt after "不支持指定打印模式！" for a style that is no receipt width.
struct ReceiptStyle {
    QString style, backEnd;
};
std::optional<ReceiptStyle> SalesReceiptStyle(const QString& settingsText);
// The print of the programs: the saved bill as a receipt through the printer layer.
FrmSales::Printer SalesReceiptPrinter(const QString& billName);

// The ways' captions in box order.
QStringList PayWayCaptions();

} // namespace salon
