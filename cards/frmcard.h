#pragma once
// The card register: the cards of the account set in a grid (view Card), found, sorted and
// filtered; a card's type, price, value, note and flags edited; its state changed; unsold cards
// and cards taken back deleted; and the card bills opened from it.
#include "db.h"

#include <QDialog>
#include <QVariantList>

class QMenu;
class QStandardItemModel;
class QTableView;
class QToolBar;

namespace salon::cards {

struct CardListArgs {
    QString Kind;  // "ERROR" when the register refused to open
};

// Controls: ToolBar with buttons tb_<key> (drop-down entries named by their keys), the grid
// DataGrid1.
class FrmCard : public QDialog {
    Q_OBJECT
public:
    explicit FrmCard(CardListArgs& args, QWidget* parent = nullptr);
    ~FrmCard() override;

    // Reads the list afresh with the present filter and sort.
    void QueryCardList();
    void ShowCardListCaption();
    // Makes the first row whose column (by kind 会员卡, 持有人, 电话号码, 手机号码) equals value current.
    bool LocateCard(const QString& kind, const QString& value);
    // Runs a toolbar button or a drop-down entry by its key.
    void command(const QString& key);

    int rowCount() const;
    QString currentCardNo() const;
    QTableView* grid() const { return grid_; }

private:
    QString cell(int row, const QString& column) const;
    void makeCurrent(int row);
    void setFilter(const QString& condition, const QVariantList& binds, const QString& caption);
    void find(const QString& key);
    void editCard();
    void changeState();
    void deleteOne();
    void deleteMany(const QString& key);
    void reportFailure(const QString& prefix, const QString& error);

    CardListArgs& args_;
    QToolBar* toolbar_ = nullptr;
    QTableView* grid_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    Recordset list_;
    QString filter_;
    QVariantList filterBinds_;
    QString filterCaption_ = QStringLiteral("全部");
    QString sort_ = QStringLiteral("FCardNo");
    QString sortCaption_ = QStringLiteral("会员卡号");
    bool open_ = false;
};

// The main window's command 会员卡资料.
void OpenCardRegister();

} // namespace salon::cards
