#pragma once
// The member and card editor: a sold card with its member. The card's validity, type, note and
// flags and the member's data are edited and saved together (SaveMemberCard).
#include "cardregister.h"
#include "entryfields.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QKeyEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace salon::cards {

struct MemberEditArgs {
    QString Result;  // "ERROR" when the editor refused to open
};

// Controls: txtField_0 card number, Combo_0 card type (txtField_10 its number), txtField_11 and 12
// validity, txtField_3 introducer, txtField_2 card note, txtField_8 member number with Cmd_2
// 会员[F3], txtField_1 name with LabClientAdd, txtField_9 birthday, Combo_1 sex (txtField_4),
// txtField_5 telephone, 6 mobile, 7 概况 with Cmd_3 更多...; chkField_0, 1, 2, 4, 5 the flags;
// Cmd_1 确定, Cmd_0 取消. Enter, Down and Up follow each control's focus codes (focuscodes.h).
class FrmCardEdit : public QDialog {
    Q_OBJECT
public:
    explicit FrmCardEdit(MemberEditArgs& args, QWidget* parent = nullptr);
    ~FrmCardEdit() override;

    QLineEdit* field(int index) const { return fields_.value(index); }
    bool newMember() const { return newMember_; }
    // Reads a card (mode "UPDATE" fills the card boxes): "", "%NOINIT%", "%INIT%", "%SEND%"+name.
    QString ReadCard(const QString& cardNo, QString& memberNo, const QString& mode);
    bool FindClient(const QString& key);
    bool SaveBill();
    void ClearBill();
    void pickMember();
    void moreMember();
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool validate(int index);
    bool checkBox(int index, QLineEdit* box);
    void typeChosen();
    void showSex(const QString& sex);
    void setNewMember(bool on);
    void KeyNav(QWidget* control, const QString& direction);
    bool listKey(QComboBox* list, const QKeyEvent* key);

    MemberEditArgs& args_;
    QHash<int, QLineEdit*> fields_;
    QHash<int, QCheckBox*> checks_;
    QComboBox* types_ = nullptr;
    QComboBox* sex_ = nullptr;
    QLabel* newMark_ = nullptr;
    QStringList record_ = QStringList(17);
    QString level_;
    bool newMember_ = false;
    bool open_ = false;
    bool markAway_ = false;      // "[新会员]" moved out of sight by a card with a member
    // A changed box is checked as the focus leaves it (not for another window or a popup).
    RefusedClickFilter refusals_;
};

void OpenMemberEditor();

} // namespace salon::cards
