#pragma once
// The database tool: this workstation's connection to its account set (a local SQLite file, or a
// database on a PostgreSQL server), and the backup and restore of that account set. Its mode comes
// in DbToolArgs() (dbtoolargs.h); it works on connections of its own and never on the shared one.
#include "db.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace salon {

// Controls (object names): txtField_0 server ("host" or "host:port"), txtField_1 login, txtField_2
// password, txtField_3 database name, txtField_4 data folder, txtField_5 backup file; optKind_0 (local
// file) and optKind_1 (server); buttons Cmd_0 to Cmd_3 and CmdBrowse; panels picOptions_0, Frame_4
// (folder), Frame_0 (server), Frame_2 (backup file), FmHelp, PicState; labels LabBT, LabHelp, LabState.
class dlgDBMan : public QDialog {
    Q_OBJECT
public:
    // Loads the tool for DbToolArgs().Mode. A failed load has shown its message and left "ERROR"
    // in DbToolArgs().Mode; otherwise the mode reads "", and "OK" after 退出.
    explicit dlgDBMan(QWidget* parent = nullptr);
    ~dlgDBMan() override;

protected:
    enum class Variant { BackOffice, FrontDesk };
    dlgDBMan(Variant variant, QWidget* parent);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    bool loadRow(QString* report);
    void layOut();
    void showKind();
    bool serverKind() const;
    ConnectionInfo accountSetOfBoxes(const QString& passwordFile) const;
    QString dataFolderOfBoxes() const;

    void buttonClicked(QPushButton* button);
    void browse();
    void testConnection();
    void saveConnection();
    void backupOrRestore(bool restore);
    void errorReport(const QString& text);
    void endStep();
    void walkFocus(QObject* from, bool forward);

    const bool frontDesk_;
    QString mode_;
    Connection connection_;  // the database under test
    QLineEdit* txt_[6] = {};
    QPushButton* cmd_[4] = {};
    QPushButton* browse_ = nullptr;
    QRadioButton* optLocal_ = nullptr;
    QRadioButton* optServer_ = nullptr;
    QWidget* options_ = nullptr;
    QWidget* kinds_ = nullptr;
    QWidget* folderPanel_ = nullptr;
    QWidget* serverPanel_ = nullptr;
    QWidget* namePanel_ = nullptr;
    QWidget* backupPanel_ = nullptr;
    QWidget* state_ = nullptr;
    QLabel* heading_ = nullptr;
    QLabel* help_ = nullptr;
    QLabel* stateText_ = nullptr;
    QLabel* backupLabel_ = nullptr;
};

// Loads the database tool for DbToolArgs() as its caller filled it, and shows it modally unless
// the load answered "ERROR" (which DbToolArgs().Mode then still reads).
void OpenDbTool();

} // namespace salon
