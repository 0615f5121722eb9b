#pragma once
// The front-desk input dialog dlgPosSet_Dlg: every question of the board (an item to add, a
// reason, a quantity to take back, staff, the lock word, a guest to register, a tag to locate, the
// refresh interval) is asked through it. The caller fills DeskDialogArgs, builds the dialog (which
// loads at once from the record), shows it unless the kind slot reads "ERROR", and reads the
// result word and the edited values back. The kinds are one table: captions, labels and the
// character of each field; the few rules of a kind (lookups, bounds) sit beside it.
#include "entryfields.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>

class QComboBox;
class QFrame;
class QLineEdit;
class QLabel;
class QPushButton;

namespace salon {

// The slots of DeskDialogArgs.
namespace DeskSlot {
inline constexpr int Mode = 0;    // "增加" (kind 加单) or "修改"
inline constexpr int Kind = 1;    // the kind word in, "OK", "CANCEL" or "ERROR" out
inline constexpr int Top = 2;     // "居中" or twips
inline constexpr int Left = 3;
inline constexpr int Flag = 4;    // kind 加单: the desk property of the tag in the number box
inline constexpr int Values = 5;  // field i is slot Values + i
inline constexpr int Count = 31;
// Kind 加单's extras: the technician's and the waiter's names, the list and lowest price of the
// item, the print settings of the add-on ticket and the room bound to the item.
inline constexpr int TechnicianName = 19;
inline constexpr int WaiterName = 20;
inline constexpr int ListPrice = 21;
inline constexpr int LowPrice = 22;
inline constexpr int PrintSettings = 24;
inline constexpr int House = 25;
} // namespace DeskSlot

// The one record shared by the board and the dialog; always DeskSlot::Count texts long.
QStringList& DeskDialogArgs();
// Empties every slot and sets the four leading ones (placement "居中").
void ResetDeskDialogArgs(const QString& mode, const QString& kind);
inline QString& DeskValue(int field) { return DeskDialogArgs()[DeskSlot::Values + field]; }

// The fields of kind 加单, by index.
namespace AddField {
inline constexpr int Code = 0, Name = 1, Unit = 2, Clock = 3, Property = 4, Price = 5, Qty = 6, Amount = 7, Discount = 8,
                     Technician = 9, Waiter = 10, Note = 11, Tag = 12, Type = 13;
}

class DlgPosSet : public QDialog {
    Q_OBJECT
public:
    // Loads from DeskDialogArgs(); an unknown kind or a failed load leaves "ERROR" in the kind slot.
    explicit DlgPosSet(QWidget* parent = nullptr);

    QString kind() const { return kind_; }
    int fieldCount() const { return int(boxes_.size()); }
    QLineEdit* box(int i) const { return boxes_.value(i); }
    QLabel* label(int i) const { return labels_.value(i); }
    QComboBox* pickList() const { return pick_; }  // the list laid over a field, if the kind has one
    QComboBox* propertyList() const { return properties_; }  // the registration kinds' desk properties
    QPushButton* button(int index) const { return buttons_.value(index); }  // Cmd(index), when the kind has it
    QLabel* guestKindLabel() const { return guestKind_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    // OK as its button does: validates, checks the required fields, copies the values back.
    void pressOk();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool load();
    void addButtons();
    // Places every control, sizes the dialog and orders Tab, in the twips of the kind's layout.
    void place(int rowsPerColumn);
    void pressButton(int index);
    bool readCard(bool loading);
    bool lookUpDesk();  // kind 加单's number check; false (said why) when lines may not be added to it
    bool validate(int field);
    bool checkRequired();
    // Looks the code box's item up; false when there is no such item (said only with reportMissing).
    // A refused item leaves the name empty.
    bool lookUpItem(bool reportMissing = true);
    // The goods picker on `code`: the code of the row it closed on, "" when none.
    QString pickGoods(const QString& code);
    // The master list of the goods on `code`, where a code typed is no item's: the first column of
    // the row it closed on, "" when none.
    QString pickFromGoodsMasterList(const QString& code);
    // A technician (view GY_JS) or waiter (GY_FWS) by the number or alias in the box: the box then
    // holds the number and the name goes to the name box or slot; false (said) when nobody has it.
    bool lookUpStaff(int numberField, int nameField, const QString& view, int nameSlot);
    // The staff picker on the box's code, then the lookup of what it chose.
    void pickStaff(int numberField, int nameField, const QString& view, int nameSlot);
    // The amount box: price times quantity (written only when `write`). False, with the amount box
    // emptied, when the product is beyond every amount (told only when `tell`).
    bool recomputeAmount(bool tell = false, bool write = true);
    // Kind 加单's price box: the price rules when it is left, and who may type into it.
    bool checkPrice();
    void setPriceEditable(bool editable);
    QLineEdit* afterCode() const;  // where Enter leads from the code box
    // Focus codes: 0-99 the box of that field (also when a list covers it), kComboCode the combo
    // over a box, kOkCode the OK button, kSexListCode and kPropertyListCode the registration kinds'
    // lists, -1 none.
    static constexpr int kComboCode = 100, kOkCode = 200, kSexListCode = 400, kPropertyListCode = 401;
    int nextCode(int code, bool forward) const;  // where Enter or Down (forward) or Up leads from a code
    int codeOf(const QObject* control) const;    // the code of a box or list, -1 for any other
    QWidget* controlOf(int code) const;          // the control a code names, null for none
    QWidget* control(int field) const;  // the box of a field, or the list laid over it

    QString kind_;
    QVector<QLabel*> labels_;
    QVector<QLineEdit*> boxes_;
    QVector<bool> changed_;
    QComboBox* pick_ = nullptr;
    int pickField_ = -1;
    QComboBox* properties_ = nullptr;
    int propertyField_ = -1;
    QVector<QPushButton*> buttons_;  // by index; null where the kind has none
    QLabel* guestKind_ = nullptr;
    QLabel* percent_ = nullptr;  // "％" beside the discount
    QLabel* unit_ = nullptr;     // "秒" beside the refresh interval
    QFrame* line_ = nullptr;     // the add-item kind's separator under its top row
    QWidget* frame_ = nullptr;   // FrameButton, which holds 确定 and 取消
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool itemPriced_ = false;  // kind 加单: the last item looked up is sold at the day's price
    QString boundQty_;  // kind 退单信息: the line's quantity, the largest that may come back
    bool leaving_ = false;  // a box left by Tab or the mouse is being checked
    // A box left by Tab or the mouse is checked as on Enter; a click on OK checks it in OK itself.
    RefusedClickFilter refusals_;
};

// Builds the dialog on the record as it stands, shows it unless its load answered "ERROR", and
// returns the result word ("OK", "CANCEL" or "ERROR").
QString AskDeskDialog();

} // namespace salon
