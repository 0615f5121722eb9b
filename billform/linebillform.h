#pragma once
// The line-editing bill form: the modal window of the bills made of goods lines (purchase and
// its return, receiving and its return, and the stock bills built like them). A header (period,
// word, number, date, serial, warehouse, partner), a grid of lines that only the one editor row
// below it fills, the total with the cash paid now and the rest on account, a footer (person,
// sender, receiver, maker, remark) and a toolbar for saving, printing and browsing saved bills.
//
// Everything that sets one bill kind apart is its description, LineBillKind: names, right, word,
// sign, tables, labels, the price column and its lookup, which header parts are shown, and the
// save. A new kind is a description and a save, never a copy of the form.
#include "billform.h"
#include "billformsave.h"
#include "linebill.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTableWidget;
class QToolButton;
class QVBoxLayout;

namespace salon {
class AisUse;
}

namespace salon::billform {

// One control's focus codes: its own, the next (Enter, Down) and the previous (Up).
struct LineFocusCode {
    int code;
    int next;
    int prev;
};

struct LineBillKind {
    QString billName;     // "进货单": messages, tooltips, the print's kind
    QString rightCode;    // "JH"
    QString rightName;    // "进货": "您无“进货”权限！"
    QString word;         // "进"
    int sign = 1;
    QString title;        // the heading ("进 货 单")
    bool titleRed = false;
    QString titleFamily;  // the heading's font, 18 bold ("宋体"); empty: the window's
    int totalPoints = 0;  // the total's size in points; 0: the window's
    QString billType;     // numbering and print settings ("进货单")
    QString headerTable;  // "ICJinhuo"
    QString detailTable;  // "ICJinhuoDetail": the editors' field types
    QString detailView;   // "JinhuoDetail": the lines of a shown bill
    QString storageLabel = QStringLiteral("仓库：");  // none: the bill has no warehouse
    bool startupStore = true;  // the warehouse list comes up on the start-up warehouse (FStartup)
    // Transfers: a second warehouse list, "调出仓：" (the bill's FStorageNo) before the one of
    // `storageLabel` ("调入仓：", FStorageNo2).
    bool transfer = false;
    // Purchases: the supplier (code box, name list, picker) and the cash box with this label.
    bool supplier = false;
    QString cashLabel;
    // The department (code box and name list, looked up in MMDept), required when setting
    // FInputDeptRule reads "必须输入" and `departmentRule` is set.
    bool department = false;
    bool departmentRule = false;
    // Whether that row shows; a kind that keeps its department unseen still reads and stores it.
    bool departmentShown = true;
    // The labels of the department's code box and name list.
    QString departmentCodeLabel = QStringLiteral("部门码：");
    QString departmentNameLabel = QStringLiteral("部门名称：");
    // The person of the footer: its label and column; `personLookup` looks the name up in the
    // employees (the purchase's buyer), else the chosen name is copied.
    QString personLabel;     // none: the bill has no person
    QString personColumn;
    bool personLookup = false;
    QString personMissing;   // "业务员未指定！"
    // A stored bill's person looked up again as it is opened, and the title of "此员工不存在！"
    // (none: the program's title).
    bool personCheckedOnOpen = false;
    // A stored bill's person is chosen in the list by the entry that reads as the name without its
    // outer blanks; else by the entry that reads as it.
    bool personListTrimmed = false;
    QString personGoneTitle;
    // The price editor: its label, the grid's heading, whether it is typed, and the goods column
    // the goods lookup fills it from.
    QString priceLabel = QStringLiteral("单价");
    QString priceHeader = QStringLiteral("单价");
    bool priceTyped = true;
    // A cost the lookup fills shows at the price places (and is stored so); else, neither typed nor
    // rounded, the line takes its cost and quantity as their boxes hold them ("2.5").
    bool costRounded = false;
    QString goodsPrice = QStringLiteral("FInprc");
    bool nullCostFails = false;  // a goods without that price is not taken by the lookup
    QString goodsListKind = QStringLiteral("MMGoods");
    // The goods picker is given the code and the warehouse code trimmed; else as their boxes hold them.
    bool pickerTrims = true;
    QString qtyLabel = QStringLiteral("数量");
    QString qtyRangeText = QStringLiteral("进货数量超出范围。");  // a typed quantity beyond every amount
    QString priceRangeText = QStringLiteral("进货单价超出范围。");  // the same of the price box
    // A revaluation's lines (the price adjustment): the goods' stock quantity and old cost as looked
    // up, the new cost typed, the amount (new - old) x quantity; else price, quantity and amount.
    bool revaluation = false;
    QStringList gridHeads;         // the shown columns' headings; none: the priced bills' own
    // The blanks that follow each heading in the grid's format: a column is as wide as its heading
    // with them; none: the form's own widths.
    QList<int> headBlanks;
    // The alignment mark of each heading in the grid's format: '<' left, '^' centred, '>' right, any
    // other the grid's own; none: every heading centred.
    QString headMarks;
    int totalCaptionColumn = 1;    // the column "合    计" stands under in the totals row
    bool zeroQuantity = false;     // a line of quantity 0 is taken
    bool oneLinePerGoods = false;  // a goods stands once on a bill ("商品编码已经存在！")
    QString amountColumn = QStringLiteral("FIamt");  // the total and the lines' amount of a shown bill
    // The two footer boxes beside the person: label and column each; an empty label hides the box.
    QString footer1Label = QStringLiteral("发货："), footer1Column = QStringLiteral("F发货人");
    QString footer2Label = QStringLiteral("收货："), footer2Column = QStringLiteral("F收货人");
    QString linesMissing;    // "没有进货明细！"
    int linesMissingFocus = 0;  // where that refusal puts the focus
    bool plainPrice = false;  // a shown bill's prices as stored (2.5), else with 2 to 4 places (2.50)
    int minRows = 6;          // the empty grid's rows
    // The grid's columns: the eight shown, the goods mark and those hidden after it (a revaluation's
    // old cost in the tenth).
    int gridColumns = 10;
    QString serialMissing = QStringLiteral("单据顺序号未指定！");
    QString codeMissing = QStringLiteral("没有指定商品！");
    // The title of a line's refusals (no goods, quantity 0); none: the program's title.
    QString lineRefusalTitle = QStringLiteral("提示");
    // Whether those refusals select the text of the box they send the focus to (its own focus-in
    // highlight still selects it when the focus comes from elsewhere).
    bool lineRefusalSelects = true;
    // Whether the keypad's plus commits the line (else it reaches the focused box as a key).
    bool keypadPlusCommits = true;
    // Whether a text box sent the focus by its code has its text selected.
    bool focusSelectsText = true;
    QString amountRange;     // a line beyond every amount; none: the purchase's or the range's own text
    QString goodsMissing = QStringLiteral("此商品没有入库！");
    QString goodsMissingTitle = QStringLiteral("提示");
    // A bill asked for at loading that is not there: told in an information box titled with the
    // window's caption; else in a stop box titled with the bill name.
    bool missingBillInCaption = false;
    // That told, the form closes itself unshown and its load writes no "ERROR" (the opener asks
    // `closedAtLoad`); else the load fails with "ERROR".
    bool missingBillClosesForm = false;
    // The opening at loading takes the number asked for by value: the record keeps it as given and
    // a bill not there is named so ("0012"); else both take its numeric text ("12").
    bool askedNumberKept = false;
    // A failed read of a stored bill's header or lines tells the database's own text after its
    // message (the navigation's failure never does).
    bool queryErrorsDescribed = false;
    // A period chosen while no stored bill is browsed (a new bill refused in a past year's set) sets
    // the browsing's period too; else it only shows in the period box.
    bool periodChoiceWhileEntering = true;
    // The moves over stored bills keep to the bill's word; else they run over every word.
    bool movesKeepToWord = true;
    // A move onto a stored bill takes the form to that bill's word: 指定单号 then asks for a number of
    // it; else the form keeps its own word.
    bool movesTakeWord = false;
    // A bill asked for by its number is the one stored under exactly that number (" 12" is not 12);
    // else the stored number is read without its blanks.
    bool numberAsStored = false;
    // A period chosen opens the first bill of the form's word; else the first of every word (a bill
    // of the form's other kind showing as that kind).
    bool periodKeepsToWord = true;
    // Delete released on the grid removes the current line also while a stored bill is browsed
    // (from the display only); else only in a new bill.
    bool deleteKeyWhileBrowsing = true;
    // The window's fixed size in pixels, without minimise and maximise buttons; none: a resizable
    // window of the form's own size.
    QSize fixedSize;
    // The window's own colours: the window on &H00EEFFFD (the serial's grey text on it too), the total
    // row on &H00C0FFFF with the total bold, the maker's box underlined and the goods name without a
    // border; else the platform's.
    bool ownColours = false;
    // The boxes that only show, the goods name and the maker, without a border and the total in bold
    // (so too with the kind's own colours).
    bool plainDisplays = false;
    // The kind's own focus codes over those of its family.
    QList<LineFocusCode> focusCodes;
    QString abandonQuestion = QStringLiteral("放弃本");  // + bill name + "的保存吗？"
    QString closedText;      // "本帐套为往年数据，不能进行进退货操作。"
    int escFocus = 7;        // where Esc leaves a line change
    bool settingsButton = true;  // the toolbar's 系统设置; none: hidden, disabled and doing nothing
    bool cancelButton = true;    // the toolbar's 取消 (a click only refreshes the toolbar); none: hidden and disabled
    bool browseButton = false;   // the toolbar's 调阅 shown (a click only refreshes the toolbar); else hidden, F11 only
    bool browseKey = true;       // F11 clicks 调阅 (the toolbar is set again); else the key is taken and does nothing
    // Enter, Down, Up and F4 act with Ctrl or Alt held too, only Shift passing them to the control;
    // else any of the three passes them.
    bool walkKeysWithCtrlAlt = false;
    // Whether emptying the bill leaves the person and warehouse lists on their entries (their code
    // boxes are emptied all the same); else they lose their choice with the boxes.
    bool clearKeepsLists = false;
    // Whether the period button and the number spinner are tab stops (a click reaches them either way).
    bool headerButtonsTabbed = false;
    // Whether the goods name beside the code and the goods picker ("..", while it is enabled) are tab
    // stops; a click reaches the name either way and never moves the focus to the picker.
    bool goodsBoxesTabbed = false;
    // The header boxes that take no tab stop and so are never unlocked (the serial, period, word,
    // total, maker and warehouse codes unless the kind types one of them).
    QList<int> fixedFields{0, 1, 2, 6, 12, 13, 14};
    // The words of the word list that switch the form to another kind (none: the list stays hidden).
    QStringList switchWords;
    // A new bill keeps the word its box shows (the word of the bill shown last, the box not being
    // typed in) and is numbered and saved under it; else it takes the kind's word.
    bool keepsShownWord = false;
    // Whether a word box left empty (by a stored bill without a word) stays empty in a new bill, which
    // the save then refuses; else the kind's word fills it.
    bool emptyWordStays = false;
    // The rules of the kind's amounts, the save's own: a line's amount at `amountPlaces` places, and
    // the refusal of the cash paid now against the total ("" when it goes).
    std::function<Decimal(const StockBillLine& line, int amountPlaces)> lineAmount;
    std::function<QString(Decimal cash, Decimal total)> cashRule;
    // The save: numbers the bill and writes it in one transaction.
    std::function<BillSaveResult(const StockBill& bill)> save;
};

// The kinds a form serves, by bill name and by word.
struct LineBillKinds {
    std::function<std::optional<LineBillKind>(const QString& billName)> byName;
    std::function<std::optional<LineBillKind>(const QString& word)> byWord;
    // The form's own right, asked before the bill name is read (none: only the kind's), and whether
    // the name is taken as given, blanks and all.
    std::optional<KindRight> formRight;
    bool nameAsGiven = false;
};

namespace LineMode {
inline const QString Browse = QStringLiteral("浏览");
inline const QString Add = QStringLiteral("增加");
inline const QString Edit = QStringLiteral("修改");
inline const QString Delete = QStringLiteral("删除");
} // namespace LineMode

class LineBillForm : public BillFormBase {
    Q_OBJECT
public:
    LineBillForm(BillFormArgs& args, LineBillKinds kinds, QWidget* parent = nullptr);
    ~LineBillForm() override;

    // Loads; a refusal shows its message and writes "ERROR" into args.Mode.
    void load();

    // Roles (the moves, the period choice, the number preview and giving a bill up are the
    // skeleton's: BillFormBase).
    bool NewBill();
    void ClearBill() override;
    void SetupGrid();
    bool BeginAddLine();
    bool BeginEditLine();
    void EndLineEdit();
    bool CommitLine();
    bool DeleteLine();
    bool ShowLine(int row);
    void LockHeader(bool locked);
    void LockDetail(bool locked);
    bool FindGoods(const QString& code);
    bool FindCust(const QString& column, const QString& value);
    bool FindDept(const QString& column, const QString& value);
    bool FindEmployee(const QString& column, const QString& value);
    bool ValidateField(QWidget* control);
    QWidget* FocusByCode(int code, bool selectText = true);
    void KeyNav(QWidget* control, const QString& direction);
    void UpdateTotals();
    void SetToolbarState();
    bool SaveBill();
    void PrintBill(const QString& output = {});

    // The toolbar: a button by key, an entry of a button's menu by key.
    void toolbarKey(const QString& key) override;
    void menuKey(const QString& key) override;
    // A choice in the word list (by the user).
    void chooseWord(const QString& word);

    const LineBillKind& kind() const { return kind_; }
    const QString& lineMode() const { return lineMode_; }
    int lineCount() const { return lineCount_; }
    QLineEdit* detail(int i) const { return details_.value(i); }
    QLineEdit* goods(int i) const { return goods_.value(i); }
    QLineEdit* dept(int i) const { return depts_.value(i); }
    QComboBox* combo(int i) const { return combos_.value(i); }
    QComboBox* partnerList() const { return partnerList_; }
    QPushButton* cmd(int i) const { return cmds_.value(i); }
    QTableWidget* grid() const { return grid_; }
    QLineEdit* keepBox() const { return keep_; }
    QLabel* titleLabel() const { return title_; }

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The skeleton's roles.
    bool entering() const override;
    bool hasEntries() const override { return lineCount_ > 0; }
    QString abandonQuestion() const override;
    void enterBrowse() override;
    bool showStoredBill(const BillMove& move) override;
    void setBrowsePeriod(int periodCode) override;
    bool periodOpensBill() const override { return args_.Mode == BillFormMode::Browse; }
    QString browseWord() const override { return kind_.periodKeepsToWord ? args_.Group : QString(); }
    void afterMove() override { SetToolbarState(); }
    QString stepDirection(const QString& direction, int serial) const override;
    QString wordCondition(const QString& word, QVariantList& binds) const override;
    QString numberColumn() const override { return kind_.numberAsStored ? QStringLiteral("FNum") : BillFormBase::numberColumn(); }
    bool describesQueryErrors(bool navigation) const override;
    std::optional<KindRight> takeKind(const QString& billName) override;
    std::optional<KindRight> formRight() const override { return kinds_.formRight; }
    bool billNameAsGiven() const override { return kinds_.nameAsGiven; }
    bool loadForm(QString& error) override;
    QString loadErrorTitle() const override;
    QString loadErrorText(const QString& error) const override;

private:
    void build();
    void buildHeader(QVBoxLayout* root);
    void buildPartnerRow(QVBoxLayout* root);
    void buildLines(QVBoxLayout* root);
    // Sets the cells of the totals row, and the total, under the grid's columns as they stand.
    void placeTotals();
    void buildEditorRow(QVBoxLayout* root);
    void buildCashRow(QVBoxLayout* root);
    void buildFooter(QVBoxLayout* root);
    void buildCarriedBoxes();
    void wireBoxes();
    // A read-only box named `name`_`index`, kept in `array`; a header or footer box txtField_`index`;
    // a label kept by its key.
    QLineEdit* addArrayBox(QHash<int, QLineEdit*>& array, const QString& name, int index, QWidget* parent);
    QLineEdit* addFieldBox(int index, QWidget* parent);
    QLabel* addLabel(const QString& key, const QString& text, QWidget* parent);
    void buildToolbar();
    void applyKind(const LineBillKind& kind);
    bool keyDown(QKeyEvent* key);
    void click(int index);
    void pickGoods();
    void pickSupplier();
    void fillPartnerList();
    bool findPartner(const QString& table, const QString& column, const QString& value, const QString& missing,
                     QHash<int, QLineEdit*>& boxes);
    void setLine(int row, const QStringList& columns);
    QString cell(int row, int column) const;
    bool changed(QWidget* w) const;
    void setChanged(QWidget* w, bool on);
    void resetChanged();
    // An information box titled `title` ("提示" when none), then the focus to the code.
    bool refuse(const QString& text, int focus, const QString& title = {}, bool selectText = true);
    int places(const char* setting, int fallback) const;
    void setModeCaption(const QString& mode);
    // 首张单, 上一张, 下一张 or 末张单 (the form taking the word of the bill reached where its kind says so).
    void moveOver(const QString& key);

    BillFormArgs& args_;
    LineBillKinds kinds_;
    LineBillKind kind_;
    QString lineMode_ = LineMode::Browse;
    int lineCount_ = 0;
    int visibleRows_ = 6;
    bool listClick_ = false;  // a word chosen by the form itself
    // A changed box the focus has just left, whose check waits for the next event: a click on ＋
    // runs it before the line is taken.
    QPointer<QWidget> leaving_;
    std::optional<Decimal> typedPrice_;  // the price box's number as typed, before its check rounded it
    std::optional<QString> readWord_;    // the word of the last stored bill header read
    QHash<int, QLineEdit*> details_;
    QHash<int, QLineEdit*> goods_;
    QHash<int, QLineEdit*> custs_;
    QHash<int, QLineEdit*> depts_;
    QHash<int, QComboBox*> combos_;
    QHash<int, QPushButton*> cmds_;
    QHash<QString, QLabel*> labels_;
    QComboBox* partnerList_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QLineEdit* keep_ = nullptr;
    QLabel* keepLabel_ = nullptr;
    QLabel* title_ = nullptr;
    QWidget* supplierRow_ = nullptr;
    QWidget* storageRow_ = nullptr;
    QWidget* cashRow_ = nullptr;
    QWidget* totalsRow_ = nullptr;
    QList<QLabel*> totalCells_;
};

// Loads the form and shows it modally unless it refused to load; true when it was shown.
bool OpenLineBillForm(LineBillForm& form, BillFormArgs& args);

} // namespace salon::billform
