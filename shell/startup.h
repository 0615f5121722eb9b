#pragma once
// Program start-up of both programs: one instance per program and installation, the splash with the
// branding, the workstation settings, the login (through the connection settings when no account
// set can be used), the account-set settings, the function catalogue and the main window.
#include <QPixmap>
#include <QString>
#include <QWidget>

class QLabel;

namespace salon {

// Runs start-up for the program of Profile(). Returns true once the main window is shown; false when
// the program is to end (every message has been shown by then).
bool RunStartup();
// After RunStartup returned false: true when the start failed (a message said why), false when the
// operator ended it (the login cancelled). The programs exit non-zero on a failure.
bool StartupFailed();

// The main window that start-up showed (nullptr before, or after it was destroyed).
QWidget* StartupMainWindow();

// Name of the lock file that keeps one instance of the program per installation folder.
QString InstanceLockName(const QString& programRole);
// Drops the instance lock this process holds (tests; the lock goes with the process otherwise).
void ReleaseInstanceLock();

// The caption of the account sets of the first industry word (in table order) that occurs in the
// product name; "管理帐务" when none does.
QString AisCaptionFor(const QString& productName);

// The splash window: no border, a picture covering it, 480 × 320 pixels unless the branding says
// otherwise. Loading reads the workstation settings and the branding into the program-wide values.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);
    // False after showing its message: the program ends.
    bool load();
    bool customPicture() const { return custom_; }

    static QPixmap builtInPicture(const QSize& size);

private:
    QLabel* picture_ = nullptr;
    bool custom_ = false;
};

} // namespace salon
