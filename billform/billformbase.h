#pragma once
// The one skeleton under every bill window: the single-record bill forms of the framework, the
// line-editing form and the sales bill alike. It carries what they share: the moves over the stored
// bills of the window's table and the locating of a bill by its number, the period choice of the
// period button (the account set's periods), giving up the bill being entered (asked, then the form
// emptied and browsing) and closing over it, the guard that keeps new bills out of an account set of a
// past year, the number preview of a new bill, the number spinner, its print settings read against the
// one table of print styles, and the card-number box that takes the card reader only. A bill form
// says only what its kind differs in, through the roles below.
#include "billnavigation.h"
#include "billprintstyles.h"
#include "cardswipe.h"
#include "db.h"

#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>
#include <utility>

class QCloseEvent;
class QAction;
class QEvent;
class QLineEdit;
class QMenu;
class QScrollBar;
class QToolBar;
class QToolButton;

namespace salon {
class AisUse;
}

namespace salon::billform {

struct BillPrintRequest;

// A move over the stored bills: a direction ("TOP", "NEXT", "PREV", "END") from `serial`, or with
// no direction the bill of `word` and `number`.
struct BillMove {
    QString direction;
    QString word;
    QString number;
    int serial = 0;
};

// A button of a bill form's toolbar by its key ("|" a separator), with its caption and tip, the
// entries of its menu, if it has one: (caption, key) pairs, caption "-" a separator, and its picture:
// an image key of the toolbar's pictures, "" for none; by default the picture of its key
// (ToolbarImageKey).
struct ToolbarButton {
    QString key;
    QString caption;
    QString tip;
    QList<std::pair<QString, QString>> menu;
    std::optional<QString> image = std::nullopt;
};

// The image key a toolbar button of `key` shows unless its form names another: "上一张" "back",
// "下一张" "next", "定位" "locate", "保存" "save", "打印" "printer", "钱箱" "open", "设置" "copy",
// "增加" "new", and so on; "" for a key without one.
QString ToolbarImageKey(const QString& key);
// The picture of an image key (a null icon for "" or a key without a picture).
QIcon ToolbarIcon(const QString& imageKey);
// The save button's image key for its caption: "new" while it reads "开单" (it starts a new bill),
// else "save".
QString SaveButtonImageKey(const QString& caption);

// The period a browse opening looks in: "*" (every period) for "" and "*", else the text of its
// number.
QString BrowsePeriod(const QString& period);

// The message of a bill asked for at loading that is not there: "'" word "-" number "'号" + `name` +
// "不存在！" (`name` the bill's name, or "单" where the form's texts say "号单").
QString MissingBillText(const QString& word, const QString& number, const QString& name);

// The right a bill kind asks for: its code, and the name its refusal says ("您无“…”权限！").
struct KindRight {
    QString code;
    QString name;
};

// The opener's texts a load reads: the mode (trimmed and upper-cased), the bill name and the others
// (each trimmed).
struct OpenerTexts {
    QString& mode;
    QString& billName;
    QList<QString*> others;
};

class BillFormBase : public QDialog {
    Q_OBJECT
public:
    ~BillFormBase() override;

    // The print settings of the bill's type (MMBillGroup.FPrnSetup) as the window holds them.
    const QString& printSettings() const { return printSettings_; }

    // What a move or a locate came to: the user kept the bill being entered, no bill was found, or
    // the bill is on show.
    enum class Opened { Refused, NotFound, Found };

    // Gives up the bill being entered: when it holds entries the question of abandonQuestion()
    // (No keeps it: false); the form is then emptied and browses.
    bool ConfirmAbandon();
    // Gives up the bill being entered and shows the stored bill of the move, in the window's period.
    Opened openBill(const BillMove& move);
    // A move of the toolbar by its key (首张单, 上一张, 下一张, 末张单) over the bills of `word`: the
    // first or the last bill, or a step from the bill on show (stepSerial) in the direction the form
    // takes (stepDirection); a step to the next bill that finds none hands over to noNextBill().
    // Nothing for another key.
    Opened moveBill(const QString& key, const QString& word);
    // The period button's answer: a period code, or 0 for "全部" (also a dismissed menu). The bill
    // being entered is given up first; the period's first bill shows, or the form is emptied.
    void choosePeriod(int periodCode);
    // The number preview of a new bill of `billType` and `word`: the next serial and number into the
    // serial and number boxes, or both emptied when there are none.
    void PreviewBillNo(const QString& billType, const QString& word);

    QLineEdit* field(int index) const { return fields_.value(index); }
    // The form closed itself while loading (a browse opening without its bill, told without
    // "ERROR"): not to be shown.
    bool closedAtLoad() const { return closedAtLoad_; }

    // The toolbar: the command of a button by its key, and the button of a key (nullptr for none).
    virtual void toolbarKey(const QString& key) = 0;
    QAction* toolbarAction(const QString& key) const;

    void reject() override;

protected:
    explicit BillFormBase(QWidget* parent = nullptr);

    bool closedAtLoad_ = false;

    // Whether the bill being entered may be given up: asked when it holds entries.
    bool mayGiveUp() const;

    // The roles a bill form plays for the skeleton.
    // Whether a new bill is being entered, and whether giving it up asks first.
    virtual bool entering() const = 0;
    virtual bool hasEntries() const = 0;
    virtual QString abandonQuestion() const { return QStringLiteral("放弃本单据的保存吗？"); }
    virtual QString abandonTitle() const { return QStringLiteral("提示"); }
    // Empties the form (the period box keeps its text).
    virtual void ClearBill() = 0;
    // Whether giving a new bill up empties the form at once; false: the boxes keep what they show
    // until a caller clears them (the period button, the next new bill).
    virtual bool clearsOnAbandon() const { return true; }
    // The form browses: its caption, its boxes locked.
    virtual void enterBrowse() = 0;
    // Finds and shows the stored bill of a move in the window's period; false when there is none.
    virtual bool showStoredBill(const BillMove& move) = 0;
    // The period the moves look in from now on ("*" for every period), and its box.
    virtual void setBrowsePeriod(int periodCode) = 0;
    // Whether a period chosen opens its first bill; else it only shows in the period box (a form
    // that opens stored bills only while it browses, left in its new bill's mode by a refusal).
    virtual bool periodOpensBill() const { return true; }
    // The word whose bills the window browses: a period chosen shows its first bill of that word
    // ("" for every word).
    virtual QString browseWord() const { return {}; }
    // After a move, a period choice or a locate: the caption and the toolbar's states.
    virtual void afterMove() {}
    // The steps 上一张 ("PREV") and 下一张 ("NEXT"): the direction the form takes from the bill of
    // `serial` ("" for no move; by default the key's own), the serial of the bill on show (by
    // default box 0's), and what follows when a step to the next bill found none (by default nothing).
    virtual QString stepDirection(const QString& direction, int serial) const;
    virtual int stepSerial() const;
    virtual void noNextBill() {}

    // Loading. Every bill window loads the same way: the account set taken for the window, the
    // opener's texts trimmed, the kind of the bill name (takeKind) and its right checked, then the
    // form's own steps (loadForm). A refusal shows its text ("打开帐套数据库失败！" and why,
    // "制定单据名称错误！", the missing right, or the form's own; none for a refusal the form has
    // already told) in a critical box titled loadErrorTitle(), and "ERROR" becomes the opener's mode.
    void loadBill(OpenerTexts texts);
    // The kind of a bill name, kept by the form, and the right it asks for; none for a name the form
    // does not serve.
    virtual std::optional<KindRight> takeKind(const QString& billName) = 0;
    // The right a form asks for before it reads the bill name (none: only the kind's, after the name),
    // and whether it reads the name as given, blanks and all.
    virtual std::optional<KindRight> formRight() const { return std::nullopt; }
    virtual bool billNameAsGiven() const { return false; }
    // The form's own steps of the load; false refuses it, with its text in `error` ("" when told).
    virtual bool loadForm(QString& error) = 0;
    virtual QString loadErrorTitle() const { return windowTitle(); }
    // The text of the load's failure box for a refusal's text.
    virtual QString loadErrorText(const QString& error) const { return error; }
    // What opening a stored bill at loading came to.
    enum class BrowseOpened { Shown, NoBills, Missing };
    // The opening of a stored bill at loading (mode "浏览"), in the period `period` (made BrowsePeriod).
    // Asked for a number (`numberAsked`; `number` then becomes the text of its numeric value), the bill
    // of `word` and that number shows (`serial` its serial as text), after the first bill of the
    // period and word when `firstBillFirst`; else the first bill of the period and word. Answers
    // NoBills when that first bill is not there, Missing when the bill of the number is not. What the
    // form says of either is its own.
    BrowseOpened openForBrowse(QString& period, const QString& word, QString& number, bool numberAsked, const QString& serial,
                               bool firstBillFirst);

    // The toolbar ("ToolBar"): each button shows its picture with its caption beneath; the buttons
    // are named by their keys behind `namePrefix`.
    QToolBar* makeToolbar(const QString& namePrefix = {});
    QToolBar* toolbar() const { return toolbar_; }
    // Fills the toolbar with `buttons` in their order. A button runs toolbarPressed(), an entry of its
    // menu (named "menu_" + its key) menuKey(). The save button's picture follows its caption
    // (SaveButtonImageKey) whenever the form changes it. A button's action keeps the image key it
    // shows in its property "imageKey".
    void buildToolbar(const QList<ToolbarButton>& buttons);
    // A button pressed (by default its command), an entry of a button's menu chosen (by default the
    // command of its key).
    virtual void toolbarPressed(const QString& key) { toolbarKey(key); }
    virtual void menuKey(const QString& key) { toolbarKey(key); }
    // Sets which of the toolbar's buttons take commands; keys the toolbar lacks are passed over.
    void enableToolbar(const QList<std::pair<QString, bool>>& states);
    // The cash drawer's button by setting FDoorRule: hidden for "不启用", shown for "启用".
    void applyDoorRule();

    // The header boxes by index (0 serial, 1 period, 2 word, 3 number, 4 date, then the form's own).
    void setField(int index, QLineEdit* box) { fields_.insert(index, box); }
    const QHash<int, QLineEdit*>& fields() const { return fields_; }

    // The locate of the toolbar: asks for the number of a bill of `name` (titled `title`) and opens
    // that bill of `word`; see openLocated().
    void locateBill(const QString& name, const QString& title, const QString& word);
    // Opens the bill of a locate; a bill that is not there says "指定的" + name + "不存在。", a bill
    // being entered that the user kept says nothing more.
    void openLocated(const BillMove& move, const QString& name);
    // The stored bill row of a move within `period` read from `source` (the kind's reading view, or
    // its table): with a direction the bill findStoredBill answers in `table`, else the bill of the
    // word and the number (its numeric value, matched against the stored number trimmed). None when
    // there is none; a database failure shows its message (critical, titled `title`) and answers
    // none too. `table` and `source` are the kind's own, never a text from outside.
    std::optional<Recordset> readStoredBill(Connection& c, const QString& table, const QString& source,
                                            const QString& period, const BillMove& move, const QString& title) const;

    // The period button beside the period box: a menu of the account set's periods with "全部".
    QToolButton* makePeriodButton(const QString& text);
    void periodButton();
    // The number spinner beside the number box: a step changes the number by its value.
    QScrollBar* makeSpinner(int width, int height);
    QScrollBar* spinner() const { return spinner_; }
    QToolButton* periodButtonWidget() const { return periodButton_; }

    // Closing: the bill being entered is given up first (asked when it holds entries); false keeps
    // the window open. The account set's use and the period menu go with the window.
    bool closeForm();
    bool closing() const { return closing_; }
    void closeEvent(QCloseEvent* event) override;
    // The account set taken while the window is loaded.
    std::unique_ptr<AisUse> use_;

    // The moves over the stored bills.
    // The move of a toolbar key: "首张单" "TOP", "上一张" "PREV", "下一张" "NEXT", "末张单" "END";
    // "" for any other key.
    static QString MoveDirection(const QString& key);
    // The condition of the word filter of the moves (" AND …" with its bound values); by default
    // the bills of that word.
    virtual QString wordCondition(const QString& word, QVariantList& binds) const;
    // The stored number that a bill asked for by its number is matched against: by default the
    // stored text without its blanks.
    virtual QString numberColumn() const { return QStringLiteral("TRIM(FNum)"); }
    // Whether a failed read of a stored bill tells the database's text after its message: the
    // navigation's (`navigation`) or the bill's own. By default both do.
    virtual bool describesQueryErrors(bool navigation) const
    {
        Q_UNUSED(navigation);
        return true;
    }
    // The serial of the bill of `table` that a move ("TOP", "NEXT", "PREV", "END") finds from
    // `serial`, within the period ("*" or "" for every period) and, unless it is empty, the word.
    // std::nullopt when there is none. `table` is the window's own, never a text from outside.
    // Throws DbError.
    std::optional<int> findStoredBill(Connection& c, const QString& table, const QString& period, const QString& word,
                                      const QString& direction, int serial) const;

    // The past-year guard of a new bill: in an account set of a past year shows `text` (titled
    // "提示"; nothing for an empty text) and answers true.
    static bool refusedInPastYear(const QString& text);

    // The print settings.
    void setPrintSettings(const QString& settings) { printSettings_ = settings; }
    // The style the settings name (`defaultStyle` when they name none) and its back end.
    BillPrintStyle printStyle(const QString& defaultStyle) const;
    // Prints the bill on show (the serial of box 0) through the printing layer (BillServices().print)
    // in the style of the print settings (`defaultStyle` when they name none); a style the bill
    // does not print in (`pageOnly`: other than the page) says "指定打印模式不存在！".
    void printShownBill(BillPrintRequest request, const QString& defaultStyle, bool pageOnly = false);
    // Whether saving a bill prints it (key SAVE&PRINT reads "T").
    bool printsAfterSave() const;
    // The print settings dialog of the bill type (BillServices().printSetup), which keeps what it
    // accepted; without one, "打印设置功能没有安装！".
    void editPrintSettings(const QString& billType);

    // The card-number box: unless setting 读卡规则 allows typing card numbers, `box` takes swipes of
    // the card reader only and is made read-only. Answers whether it does.
    bool takeCardsFromReader(QLineEdit* box);
    QLineEdit* readerBox() const { return readerBox_; }
    bool cardKeyboardEntry() const { return !readerBox_; }
    // An event of the reader's box for the window's event filter: a typed key is a key of a swipe
    // (taken only while `accepting`, a new bill) and answers true, `swiped` set when it completed a
    // swipe; gaining or losing the focus forgets a swipe begun. Every other event answers false.
    bool swipeEvent(QObject* watched, QEvent* event, bool accepting, bool* swiped = nullptr);

private:
    void spin(int value);

    QHash<int, QLineEdit*> fields_;
    QToolBar* toolbar_ = nullptr;
    QString toolbarPrefix_;
    QToolButton* periodButton_ = nullptr;
    QScrollBar* spinner_ = nullptr;
    std::unique_ptr<QMenu> periodMenu_;
    bool closing_ = false;
    QString printSettings_;
    QLineEdit* readerBox_ = nullptr;
    SwipeBuffer swipe_;
};

} // namespace salon::billform
