#pragma once
// The bill-form framework: the modal window every bill of the system is entered and browsed in.
// A bill form holds one bill at a time: a header (serial, period, word, number, date, maker), a body
// of the bill's own boxes, a toolbar (cash drawer, print, print settings, the four moves, options)
// and the buttons 保存并新增, 确定 and 取消. This base class carries everything they share: the
// opening contract of BillFormArgs, the roles (NewBill, OpenBill, ConfirmAbandon, LockHeader,
// PrintBill, SaveBill, the focus codes and keyboard moves) and the save skeleton. A bill form adds
// its body in its constructor and its rules through the virtual functions (the variation points).
#include "billformbase.h"
#include "billformsave.h"
#include "boxes.h"
#include "db.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <span>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;
class QToolButton;
class QGridLayout;

namespace salon {
class AisUse;
}

namespace salon::billform {

// A card box of the card value bills: its index in the txtCard array and the column of the view
// Card it holds.
struct CardBox {
    int index;
    const char* column;
};

// The parameter record of a bill form; every field is text.
struct BillFormArgs {
    QString Mode;       // "开单" or "浏览" in; "ERROR" when loading failed
    QString Group;      // bill word
    QString Num;        // bill number
    QString Period;     // period code, "*" for all
    QString SerialNum;
    QString BillName;   // the bill kind's name
};

namespace BillFormMode {
inline const QString New = QStringLiteral("开单");
inline const QString Browse = QStringLiteral("浏览");
} // namespace BillFormMode

namespace EditState {
inline const QString Browse = QStringLiteral("浏览");
inline const QString Add = QStringLiteral("增加");
} // namespace EditState

// A bill kind: what a bill name selects.
struct BillKind {
    QString billName;
    QString table;      // the bill table (saves, moves, binding)
    QString view;       // the reading view (showing a bill)
    QString billType;   // MMBillGroup.FBillType
    QString fixedWord;  // "" leaves the word to the word list
    QString label;      // title label and window caption
    QString rightCode;
    QString rightName;
    QString dateColumn = QStringLiteral("FAddDate");
    bool prints = true;     // false: the bill is never printed
    bool deletable = false; // true only for bills whose row is all they wrote (no posting)
};

// What the printing layer is asked to print.
struct BillPrintRequest {
    QString billType;
    QString style;    // "普通" (page) or "58mm", "75mm", "120mm" (receipt)
    int serial = 0;
    QString settings; // the print settings text
    QString backEnd;  // receipts: "P" printer object, "L" raw queue
    QString billName; // a line bill's page: its kind's name; "" prints the bill of billType
    QString output;   // "" the printer, "预览" the preview, "PDF" the file pdfFile
    QString pdfFile;
};

// The services of other subsystems a bill form calls. The printing layer and the cash drawer
// connect here (the options dialog through CardServices); without a connection the form says the
// function is not available.
struct BillFormServices {
    // Prints one bill; returns "" or the error text. The printing layer shows its own failures.
    std::function<QString(const BillPrintRequest&)> print;
    // The print settings dialog of a bill type: edits `settings`; false when it refused to open.
    std::function<bool(const QString& billType, QString& settings)> printSetup;
    // Opens the cash drawer by the way of setting FDoorIO; returns "" or the error text.
    std::function<QString(const QString& way, const QString& settings)> cashDrawer;
};
BillFormServices& BillServices();

class BillForm : public BillFormBase {
    Q_OBJECT
public:
    explicit BillForm(BillFormArgs& args, QWidget* parent = nullptr);
    ~BillForm() override;

    // The load steps. A refusal shows its message and writes "ERROR" into args.Mode.
    void load();

    // Roles (the moves, the period choice, the number preview and giving a bill up are the
    // skeleton's: BillFormBase).
    bool NewBill();
    virtual void SetModeCaption();
    void ClearBill() override;
    void LockHeader(bool locked);
    virtual void ResetChanged();
    bool ValidateField(QWidget* control);
    QWidget* FocusByCode(int code);
    // The first focus code that names no kind of control: the card value bills have no check
    // boxes, so theirs end at 800.
    virtual int noControlKindFrom() const { return isCardValueBill() ? 800 : 900; }
    void KeyNav(QWidget* control, const QString& direction);
    void PrintBill();
    bool SaveBill();
    // The check a box typed into and not yet checked gets when the focus leaves it for a button
    // (a click moves the focus; a key does not). False keeps the focus there.
    bool checkTypedBox();

    // Commands of the toolbar (by key) and of the buttons at the foot.
    void toolbarKey(const QString& key) override;
    void saveAndNew();
    // A new bill started from browsing: the period goes back to the current one first.
    virtual bool newBillFromBrowse();
    void confirm();

    const QString& editState() const { return state_; }
    const BillKind& kind() const { return kind_; }
    QPushButton* button(int index) const { return buttons_.value(index); }
    int makerIndex() const { return makerIndex_; }

    // Today as yyyy-mm-dd.
    static QString today();
    // A text as a valid yyyy-mm-dd date, or std::nullopt.
    static std::optional<QString> dateText(const QString& text);

protected:
    // V1: the kind of a bill name, or none for a name the form does not accept.
    virtual std::optional<BillKind> kindOf(const QString& billName) const = 0;
    // V10: steps after the edit state is set; lists of the body (after the word list).
    virtual void loadExtra() {}
    virtual void loadLists() {}
    // After the field binding (types and lengths of the body's boxes).
    virtual void afterBinding() {}
    // V2: the body of a new bill.
    virtual void newBillBody() {}
    // Whether NewBill refuses (silently) while the form stands on another period than the current
    // one; newBillFromBrowse() goes back to the current period first.
    virtual bool newBillNeedsCurrentPeriod() const { return true; }
    // Where the focus goes once a new bill is started (by default the partner's box, code 5).
    virtual void focusNewBill() { FocusByCode(5); }
    // V3: the body boxes whose text makes giving up ask first.
    virtual QList<int> abandonBoxes() const = 0;
    // Whether giving the new bill up asks first; by default when one of abandonBoxes() holds text.
    bool hasEntries() const override;
    // What the load says of an opening mode other than "开单" and "浏览" ("": the form opens empty,
    // browsing).
    virtual QString unknownModeText() const { return {}; }
    // Whether a browse opening that finds no bill (none in the period, or not the one of the number)
    // is a failure of the load, in its critical box; else it is told in an information box.
    virtual bool browseRefusalsAreLoadErrors() const { return false; }
    // A browse opening that finds no bill: the form closes itself, its mode staying "浏览" (true),
    // or the load fails with "ERROR" (false).
    virtual bool browseMissClosesForm() const { return false; }
    // How a browse opening reads its opener's record: the word of the first bill shown, whether the
    // bill of the number is asked for next, and whether the number stays as passed (else it comes
    // back as the text of its numeric value, which the missing bill's message names). By default the
    // form's word, and the number when the opener named a word or a number.
    struct BrowseOpening {
        QString word;
        bool numberAsked = false;
        bool numberAsPassed = false;
    };
    virtual BrowseOpening browseOpening(bool wordNamed) const { return {args_.Group, wordNamed || !args_.Num.isEmpty(), false}; }
    // The refusal NewBill shows in a past-year account set ("" refuses silently).
    virtual QString closedYearText() const { return {}; }
    // The print style when the settings name none.
    virtual QString defaultPrintStyle() const { return QStringLiteral("58mm"); }
    // V4: what is disabled while browsing, and the body of a shown bill.
    virtual void browseBody() {}
    virtual void showBody(const Recordset& row) { Q_UNUSED(row); }
    // V5: the rule of one body box (of the date box: what follows its own rule); std::nullopt when
    // it has none.
    virtual std::optional<bool> validateBox(int index, QLineEdit* box)
    {
        Q_UNUSED(index);
        Q_UNUSED(box);
        return std::nullopt;
    }
    // V6: the form's checks after the header's (each shows its message and moves the focus), the
    // status text, and the writes (through BillSave on the shared connection).
    virtual bool checkBody() { return true; }
    // The typed texts of the bound boxes that the bill table cannot store: the first one's message
    // (which box and why) and the focus on it; false then.
    bool refuseUnstorableTexts();
    virtual QString saveStatusText() const { return QStringLiteral("正在进行保存操作，请稍等....."); }
    // The icon of the save's refusals and of a failed posting (the points bill tells them as
    // information).
    virtual ui::Icon saveMessageIcon() const { return ui::Icon::Critical; }
    virtual BillSaveResult postBill() = 0;
    // V8: the toolbar's keys in order ("|" a separator), F1's text, and F3 and F4.
    virtual QStringList toolbarKeys() const;
    // A key's button: its caption, tip and drop-down entries (the frame's tips by default).
    virtual ToolbarButton toolbarButton(const QString& key) const;
    virtual QString helpText() const;
    // F2, F3 and F4 (with any modifier); the frame's F2 saves and starts anew.
    virtual void functionKey(int key);
    // V9: the body's lists.
    virtual void resetLists() {}
    virtual void lockLists(bool locked) { Q_UNUSED(locked); }
    // After the options dialog closed.
    virtual void optionsChanged() {}
    // The card value bills: choosing a word starts a new bill, SetModeCaption shows the stored word
    // while browsing and the word list otherwise (when the opener named no word), and ClearBill
    // empties the boxes of addShownBox too.
    virtual bool isCardValueBill() const { return false; }
    // True where a save by key (no box left) still checks the box typed into first: forms whose
    // boxes read a card or a partner that the save then debits, so that nothing is written for a
    // card whose checks and password were never asked. The card issuing forms save as the boxes stand.
    virtual bool checksTypedBoxOnSave() const { return true; }
    // A single-record bill keeps its boxes when it is given up.
    bool clearsOnAbandon() const override { return false; }

    // Building the body.
    QWidget* body() const { return body_; }
    QFrame* hiddenFrame() const { return hidden_; }
    QGridLayout* footer() const { return footer_; }
    // A box of the txtField array bound to a column.
    QLineEdit* addField(int index, const QString& column, QWidget* parent, int next = 0, int prev = 0);
    // The maker box (in the footer).
    QLineEdit* addMakerBox(int index, const QString& column, int next, int prev);
    QCheckBox* addCheck(int index, int mirror, const QString& caption, QWidget* parent, int next, int prev);
    QComboBox* addCombo(int index, int mirror, QWidget* parent, int next, int prev);
    // The on-account box Text1 (red, shown only) inside "（记帐：… 元）" at row, column of grid.
    QLineEdit* addOnAccountBox(QWidget* parent, QGridLayout* grid, int row, int column);
    // A box the card value bills show or carry: `index` of an array ("txtCard_", "txtGoods_") kept in
    // `boxes`, read-only; outside the hidden frame it takes no focus.
    QLineEdit* addShownBox(QHash<int, QLineEdit*>& boxes, const QString& array, int index, QWidget* parent);
    // The card boxes of `table` that the body does not show are carried in the hidden frame.
    void carryCardBoxes(QHash<int, QLineEdit*>& boxes, std::span<const CardBox> table);
    // The card boxes of `table` from a card row (CardColumnText).
    static void fillCardBoxes(const QHash<int, QLineEdit*>& boxes, std::span<const CardBox> table, const Recordset& card);
    static void setCodes(QWidget* control, int next, int prev);
    // A check of the save that failed: its message (saveMessageIcon), the focus by code, false.
    bool refuseBox(const QString& text, int focusCode);
    // Out of the tab order: LockHeader leaves it as it is.
    static void setTabless(QWidget* control, bool tabless = true);
    bool isChanged(QLineEdit* box) const;
    void setChanged(QLineEdit* box, bool changed);
    void setCheck(int index, bool checked);
    void setState(const QString& state) { state_ = state; }
    QCheckBox* check(int index) const { return checks_.value(index); }
    QComboBox* wordList() const { return wordList_; }
    // Leaves in the word list only the words this bill takes (in their order); a start-up word that
    // goes leaves no word chosen.
    void keepWords(const QStringList& words);
    // The card number box at `index` takes numbers from the card reader only, unless setting 读卡规则
    // allows typing them; it then stays locked whatever the header's lock.
    void readCardsFromReader(int index);
    BillFormArgs& args_;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The skeleton's roles.
    bool entering() const override { return state_ != EditState::Browse; }
    void enterBrowse() override;
    bool showStoredBill(const BillMove& move) override;
    void setBrowsePeriod(int periodCode) override;
    QString browseWord() const override { return args_.Group; }
    void afterMove() override { SetModeCaption(); }
    // 下一张 past the last bill starts a new bill.
    void noNextBill() override { NewBill(); }
    std::optional<KindRight> takeKind(const QString& billName) override;
    bool loadForm(QString& error) override;
    // A button pressed: its command, then the caption of the mode it leaves.
    void toolbarPressed(const QString& key) override;
    // An entry of a button's drop-down: as a button.
    void menuKey(const QString& key) override { toolbarPressed(key); }

private:
    void buildFrame();
    void buildToolbar();
    bool keyPreview(QWidget* control, QKeyEvent* key);
    QWidget* controlOf(QObject* object) const;
    void deleteShownBill();

    BillKind kind_;
    QString state_ = EditState::Browse;
    int makerIndex_ = -1;
    QHash<int, QCheckBox*> checks_;
    QHash<int, QPushButton*> buttons_;
    QComboBox* wordList_ = nullptr;
    QList<QLineEdit*> shownBoxes_;
    QLabel* title_ = nullptr;
    QWidget* body_ = nullptr;
    QFrame* hidden_ = nullptr;
    QGridLayout* footer_ = nullptr;
};

// The kind of a bill name among a form's names: `base` with the name, its word ("" for the word
// list) and its label; none for a name not listed.
struct BillKindName {
    const char* name;
    const char* word;
    const char* label;
};
std::optional<BillKind> KindByName(const QString& billName, BillKind base, std::initializer_list<BillKindName> names);

// Loads a bill form and shows it modally unless it refused to load. Returns true when it was shown.
bool OpenBillForm(BillForm& form, BillFormArgs& args);
// The record of an opener; an empty period stands for setting FCurrPeriod.
BillFormArgs MakeBillFormArgs(const QString& billName, const QString& mode, const QString& word, const QString& number,
                              const QString& period);
// Opens a bill form of class Form with the opener's record (see MakeBillFormArgs); false when the
// form refused to open.
template <class Form>
bool OpenBillFormOf(const QString& billName, const QString& mode, const QString& word, const QString& number,
                    const QString& period)
{
    BillFormArgs args = MakeBillFormArgs(billName, mode, word, number, period);
    Form form(args);
    return OpenBillForm(form, args);
}

// A column of a card row as the card value forms keep it in their card boxes: flags as "True" or
// "False", everything else as its text, trimmed.
QString CardColumnText(const Recordset& card, const QString& column);

// The rule of a date box that may stay empty: a valid date is rewritten yyyy-mm-dd; anything else
// shows `invalidText` (title "提示"), empties the box and fails. Blanks alone count as empty (the
// box is emptied and passes) unless `blanksAreEmpty` is false: then only an empty box passes.
bool ValidateOptionalDate(QLineEdit* box, const QString& invalidText, bool blanksAreEmpty = true);

} // namespace salon::billform
