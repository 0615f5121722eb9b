#pragma once
// What every bill window has in common, the bill forms of the framework, the line-editing form and
// the sales bill alike: the moves over the stored bills of its table, the guard that keeps new bills
// out of an account set of a past year, its print settings read against the one table of print
// styles, and the card-number box that takes the card reader only.
#include "billprintstyles.h"
#include "cardswipe.h"
#include "db.h"

#include <QDialog>
#include <QString>
#include <QVariantList>
#include <optional>

class QEvent;
class QLineEdit;

namespace salon::cards {

class BillFormBase : public QDialog {
    Q_OBJECT
public:
    // The print settings of the bill's type (MMBillGroup.FPrnSetup) as the window holds them.
    const QString& printSettings() const { return printSettings_; }

protected:
    explicit BillFormBase(QWidget* parent = nullptr);

    // The moves over the stored bills.
    // The move of a toolbar key: "首张单" "TOP", "上一张" "PREV", "下一张" "NEXT", "末张单" "END";
    // "" for any other key.
    static QString MoveDirection(const QString& key);
    // The condition of the word filter of the moves (" AND …" with its bound values); by default
    // the bills of that word.
    virtual QString wordCondition(const QString& word, QVariantList& binds) const;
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
    QString printSettings_;
    QLineEdit* readerBox_ = nullptr;
    SwipeBuffer swipe_;
};

} // namespace salon::cards
