#pragma once
// The grouping dialog: tags picked here are held for the dialog under its mark; OK gives them one
// new group mark (mode "合组") or takes them out of their group (mode "分组") and frees them in
// one statement; cancel frees them.
#include "db.h"
#include "entryfields.h"

#include <QDialog>
#include <QString>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QFrame;
class QTabBar;
class QTabWidget;
class QTableWidget;

namespace salon {

class AisUse;

struct DeskGroupArgsRecord {
    QString Mode;     // "合组" or "分组"
    QString Result;   // "OK", "CANCEL" or "ERROR" (not to be shown)
    QString Changed;  // rows the OK statement changed
    QString DeskNo;   // mode "分组": the board's tag
    QString GroupId;  // the group mark written ("" in mode "分组")
};
DeskGroupArgsRecord& DeskGroupArgs();

class DlgDeskHZFZ : public QDialog {
    Q_OBJECT
public:
    explicit DlgDeskHZFZ(QWidget* parent = nullptr);
    ~DlgDeskHZFZ() override;

    int dialogMark() const { return mark_; }
    QLineEdit* entry() const { return entry_; }
    QTableWidget* candidates() const { return candidates_; }
    QTableWidget* chosen() const { return chosen_; }
    // The tabs: all candidates (key "%全部%"), then one per desk property in mode "合组".
    QTabBar* tabs() const { return tabs_; }
    // Picks or drops a tag as a double click does; false after a refusal (shown).
    bool toggle(const QString& tag);
    void pressOk();
    void reject() override;

    // The two numbers of the counts panel: every tag, and the tags this dialog holds.
    void RefreshGroupCounts();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool load();
    // Every control's place from the window's size.
    void placeControls();
    // The two lists with their headings and widths; the chosen list starts with one empty row.
    void SetupCandidateGrid();
    void SetupChosenGrid();
    // The candidates of the tab: a failure is told, and a shown dialog then unloads itself.
    bool LoadCandidateTags(const QString& key);
    void reloadCandidates();  // throws DbError
    // The refresh button's and every choice's: the list again, failures left unsaid, then the counts.
    void RefreshCandidates();
    // Chooses the tag (choose) or toggles it; false after a refusal or failure (told).
    bool SelectGroupTag(const QString& tag, bool choose);
    void showChosen(const Recordset& row, bool add);
    bool CommitTagEntry();

    std::unique_ptr<AisUse> use_;  // the dialog's use of the shared connection, from loading to unloading
    int mark_ = 0;
    QString groupToSplit_;
    QString tabKey_ = QStringLiteral("%全部%");
    QTabWidget* strip_ = nullptr;  // the tab strip round the lists
    QTabBar* tabs_ = nullptr;
    QWidget* panel_ = nullptr;
    QLabel* caption_ = nullptr;
    QFrame* entryFrame_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QLineEdit* entry_ = nullptr;
    QTableWidget* candidates_ = nullptr;
    QTableWidget* chosen_ = nullptr;
    QLabel* counts_[2] = {};
    int chosenCount_ = 0;
    bool candidatesOpen_ = false;  // the candidate list has been read once
    bool entryChanged_ = false;
    // The number is taken as the focus leaves it for another control of the dialog; a refusal keeps
    // the focus there and holds back the click that took it.
    RefusedClickFilter refusals_;
};

} // namespace salon
