#pragma once
// The sales bill: counter sales, their returns and desk checkouts, paid in cash, by stored-value
// card, voucher, on account, free of charge or by credit card, with the dropping of small change.
#include "billformbase.h"
#include "customerdisplay.h"
#include "printer.h"
#include "salesbill.h"
#include "salescalc.h"
#include "salesposting.h"

#include <QColor>
#include <QHash>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
class QVBoxLayout;

#include <memory>

namespace salon {

struct ReportArgs;

class AisUse;

// The parameter record of the sales bill.
struct SalesFormArgs {
    QString Mode = QStringLiteral("开单");  // "开单", "浏览", "反结帐", "消费退单"; "ERROR" after a failed
                                            // load; at a checkout "OK" when saved, "CANCEL" otherwise
    QString Group;                          // the word of the bill to open
    QString Num;                            // the number of the bill to open
    QString Period;                         // its period ("*" or empty: any)
    QString SerialNum;                      // its serial; read as a number, 0 (or empty) for none
    QString BillName = QStringLiteral("销售单");  // the kind: 销售单, 销售退货单, 顾客结帐单, 顾客消费退单, 顾客取消单
    QString DeskMark, MainDesk;             // the checkout's mark and main desk
    QString PackageMax = QStringLiteral("0");  // the highest package entry of a checkout, for its desk loader
};

// A bill as the form hands it to the posting.
struct SalesDraft {
    QString word, wordCode, billNo, posNo, cardNo, clientNo, date, freeApprover;
    QString storageNo;  // the warehouse chosen in the list
    QString employeeNo, employeeName, sender, receiver, note;
    QString maker;     // a stored bill's operator (F制单人)
    QString billName;  // the kind's name (销售单, 顾客结帐单, ...): names the bill in the posting's failures
    int period = 0;  // a stored bill's period
    int serial = 0;  // a stored bill's serial (FSerialNum); 0 for a bill not yet stored
    SalesBillCalc calc;
    bool deskKind = false;                // a desk kind: a checkout, or the reverse of one
    QString deskNo, deskStart;            // a stored bill's main desk and its registration time
    QStringList unbilledLines;            // a checkout's open lines taken off the grid (FGUID)
    bool noBillRate = false;              // a stored bill without a whole-bill rate (stored as -1)
    bool rateEmpty = false;               // the whole-bill rate box is empty: the bill stores no rate (-1)
    Decimal cardMoneyAfter;               // the card balance the panel shows: a stored bill's after it, else the card's as read
    Decimal cardPoints;                   // the card's points as the card panel shows them
    // A return taken over from a stored bill: the bill it takes back. A reverse checkout cancels
    // that checkout bill, and the posting puts its desks back.
    bool reverse = false;
    int reversedPeriod = 0;
    QString reversedWord, reversedNumber;
};

// The goods picker of the F3 button: for a code typed so far, the code the list hands back: that of
// the row it closed on, "" when none (so also when the list could not open).
// The programs install the goods list; without one the button says the function is missing.
using SalesGoodsPicker = std::function<QString(const QString& code, const QString& storageNo)>;
void SetSalesGoodsPicker(SalesGoodsPicker picker);

class FrmSales : public billform::BillFormBase {
    Q_OBJECT
public:
    // Posts a bill in one transaction; false with the message in error.
    using Saver = std::function<bool(const SalesDraft&, QString& error)>;
    // The posting's checks of a bill, in their order: the first refusal, none when it may post.
    using Checker = std::function<std::optional<SalesRefusal>(const SalesDraft&)>;
    // Reads a stored bill (period "*" = any period); false when missing.
    using Loader = std::function<bool(const QString& period, const QString& group, const QString& num, SalesDraft& draft)>;
    // Loads the marked desk consumption of a checkout into the bill.
    using DeskLoader = std::function<bool(FrmSales& form, const QString& mainDesk, const QString& mark)>;
    // Prints the saved bill's receipt with the form's print settings text; false after showing its
    // failure, in the options' words where they give some.
    using Printer = std::function<bool(const SalesDraft&, const QString& printSettings, const print::JobOptions&)>;

    struct Seams {
        Saver save;
        Checker check;  // without one the form checks the payment itself
        Loader load;
        DeskLoader loadDesks;
        Printer print;
    };

    FrmSales(SalesFormArgs& args, Seams seams, QWidget* parent = nullptr);
    ~FrmSales() override;

    // Adds a line as the line editor commits it: its price on the guest's display, then the totals.
    void addLine(const SalesLine& line);
    // A checkout's loading: the line alone, without the display and the totals, which follow once
    // the whole bill is loaded.
    void loadDeskLine(const SalesLine& line);
    // The note box, as the checkout's loading fills it with its desks.
    void setNote(const QString& note);
    // Looks the code up among the goods and commits it with the quantity and, when given, the price.
    bool addGoods(const QString& code, Decimal qty, std::optional<Decimal> price = std::nullopt);
    // Reads a card into the header; false (with its message shown) when it cannot be used.
    bool readCard(const QString& cardNo);
    // Ticks or unticks a payment way as the cashier does.
    void setWay(int way, bool ticked);
    void setWayAmount(int way, Decimal amount);
    void setRoundOffManual(bool ticked, Decimal typed = {});
    // Starts a new bill; false (after its message) in an account set of a past year.
    bool newBill();
    bool save();
    bool printAgain(const print::JobOptions& options = {});
    void recalc();
    // A toolbar command or menu item by its key ("保存", "打印", "钱箱", "帐单浏览", "调阅", "引入单据",
    // "设置", "页面", "删除", "帮助", "关闭").
    void command(const QString& key);
    void toolbarKey(const QString& key) override { command(key); }

    // The focus codes: the control of a code, and moving the focus to it. focusByCode answers the
    // control when it is hidden or disabled (the caller follows its own codes), else nullptr.
    QWidget* controlOfCode(int code) const;
    QWidget* focusByCode(int code);
    // Validates the box being left (only in a new bill, only when it was changed): false keeps the focus.
    bool validateField(QWidget* box);
    // Enter, Down and Up: validate the box, then move along its codes.
    void keyNav(QWidget* from, int key);

    const SalesDraft& draft() const { return draft_; }
    bool saved() const { return saved_; }
    QString mode() const { return args_.Mode; }
    QString text(const QString& box) const;  // a box of the form by its object name

protected:
    // The skeleton's roles: a new bill given up is emptied and the form browses the stored bills.
    bool entering() const override { return editing(); }
    // A checkout closes without the question: its desks go back to the board unsettled.
    bool hasEntries() const override { return !draft_.calc.lines.isEmpty() && !saved_ && !(leaving_ && deskKind()); }
    QString abandonQuestion() const override;
    void ClearBill() override { clearBill(); }
    void enterBrowse() override;
    bool showStoredBill(const billform::BillMove& move) override;
    void setBrowsePeriod(int periodCode) override;
    void afterMove() override { showBill(); }
    QString stepDirection(const QString& direction, int serial) const override;
    int stepSerial() const override { return draft_.serial; }
    std::optional<billform::KindRight> takeKind(const QString& billName) override;
    bool loadForm(QString& error) override;
    QString loadErrorTitle() const override { return args_.BillName; }
    // The load's failure box: its text, a line break and the database's description (none for a refusal).
    QString loadErrorText(const QString& error) const override;
    // A period chosen shows the first bill of the form's word.
    QString browseWord() const override { return args_.Group; }

    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Kind {
        QString word;
        int sign = 1;
        bool desk = false;
    };
    bool openByMode(QString& error);
    // A closed form hands back only its mode: the bill it was opened for is forgotten.
    void forgetOpeningArgs();
    QString bindEntryFields();
    void build();
    void buildSalesToolbar();
    QLabel* buildTitle();
    void buildHeader(QVBoxLayout* top);
    void buildLineEditor(QVBoxLayout* top);
    void buildGrid(QVBoxLayout* top);
    void buildTotals(QVBoxLayout* top);
    bool buildFooter(QVBoxLayout* top);
    void chainFocusCodes();
    void startClock();
    // A caption and its box side by side in `grid`'s row `row`, from column `col` on.
    void openReport(ReportArgs& report);
    QLabel* addPair(QGridLayout* grid, int row, int& col, const QString& caption, QWidget* box);
    // The price editor's colours: `fore` over `back`; none gives the window's own.
    void paintPrice(std::optional<QColor> fore, std::optional<QColor> back);
    QLineEdit* addBox(const char* name, int code, bool readOnly);
    void chain(int code, int next, int previous);
    // The lists and the word's code; "" or the database's description of a failure.
    QString loadLists();
    QString loadWordCode();
    void fillHeader(const QString& keptDate = {});
    // The workstation's next number into the number box, from the word's code and the workstation
    // box; false (after its message, the box untouched) when it cannot be read.
    bool nextBillNo();
    // A word chosen in the word list: the word box takes it, and the number box the next number.
    void onWordChosen(int index);
    void calcDueAndChange();
    void showBill();
    // The rows that fit the grid (and one more, so one empty row shows below the lines), and the
    // totals bar under its columns; after every change of the grid's size or columns.
    void setupGrid();
    void alignTotalsBar();
    void fitGridRows();
    void onWayClicked(int way);
    void onRoundOffClicked(bool ticked);
    void deleteCurrentLine();
    // The line modes: "增加" while a new line is entered (the grid disabled), "修改" while the
    // current line is changed, "浏览" between them (the editors locked and showing the current line).
    // F6, F7 and the toolbar's 增加: a new line in the editors.
    void beginAddLine();
    // F8 on the grid: the current line goes into the editors, and Update writes it back in place.
    bool beginEditLine();
    void endLineEdit();
    // Checks the editors and writes their line: appended while adding, in place while changing.
    bool commitEditor();
    // The Update button: a written new line is followed by the next, a changed one ends the change.
    void pressUpdate();
    // Esc: closes the form, except while a line is changed, when only the change ends.
    void pressEscape();
    // A grid line into the editors (only while browsing the lines); false when the row is no line.
    bool showLine(int row);
    void applyLineMode();
    void lockDetail(bool locked);
    void applyDetailLock();
    // The bill and line buttons of the toolbar for the header mode and the line mode.
    void setToolbarState();
    bool browsing() const { return args_.Mode == QStringLiteral("浏览"); }
    bool editing() const { return args_.Mode == QStringLiteral("开单"); }
    bool deskKind() const { return kind_.desk; }
    void readRules();
    void readTotalsRules();
    void applyPriceKind();
    // The whole-bill rate takes typing: the manual discount rule and the operator's discount right.
    bool rateOpen() const;
    bool openStored(const QString& period, const QString& group, const QString& num);
    void clearBill();
    // Saves the new bill; andPrint: its receipt follows at once (the 打印 command), a failure said
    // as the print's.
    bool saveBill(bool andPrint);
    bool validateLineRate();
    bool validateLinePoints();
    bool takeOverAsReturn(const QString& word, bool reverse);
    void importBill();
    struct BillKey {
        QString period, group, num;
    };
    BillKey chooseStoredBill(const QString& reportId, const QString& filter, const QVariantList& values,
                             const QString& caption);
    void browseBills();
    void memberRecords();
    // A second operator's login for a supervised action: the name when they hold the right.
    std::optional<QString> secondLogin(const QString& right, const QString& rightWord);
    bool findClient(const QString& column, const QString& value);
    bool findGoods(const QString& code);
    bool findEmployee(const QString& column, const QString& value);
    // The workstation of a number: the box takes its number and the workstation list its name;
    // false after "此工作端不存在！" (none for an empty number), the box emptied.
    bool findPos(const QString& posNo);
    void pickGoods();
    bool validateAmount(QLineEdit* box, int way);
    bool validateCardAmount();
    bool validateRate();
    bool validateRoundOff();
    bool validatePrice();
    bool validateQty();
    bool validateCode();
    void headerToDraft();

    SalesFormArgs& args_;
    Seams seams_;
    Kind kind_;
    QString reverseWord_;
    SalesDraft draft_;
    CustomerDisplay display_;
    bool saved_ = false;
    bool leaving_ = false;  // the form is being closed
    bool loadDescribed_ = false;  // the load's failure text carries the database's description already
    bool freshDueShown_ = false;  // on a new bill not yet totalled, the due and the change worked out
    bool freshBill_ = false;  // a new bill not yet totalled: its totals stay empty
    bool roundOffUnticked_ = false;  // the round-off box was unticked since the last recalculation
    // A bill taken over shows its points and round-off as loaded until it is totalled again, and its
    // change until the due and the change are worked out.
    bool loadedTotals_ = false, loadedChange_ = false;
    bool wayBusy_ = false;
    bool roundBusy_ = false;
    bool validating_ = false;
    bool priceEditable_ = false;
    // Whether the price and the line's rate take input when the editors are unlocked.
    bool priceOpen_ = false, lineRateOpen_ = false;
    // The whole-bill rate locked on a new bill by the price kind (no discount right, or a rule that is
    // not typed); a bill taken over from a stored one unlocks it with the rest of its header.
    bool rateLocked_ = false;
    bool detailLocked_ = false;
    QString cardDeductFlag_, cardAddFlag_;
    Decimal cardMoney_;
    // The editor's item as the goods lookup found it.
    std::optional<SalesLine> editorItem_;
    // What the lookup read for the editor's line and the line keeps beside it: the list and member
    // prices, the share credited to a stored-value card and the item's discount state, as texts.
    SalesLineSource editorTexts_;
    int editRow_ = -1;  // the line being changed; -1 while a new line is entered
    QString lineMode_ = QStringLiteral("浏览");
    int storageHome_ = -1;     // the workstation's warehouse in the list; -1 when it has none there
    QStringList lineNumbers_;  // column 0 of a stored counter bill's lines (its serial); "" = the row number
    QSize firstSize_;
    Decimal lowestPrice_;

    QHash<int, QWidget*> codes_;
    QHash<QWidget*, int> codeOf_;
    QHash<int, std::pair<int, int>> links_;  // code: (next, previous)

    QLineEdit* period_ = nullptr;
    QLineEdit* word_ = nullptr;
    QLineEdit* billNo_ = nullptr;
    QLineEdit* date_ = nullptr;
    QLineEdit* operator_ = nullptr;
    QLineEdit* pos_ = nullptr;
    QComboBox* workstations_ = nullptr;
    QComboBox* storage_ = nullptr;
    QLineEdit* card_ = nullptr;
    // The card panel: type, balance, points, remaining count, visits, spending and total topped up;
    // the member's name and introducer.
    QLineEdit* cardType_ = nullptr;
    QLineEdit* cardMoneyBox_ = nullptr;
    QLineEdit* cardPointsBox_ = nullptr;
    QLineEdit* cardCount_ = nullptr;
    QLineEdit* cardVisits_ = nullptr;
    QLineEdit* cardSpent_ = nullptr;
    QLineEdit* cardToppedUp_ = nullptr;
    QLineEdit* memberName_ = nullptr;
    QLineEdit* introducer_ = nullptr;
    QLineEdit* clientNo_ = nullptr;
    QComboBox* clientName_ = nullptr;
    // The member's level and referenced mark, kept out of sight with the member number.
    QLineEdit* memberLevel_ = nullptr;
    QLineEdit* memberFlag_ = nullptr;
    // The words of the sales bills and a spare word list, kept out of sight: Enter passes through them
    // between the period, the word and the number.
    QComboBox* wordList_ = nullptr;
    QComboBox* spareWordList_ = nullptr;
    QLineEdit* code_ = nullptr;
    QLineEdit* goodsName_ = nullptr;
    QLineEdit* goodsUnit_ = nullptr;
    QLineEdit* qty_ = nullptr;
    QLineEdit* price_ = nullptr;
    QLineEdit* lineNote_ = nullptr;
    QLineEdit* lineRate_ = nullptr;
    QLineEdit* linePoints_ = nullptr;
    QPushButton* commit_ = nullptr;
    QPushButton* picker_ = nullptr;
    QPushButton* rateKey_ = nullptr;  // "F4" beside the editors: the key F4 goes to the bill's rate
    QTableWidget* grid_ = nullptr;
    int visibleRows_ = 7;
    QWidget* totalsBar_ = nullptr;
    std::array<QLabel*, 8> barLabels_{};  // under the grid's columns 0 to 7
    QLabel* pointsCaption_ = nullptr;
    QLabel* rateCaption_ = nullptr;  // "折扣(F4)：", enabled with the rate box
    QLineEdit* before_ = nullptr;
    QLineEdit* rate_ = nullptr;
    QLineEdit* after_ = nullptr;
    QLineEdit* count_ = nullptr;
    QCheckBox* waiverBox_ = nullptr;
    QLineEdit* waiver_ = nullptr;
    QCheckBox* roundBox_ = nullptr;
    QLineEdit* roundOff_ = nullptr;
    QLineEdit* due_ = nullptr;
    QLineEdit* points_ = nullptr;
    std::array<QCheckBox*, PayWayCount> ways_{};
    std::array<QLineEdit*, PayWayCount> amounts_{};
    QLineEdit* change_ = nullptr;
    QComboBox* employee_ = nullptr;
    QLineEdit* employeeNo_ = nullptr;
    QLineEdit* sender_ = nullptr;
    QLineEdit* receiver_ = nullptr;
    QLineEdit* note_ = nullptr;
};

// The receipt style and back end of the sales bill's print settings (keys DR, default "75mm", and
// PL, default "L"); std::nullopt after "不支持指定打印模式！" (titled `title`) for a style that is
// no receipt width.
struct ReceiptStyle {
    QString style, backEnd;
};
std::optional<ReceiptStyle> SalesReceiptStyle(const QString& settingsText, const QString& title = QStringLiteral("单据打印"));
// The receipt a bill prints as: the kind of the form it was made or shown in; without one, by its
// word: "顾客结帐单" (a checkout), "顾客消费退单", "销售单" or "销售退货单".
QString SalesReceiptKind(const SalesDraft& draft);
// The print of the programs: the saved bill as a receipt through the printer layer.
FrmSales::Printer SalesReceiptPrinter();

// The ways' captions in box order.
QStringList PayWayCaptions();

} // namespace salon
