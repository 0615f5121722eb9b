/*
 * Builds a fixed-size dialog that edits the workstation's connection settings, tries them out, and
 * runs backup or restore on the account set they name. The constructor takes the mode from the
 * shared argument record, fills the boxes from the settings row and then arranges the panels for
 * that mode, in that order, because the later steps read what the earlier ones set. After that a
 * button click is dispatched by the button's caption, and the chosen action reads its input from
 * the boxes. Each action that finishes or fails ends in endStep(), which closes the test
 * connection and hides the progress panel.
 */
#include "dlgdbman.h"

#include "aisconnection.h"
#include "backup.h"
#include "dbtoolargs.h"
#include "entryfields.h"
#include "globals.h"
#include "installation.h"
#include "posconfig.h"
#include "uiseam.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTemporaryFile>
#include <memory>

namespace salon {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kNoName = QStringLiteral("帐务数据库名称没有指定！");
const QString kNoServer = QStringLiteral("服务器主机名称没有指定！");
const QString kTestTitle = QStringLiteral("测试连接");

// Keyboard codes of the six boxes: the box that Up (previous) and Enter or Down (next) go to.
constexpr int kPrevious[6] = {-1, 0, 1, 2, -1, -1};
// The tables also lead through boxes that are hidden, and walkFocus() skips those. With the local
// file kind, Enter in the folder box (4) goes to 1, then 2, both hidden, and lands on the name box
// (3). A value of -1 ends the walk and leaves the focus where it was.
constexpr int kNext[6] = {1, 2, 3, -1, 1, 1};

// One trailing separator less ("/" alone stays).
QString withoutTrailingSeparator(QString folder)
{
    // The size test keeps a lone separator, which would otherwise become an empty text and be
    // taken for "no folder given". "/data/" becomes "/data", and only one separator goes per call.
    if (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\'))) folder.chop(1);
    return folder;
}

// The backup file a box text names: its extension replaced by ".bk". A relative name lies in the
// backup folder; a text that names no file is passed on for the backup routine to refuse.
QString backupFileOf(const QString& text)
{
    const qsizetype slash = std::max(text.lastIndexOf(u'/'), text.lastIndexOf(u'\\'));
    // Holds for a text that ends in a separator, and also for an empty one, where lastIndexOf()
    // gives -1 and size() - 1 is -1 as well.
    if (slash == text.size() - 1) return text;
    const qsizetype dot = text.lastIndexOf(u'.');
    // A dot counts as the start of an extension only when it stands after the last separator:
    // "20060101.old" gives "20060101.bk", while "my.dir/full" keeps its folder name and gives
    // "my.dir/full.bk".
    QString file = (dot > slash ? text.left(dot) : text) + QStringLiteral(".bk");
    if (QDir::isRelativePath(file)) file = BackupFolder() + u'/' + file;
    return file;
}

// A libpq password file of its own (owner-only) for a password typed but not saved.
std::unique_ptr<QTemporaryFile> temporaryPasswordFile(const QString& password, QString* error)
{
    // PgPassField() gives no value for a password it cannot put into such a file. The caller then
    // gets a null pointer and the reason in error.
    const std::optional<QString> escaped = PgPassField(password);
    if (!escaped) {
        *error = PgPassFieldRefusal();
        return nullptr;
    }
    // QTemporaryFile deletes the file when the object is destroyed, so the caller must hold the
    // returned pointer until the connection attempt is over.
    auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/salon-pgpass-XXXXXX"));
    if (!file->open()) {
        *error = file->errorString();
        return nullptr;
    }
    // On Unix libpq ignores a password file that group or others can access, so the permissions
    // are narrowed before the password is written.
    file->setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // The four stars match any host, port, database and user, so the one line serves whatever
    // login the boxes name.
    file->write((QStringLiteral("*:*:*:*:") + *escaped + u'\n').toUtf8());
    // libpq opens the file by its name and would not see text still held in this object's buffer.
    file->flush();
    return file;
}

// A width of 0 leaves the label at its natural size; any other value fixes the width so that the
// labels of a column line up with their boxes.
QLabel* label(QWidget* parent, const QString& text, int x, int y, int w = 0)
{
    auto* l = new QLabel(text, parent);
    if (w) l->setFixedWidth(w);
    l->move(x, y);
    return l;
}

} // namespace

// The public constructor always gives the back office dialog. The front desk variant can be
// reached only by a derived class, since the other constructor is protected.
dlgDBMan::dlgDBMan(QWidget* parent) : dlgDBMan(Variant::BackOffice, parent) {}

dlgDBMan::dlgDBMan(Variant variant, QWidget* parent) : QDialog(parent), frontDesk_(variant == Variant::FrontDesk)
{
    // The controls must exist before the row is loaded into them, and mode_ must be set before
    // loadRow(), because checking the server option there already calls showKind().
    buildControls();
    DbToolArgsRecord& args = DbToolArgs();
    mode_ = args.Mode.trimmed();
    // The word is consumed here. After a good load the caller reads an empty mode until the exit
    // button sets "OK", so an empty mode afterwards means the dialog was closed another way.
    args.Mode.clear();
    args.Preset = args.Preset.trimmed();
    // The front desk's dialog knows only the connection settings.
    if (frontDesk_ || (mode_ != kDbToolBackup && mode_ != kDbToolRestore)) mode_ = kDbToolConnection;
    QString report;
    if (!loadRow(&report)) {
        ui::MsgBox(report, ui::Buttons::Ok, ui::Icon::Critical, G().ProductName);
        args.Mode = QStringLiteral("ERROR");
        // layOut() is skipped, so the buttons have no captions and no action can be started from a
        // dialog whose load failed.
        return;
    }
    layOut();
}

dlgDBMan::~dlgDBMan() = default;

// Creates the controls of all modes at once; layOut() and showKind() later decide which of them
// are seen. Boxes and buttons must stay in their array slots, because the focus tables, loadRow()
// and the actions address them by index.
void dlgDBMan::buildControls()
{
    setObjectName(QStringLiteral("dlgDBMan"));
    setWindowTitle(frontDesk_ ? QStringLiteral("数据库管理") : QStringLiteral("数据库工具"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(500, 340);

    heading_ = new QLabel(this);
    heading_->setObjectName(QStringLiteral("LabBT"));
    heading_->setGeometry(12, 10, 380, 22);
    if (!frontDesk_) {
        QFont f(QStringLiteral("黑体"));
        f.setPointSize(12);
        f.setBold(true);
        f.setItalic(true);
        heading_->setFont(f);
    }

    for (int i = 0; i < 4; ++i) {
        cmd_[i] = new QPushButton(this);
        cmd_[i]->setObjectName(QStringLiteral("Cmd_%1").arg(i));
        cmd_[i]->setGeometry(405, 36 + 46 * i, 82, 30);
        // Without this, QDialog would let Enter press one of the buttons while the user is still
        // in a box; Enter is meant to move the focus instead.
        cmd_[i]->setAutoDefault(false);
        connect(cmd_[i], &QPushButton::clicked, this, [this, i] { buttonClicked(cmd_[i]); });
    }

    options_ = new QFrame(this);
    options_->setObjectName(QStringLiteral("picOptions_0"));
    static_cast<QFrame*>(options_)->setFrameShape(QFrame::StyledPanel);
    options_->setGeometry(11, 36, 382, 204);

    // The kind of account set: a local file or a database on a server.
    kinds_ = new QWidget(options_);
    kinds_->setGeometry(4, 4, 374, 26);
    // Both options share the parent kinds_, which makes Qt treat them as exclusive. Listening to
    // the server option alone therefore catches each change of kind.
    optLocal_ = new QRadioButton(QStringLiteral("本机数据库文件"), kinds_);
    optLocal_->setObjectName(QStringLiteral("optKind_0"));
    optLocal_->move(4, 3);
    optServer_ = new QRadioButton(QStringLiteral("数据库服务器（PostgreSQL）"), kinds_);
    optServer_->setObjectName(QStringLiteral("optKind_1"));
    optServer_->move(160, 3);
    optLocal_->setChecked(true);
    connect(optServer_, &QRadioButton::toggled, this, [this] { showKind(); });

    auto box = [this](int i, QWidget* parent, int x, int y, int w, int limit) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QStringLiteral("txtField_%1").arg(i));
        e->setGeometry(x, y, w, 24);
        e->setMaxLength(limit);
        InstallEntryField(e);
        // Qt runs the filter installed last first, so the dialog handles Enter and the arrow keys
        // before any filter installed on the box earlier.
        e->installEventFilter(this);
        txt_[i] = e;
    };

    // The folder and server panels take the same rectangle, and showKind() shows one of them at a
    // time. The database name lies in a panel of its own below, because both kinds need it.
    folderPanel_ = new QWidget(options_);
    folderPanel_->setObjectName(QStringLiteral("Frame_4"));
    folderPanel_->setGeometry(4, 32, 374, 112);
    label(folderPanel_, QStringLiteral("数据库所在的目录："), 6, 6);
    box(4, folderPanel_, 6, 26, 358, 255);

    serverPanel_ = new QWidget(options_);
    serverPanel_->setObjectName(QStringLiteral("Frame_0"));
    serverPanel_->setGeometry(4, 32, 374, 112);
    label(serverPanel_, QStringLiteral("数据库连接身份验证"), 6, 4);
    const QString serverLabels[3] = {QStringLiteral("服务器主机名称(&S)："), QStringLiteral("登录名(&L)："),
                                     QStringLiteral("密码(&P)：")};
    for (int i = 0; i < 3; ++i) {
        // Rows are 29 pixels apart: the boxes start at 24, 53 and 82, and each label sits 4 pixels
        // lower to meet the text line of its box.
        box(i, serverPanel_, 134, 24 + 29 * i, 230, 50);
        label(serverPanel_, serverLabels[i], 8, 28 + 29 * i, 124)->setBuddy(txt_[i]);
    }
    txt_[2]->setEchoMode(QLineEdit::Password);

    namePanel_ = new QWidget(options_);
    namePanel_->setGeometry(4, 146, 374, 54);
    auto* line = new QFrame(namePanel_);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(4, 2, 366, 6);
    box(3, namePanel_, 134, 18, 230, 50);
    auto* nameLabel = label(namePanel_, QStringLiteral("帐务数据库名称(&D)："), 8, 22, 124);
    nameLabel->setObjectName(QStringLiteral("Lab_11"));
    nameLabel->setBuddy(txt_[3]);

    backupPanel_ = new QWidget(options_);
    backupPanel_->setObjectName(QStringLiteral("Frame_2"));
    backupPanel_->setGeometry(4, 4, 374, 196);
    backupLabel_ = label(backupPanel_, QStringLiteral("指定服务器上备份目标文件："), 8, 19, 360);
    backupLabel_->setObjectName(QStringLiteral("Lab_6"));
    box(5, backupPanel_, 7, 38, 358, 255);

    // The button starts as a child of the dialog and gets its panel, place and tag in layOut(),
    // since one button serves both the folder box and the backup file box.
    browse_ = new QPushButton(QStringLiteral("浏览..."), this);
    browse_->setObjectName(QStringLiteral("CmdBrowse"));
    browse_->setAutoDefault(false);
    browse_->resize(66, 24);
    connect(browse_, &QPushButton::clicked, this, [this] { browse(); });

    auto* helpFrame = new QFrame(this);
    helpFrame->setObjectName(QStringLiteral("FmHelp"));
    helpFrame->setFrameShape(QFrame::StyledPanel);
    helpFrame->setGeometry(11, 248, 476, 80);
    auto* icon = new QLabel(helpFrame);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    icon->setGeometry(12, 12, 32, 32);
    help_ = new QLabel(helpFrame);
    help_->setObjectName(QStringLiteral("LabHelp"));
    help_->setWordWrap(true);
    help_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    help_->setGeometry(60, 8, 408, 66);

    state_ = new QFrame(this);
    state_->setObjectName(QStringLiteral("PicState"));
    static_cast<QFrame*>(state_)->setFrameShape(QFrame::Box);
    state_->setGeometry(40, 110, 330, 64);
    state_->setAutoFillBackground(true);
    stateText_ = new QLabel(state_);
    stateText_->setObjectName(QStringLiteral("LabState"));
    stateText_->setGeometry(10, 8, 310, 22);
    auto* progress = new QProgressBar(state_);
    progress->setGeometry(10, 34, 310, 18);
    // An equal minimum and maximum turns the bar into a busy indicator, as no percentage is
    // reported during the work.
    progress->setRange(0, 0);
    state_->hide();

    // The buttons are filtered too, so Enter on a focused button moves the focus and does not
    // click it; the space bar still does.
    for (QPushButton* b : {cmd_[0], cmd_[1], cmd_[2], cmd_[3], browse_}) b->installEventFilter(this);
}

// Fills the boxes from the workstation's settings row. Two failures are told apart, settings that
// could not be opened and settings that opened but could not be read. In both cases the report is
// set, the boxes stay untouched and the result is false.
bool dlgDBMan::loadRow(QString* report)
{
    PosSetRow row;
    const PosConfigUse use = UsePosConfig([&](Connection& c) { row = ReadPosSetRow(c); });
    if (!use.opened()) {
        // The front desk's box adds a line break and the (empty) pending description.
        *report = QStringLiteral("打开设置数据库错误。") + kCrLf + use.error + (frontDesk_ ? kCrLf : QString());
        return false;
    }
    if (!use.error.isEmpty()) {
        *report = QStringLiteral("读取工作端设置表失败。") + kCrLf + use.error;
        return false;
    }
    // The order follows the box indexes, so values[i] belongs to txt_[i]; a field moved here would
    // land in the wrong box.
    const QString values[6] = {row.FSQL_Server, row.FSQL_User, row.FSQL_Password,
                               row.FSQL_Database, row.FDataPath, row.FBackupPath};
    for (int i = 0; i < 6; ++i) txt_[i]->setText(values[i]);
    // The password of a server login lies in the owner-only password file, never in the row.
    txt_[2]->clear();
    // The kind is not stored by itself: a server name that is not blank means a server.
    // saveConnection() keeps to this by writing an empty FSQL_Server for a local file.
    optServer_->setChecked(!row.FSQL_Server.trimmed().isEmpty());
    G().ConfiguredDatabase = txt_[3]->text();
    return true;
}

// Arranges the dialog for mode_. It is meant to run once, after a good load, as the help text
// moves down 4 pixels with each call. The captions set here are also the commands buttonClicked()
// compares, so a changed caption needs the same change there and in keyPressEvent().
void dlgDBMan::layOut()
{
    stateText_->clear();
    const bool connection = mode_ == kDbToolConnection;
    kinds_->setVisible(connection);
    namePanel_->setVisible(connection);
    backupPanel_->setVisible(!connection);
    if (connection) {
        heading_->setText(QStringLiteral("连接数据库设置："));
        cmd_[0]->setText(QStringLiteral("保存连接"));
        cmd_[1]->setText(QStringLiteral("测试连接"));
        cmd_[2]->setText(QStringLiteral("退出"));
        cmd_[3]->hide();
        txt_[4]->setText(withoutTrailingSeparator(txt_[4]->text().trimmed()));
        browse_->setParent(folderPanel_);
        // QRect::right() is the last pixel inside the box, hence the + 1. For the folder box that
        // is 363 + 1 - 66 = 298, which aligns the right edges of button and box.
        browse_->move(txt_[4]->geometry().right() + 1 - browse_->width(), txt_[4]->geometry().bottom() + 4);
        // browse() chooses its dialog and target box by this tag, because the caption of the
        // button is the same in all modes.
        browse_->setProperty("tag", QStringLiteral("连接数据库"));
        help_->setText(QStringLiteral("1、［数据库所在目录］应该设置为数据库文件所在的文件夹（如 D:\\管理系统）  "
                                      "2、［帐务数据库名称］应该设置为在［服务器管理］中创建的数据库名称。"));
        showKind();
    } else {
        const bool restore = mode_ == kDbToolRestore;
        folderPanel_->hide();
        serverPanel_->hide();
        heading_->setText(restore ? QStringLiteral("帐务数据库恢复：") : QStringLiteral("帐务数据库备份："));
        cmd_[0]->setText(restore ? QStringLiteral("开始恢复") : QStringLiteral("开始备份"));
        cmd_[1]->setText(QStringLiteral("退出"));
        cmd_[2]->hide();
        cmd_[3]->hide();
        browse_->setParent(backupPanel_);
        browse_->move(txt_[5]->geometry().right() + 1 - browse_->width(), txt_[5]->geometry().bottom() + 8);
        browse_->setProperty("tag", restore ? QStringLiteral("恢复") : QStringLiteral("备份"));
        if (restore) {
            backupLabel_->setText(QStringLiteral("指定服务器上要恢复的备份文件："));
            help_->setText(QStringLiteral("1、数据库恢复文件必须是在数据库服务器电脑上，所以您所指定的要恢复的备份文件所在的位置必须是服务器上的合法位置  "
                                          "2、恢复数据库文件名称应该是备份过的文件名称（如: 20060101.bk）。"));
        } else {
            help_->setText(QStringLiteral("1、帐务数据库只能备份在数据库服务器电脑上，所以您所指定的备份目标文件所在的位置必须是服务器上的合法位置  "
                                          "2、备份数据库文件名称可以自己指定（如: 20060101.bk）。"));
        }
    }
    // setParent() hides a widget, so the button has to be shown again after its move to the panel.
    browse_->show();
    help_->move(help_->x(), help_->y() + 4);
}

void dlgDBMan::showKind()
{
    // In the backup and restore modes both panels stay hidden, even when loadRow() has checked the
    // server option.
    if (mode_ != kDbToolConnection) return;
    serverPanel_->setVisible(serverKind());
    folderPanel_->setVisible(!serverKind());
}

bool dlgDBMan::serverKind() const { return optServer_->isChecked(); }

// An empty folder box stands for the installation folder, so a local account set there needs no
// path in the settings.
QString dlgDBMan::dataFolderOfBoxes() const
{
    const QString folder = withoutTrailingSeparator(txt_[4]->text());
    return folder.isEmpty() ? InstallationFolder() : folder;
}

// Describes the account set the boxes name at this moment, saved or not. The password itself is
// never part of it, only the path of a password file, and a local file ignores that argument.
ConnectionInfo dlgDBMan::accountSetOfBoxes(const QString& passwordFile) const
{
    if (serverKind()) return ConnectionInfo::postgres(txt_[0]->text(), txt_[1]->text(), txt_[3]->text(), passwordFile);
    return ConnectionInfo::sqlite(dataFolderOfBoxes() + u'/' + txt_[3]->text());
}

void dlgDBMan::buttonClicked(QPushButton* button)
{
    // All boxes are cleaned before any action, so the actions can test for an empty text without
    // trimming. This includes the password box: blanks at either end of a typed password are
    // dropped.
    for (QLineEdit* box : txt_) box->setText(box->text().trimmed().remove(u'\r').remove(u'\n'));
    const QString caption = button->text();
    if (caption == u"退出") {
        DbToolArgs().Mode = QStringLiteral("OK");
        accept();
        return;
    }
    // Qt does not support exceptions leaving a slot, so they are caught here and shown like other
    // errors, which also takes the progress panel down.
    try {
        if (caption == u"测试连接") testConnection();
        else if (caption == u"保存连接") saveConnection();
        else if (caption == u"开始备份") backupOrRestore(false);
        else if (caption == u"开始恢复") backupOrRestore(true);
    } catch (const std::exception& e) {
        errorReport(QString::fromUtf8(e.what()));
    }
}

// Opens the account set named in the boxes and closes it again at once. Nothing is written to the
// settings, and a typed password is used for this attempt only.
void dlgDBMan::testConnection()
{
    if (txt_[3]->text().isEmpty()) return errorReport(kNoName);
    if (serverKind() && txt_[0]->text().isEmpty()) return errorReport(kNoServer);
    G().ConfiguredDatabase = txt_[3]->text();
    // A password typed here is tried from a password file of its own; else the saved one serves.
    std::unique_ptr<QTemporaryFile> typed;
    QString passwordFile = PgPasswordFilePath();
    if (serverKind() && !txt_[2]->text().isEmpty()) {
        QString error;
        typed = temporaryPasswordFile(txt_[2]->text(), &error);
        if (!typed) return errorReport(error);
        passwordFile = typed->fileName();
    }
    const QString error = OpenDatabase(connection_, accountSetOfBoxes(passwordFile), false);
    if (!error.isEmpty()) {
        ui::MsgBox(QStringLiteral("测试连接失败！") + kCrLf + kCrLf + QStringLiteral("错误原因：") + error, ui::Buttons::Ok,
                   ui::Icon::Information, kTestTitle);
    } else {
        CloseDatabase(connection_, false);
        ui::MsgBox(QStringLiteral("测试连接成功！"), ui::Buttons::Ok, ui::Icon::Information, kTestTitle);
    }
    endStep();
}

void dlgDBMan::saveConnection()
{
    // The kind is read once, so the checks, the password step and the columns all follow the same
    // choice.
    const bool server = serverKind();
    if (frontDesk_ && txt_[3]->text().isEmpty()) return errorReport(kNoName);
    if (server && txt_[0]->text().isEmpty()) return errorReport(kNoServer);
    G().ConfiguredDatabase = txt_[3]->text();
    QString passwordError;
    const PosConfigUse use = UsePosConfig([&](Connection& c) {
        txt_[4]->setText(withoutTrailingSeparator(txt_[4]->text()));
        // The password goes into the owner-only password file first, so that a saved row never
        // names a server login whose password was lost.
        if (server && !txt_[2]->text().isEmpty()) {
            passwordError = StoreServerPassword(txt_[0]->text(), txt_[1]->text(), txt_[2]->text());
            // This leaves only the lambda, before the row is written. UsePosConfig() then has no
            // error of its own to give, so passwordError is checked separately afterwards.
            if (!passwordError.isEmpty()) return;
        }
        QVector<std::pair<QString, QString>> columns;
        columns << std::pair{QStringLiteral("FSQL_Server"), server ? txt_[0]->text() : QString()};
        // The front desk leaves the stored login alone when it saves a local file: it then writes
        // just FSQL_Server (empty), FDataPath and FSQL_Database. The back office writes all six
        // columns, blanking the password and the backup path.
        if (server || !frontDesk_) columns << std::pair{QStringLiteral("FSQL_User"), txt_[1]->text()};
        if (!frontDesk_) columns << std::pair{QStringLiteral("FSQL_Password"), QString()};
        columns << std::pair{QStringLiteral("FDataPath"), txt_[4]->text()}
                << std::pair{QStringLiteral("FSQL_Database"), txt_[3]->text()};
        if (!frontDesk_) columns << std::pair{QStringLiteral("FBackupPath"), QString()};
        WritePosSet(c, columns);
    });
    if (!use.opened()) return errorReport(QStringLiteral("打开工作端设置数据库错误。") + kCrLf + use.error);
    if (!passwordError.isEmpty()) return errorReport(QStringLiteral("保存服务器密码失败。") + kCrLf + passwordError);
    if (!use.error.isEmpty()) return errorReport(QStringLiteral("更新工作端设置表失败。") + kCrLf + use.error);
    endStep();
}

// Runs one backup or restore of the account set in the settings boxes, which are hidden in these
// modes but were filled by loadRow(). The backup path is remembered only after success, so a
// failed run leaves the former one in the settings.
void dlgDBMan::backupOrRestore(bool restore)
{
    const QString text = txt_[5]->text();
    if (text.isEmpty())
        return errorReport(restore ? QStringLiteral("恢复备份目标文件未指定！") : QStringLiteral("备份目标文件未指定！"));
    stateText_->setText((restore ? QStringLiteral("正在恢复数据库［") : QStringLiteral("正在备份数据库［")) + txt_[3]->text()
                        + QStringLiteral("］，请稍等......"));
    state_->show();
    state_->raise();
    // The work below blocks the event loop, so the panel must be painted now or it would not
    // appear until the work is done.
    repaint();
    txt_[4]->setText(withoutTrailingSeparator(txt_[4]->text()));
    // The password box is cleared at load and hidden in these modes, so the saved password file is
    // the one to use.
    const ConnectionInfo database = accountSetOfBoxes(PgPasswordFilePath());
    const QString file = backupFileOf(text);
    // The lambda limits the life of the wait scope to the work itself; it has ended before any
    // message box opens.
    const DbFileResult result = [&] {
        const ui::WaitScope wait(stateText_->text());
        return restore ? RestoreDbFile(database, file) : BackupDbFile(database, file);
    }();
    if (!result.succeeded()) {
        // A failure without a text is passed over silently; the step then just ends.
        if (!result.error.isEmpty())
            ui::MsgBox(result.error, ui::Buttons::Ok, ui::Icon::Information,
                       restore ? QStringLiteral("恢复数据库") : QStringLiteral("备份数据库"));
        return endStep();
    }
    bool opened = false;
    // The text is stored as typed, not as the resolved file: "20060101" stays "20060101" in the
    // box at the next load, while the backup went to "20060101.bk" in the backup folder. If this
    // write fails, the backup or restore itself is already done.
    const QString error = UpdatePosSet({{QStringLiteral("FBackupPath"), text}}, &opened, false);
    if (!opened) return errorReport(QStringLiteral("打开工作端设置数据库错误。") + kCrLf + error);
    if (!error.isEmpty()) return errorReport(QStringLiteral("更新工作端设置表失败。") + kCrLf + error);
    state_->hide();
    ui::MsgBox(restore ? QStringLiteral("恢复数据库成功！") : QStringLiteral("备份数据库成功！"), ui::Buttons::Ok,
               ui::Icon::Information, QStringLiteral("提示"));
    endStep();
}

void dlgDBMan::browse()
{
    const QString tag = browse_->property("tag").toString();
    QLineEdit* target = nullptr;
    if (tag == u"连接数据库") {
        txt_[4]->setText(withoutTrailingSeparator(txt_[4]->text()));
        const QString folder = txt_[4]->text().trimmed().isEmpty() ? InstallationFolder() : txt_[4]->text();
        // The account set to connect to exists: an open-file dialog.
        const auto chosen = ui::OpenFileName(QStringLiteral("指定帐务数据库文件"), folder + u'/' + txt_[3]->text().trimmed(),
                                             QStringLiteral("数据库文件 (*.QB *.qb *.db)"));
        if (!chosen || chosen->trimmed().isEmpty()) return;
        // The chosen path is split over two boxes, and accountSetOfBoxes() joins it again: for
        // "/data/shop.db" the name box gets "shop.db" and the folder box "/data".
        const QFileInfo fi(*chosen);
        txt_[3]->setText(fi.fileName());
        txt_[4]->setText(QDir::toNativeSeparators(fi.absolutePath()));
        target = txt_[4];
    } else if (tag == u"备份" || tag == u"恢复") {
        // A backup names a file that may not exist yet; a restore chooses an existing backup.
        const QString filter = QStringLiteral("数据库备份文件 (*.BK *.bk)");
        const auto chosen = tag == u"备份" ? ui::SaveFileName(QStringLiteral("指定目标备份文件"), txt_[5]->text(), filter)
                                           : ui::OpenFileName(QStringLiteral("选择恢复文件"), txt_[5]->text(), filter);
        if (!chosen || chosen->trimmed().isEmpty()) return;
        txt_[5]->setText(*chosen);
        target = txt_[5];
    }
    if (target) {
        target->setFocus();
        target->selectAll();
    }
}

void dlgDBMan::errorReport(const QString& text)
{
    // The connection is closed before the message, so it is not held open while the box waits for
    // the user.
    connection_.close();
    ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Critical, G().ProductName);
    endStep();
}

// Brings the dialog back to rest after an action. It also runs when connection_ is already closed
// or was never opened, as after a backup.
void dlgDBMan::endStep()
{
    CloseDatabase(connection_, false);
    stateText_->clear();
    state_->hide();
}

bool dlgDBMan::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is left out of the test on purpose of the rule that only Shift, Ctrl and
        // Alt count, so Enter on the number pad moves the focus too.
        const bool plain = !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
        const int k = key->key();
        if (plain && (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Down || k == Qt::Key_Up)) {
            walkFocus(watched, k != Qt::Key_Up);
            // The key is consumed even when walkFocus() finds no box to go to, so it never reaches
            // the box or button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void dlgDBMan::walkFocus(QObject* from, bool forward)
{
    // A button is not in the table, so from there the walk starts at box 0 itself: with a server
    // that box gets the focus, with a local file Enter runs on to the name box.
    int code = 0;
    for (int i = 0; i < 6; ++i)
        if (txt_[i] == from) code = forward ? kNext[i] : kPrevious[i];
    // With the present tables the walk ends at -1 after a few steps; the limit keeps a table with
    // a loop in it from hanging the dialog.
    for (int step = 0; step < 100 && code >= 0 && code < 6; ++step) {
        QLineEdit* box = txt_[code];
        if (box->isVisibleTo(this) && box->isEnabled()) {
            box->setFocus();
            return;
        }
        code = forward ? kNext[code] : kPrevious[code];
    }
}

void dlgDBMan::keyPressEvent(QKeyEvent* event)
{
    // Esc presses the exit button; only the close box leaves without "OK".
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // The exit button is Cmd_2 in the connection mode and Cmd_1 in the others, so it is found
        // by its caption among the visible buttons. Without one, as after a failed load, QDialog
        // handles Esc.
        for (QPushButton* b : cmd_)
            if (b->isVisibleTo(this) && b->text() == u"退出") return b->click();
    }
    QDialog::keyPressEvent(event);
}

void OpenDbTool()
{
    // The constructor already does the loading, so the mode passed on the next line is its result
    // and no longer the caller's word.
    dlgDBMan dialog;
    ui::OpenFormModal(dialog, DbToolArgs().Mode);
}

} // namespace salon
