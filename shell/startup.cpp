/*
 * Takes a program from its profile to a visible main window: instance lock, fresh program values,
 * splash with the workstation settings, login, then the account set's settings and catalogues.
 * When there is no database to log in to, or the login ends in ERROR, the connection settings are
 * opened and the login is tried once more. The outcome stays in file-wide state (lock, window
 * pointer, failure flag), which callers read through the small accessors.
 */
#include "startup.h"

#include "aisconnection.h"
#include "catalogue.h"
#include "cipher.h"
#include "frmlogin.h"
#include "globals.h"
#include "installation.h"
#include "params.h"
#include "posconfig.h"
#include "profile.h"
#include "settings.h"
#include "uiseam.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QLockFile>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <memory>

namespace salon {

namespace {

// Destroying a QLockFile unlocks it, so the lock lasts exactly as long as this pointer holds it.
std::unique_ptr<QLockFile> g_instanceLock;
// A QPointer turns null when the window is destroyed, so StartupMainWindow() never returns a
// dangling pointer.
QPointer<QWidget> g_mainWindow;
// RunStartup() sets this first and clears it in two cases, a shown main window and a cancelled
// login; every other return counts as a failure.
bool g_failed = false;

const QString kComma = QStringLiteral(",");

// A start-up message: the step text, a line break and the error description (empty when the
// failure is no run-time error).
void showStartupError(const QString& step, const QString& description = {})
{
    ui::MsgBox(step + QStringLiteral("\r\n") + description, ui::Buttons::Ok, ui::Icon::Critical, G().ProductName);
}

QString describe(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const DbError*>(&e)) return db->description();
    return QString::fromUtf8(e.what());
}

bool takeInstanceLock(const ProgramProfile& profile)
{
    // The lock file can't be created in a folder that does not exist, and tryLock() would then
    // fail as if the program were running.
    QDir().mkpath(InstallationFolder());
    auto lock = std::make_unique<QLockFile>(InstallationFolder() + u'/' + InstanceLockName(profile.role));
    lock->setStaleLockTime(0);  // only a lock whose process has gone is taken over
    // A lock already held by this process refuses a second start too. The wait is 0, so the answer
    // comes at once. The box takes its title from the profile because the program values are not
    // set up yet.
    if (g_instanceLock || !lock->tryLock(0)) {
        ui::MsgBox(QStringLiteral("本程序已经启动。"), ui::Buttons::Ok, ui::Icon::Critical, profile.title);
        return false;
    }
    g_instanceLock = std::move(lock);
    return true;
}

// Reads the workstation settings again after the connection settings; `step` names a failed read.
bool rereadWorkstation(const QString& step)
{
    // Filled inside the callback but applied only after the read and the close have succeeded, so
    // a failure leaves the current values alone.
    PosSetRow row;
    const PosConfigUse use = UsePosConfig([&](Connection& c) { row = ReadPosSetRow(c); }, true);
    if (!use.opened()) return false;  // the opening routine has shown why
    if (use.stage == PosConfigUse::NotClosed) {
        showStartupError(use.error);
        return false;
    }
    if (use.stage == PosConfigUse::Failed) {
        showStartupError(step, use.error);
        return false;
    }
    ApplyPosSet(row);
    G().StorageNo.clear();
    return true;
}

} // namespace

QString InstanceLockName(const QString& programRole)
{
    // The two roles lock different files, so the front desk and the back office can run side by
    // side. Any role other than 前台 gets the second name.
    return programRole == u"前台" ? QStringLiteral("dessaly.lock") : QStringLiteral("merolin.lock");
}

void ReleaseInstanceLock() { g_instanceLock.reset(); }

QWidget* StartupMainWindow() { return g_mainWindow.data(); }

bool StartupFailed() { return g_failed; }

QString AisCaptionFor(const QString& productName)
{
    static const std::pair<const char*, const char*> industries[] = {
        {"美发", "美发店帐务"}, {"美容", "美容院帐务"}, {"美甲", "美甲店帐务"},
        {"足浴", "足浴店帐务"}, {"养生", "养生馆帐务"}, {"会所", "会所帐务"},
    };
    // The first match in table order wins: a name containing both 美发 and 美容 gives 美发店帐务. A name
    // with none of the words gets the general caption.
    for (const auto& [word, caption] : industries)
        if (productName.contains(QString::fromUtf8(word))) return QString::fromUtf8(caption);
    return QStringLiteral("管理帐务");
}

bool RunStartup()
{
    const ProgramProfile& profile = Profile();
    g_failed = true;
    ui::setDefaultTitle(profile.title);
    if (!takeInstanceLock(profile)) return false;

    // A program starts with every value empty.
    ResetProgramValues();
    ResetAisConnectionState();
    // Has to follow ResetProgramValues(), which would wipe what is set here.
    InitProgramValues(profile.role);
    QDir::setCurrent(InstallationFolder());

    auto splash = std::make_unique<frmSplash>();
    if (!splash->load()) return false;
    splash->show();
    // show() leaves the painting to the event loop; repaint() draws the splash at once.
    splash->repaint();

    ProgramValues& g = G();
    // Copied after load(), which may just have read the setting from the branding row.
    g.DeskWord = g.DeskWordSetting;
    UpdateProductKey();

    // The step text of a run-time error: none until the workstation settings are read again after
    // the connection settings, that step's from then on.
    QString step;
    try {
        // The first pass works with the settings the splash has read, the second with those read
        // after the connection settings. There is no third.
        for (int pass = 0; pass < 2; ++pass) {
            // A configured database takes precedence. If the name is still empty afterwards, the
            // login is skipped and the connection settings open directly.
            if (!g.ConfiguredDatabase.isEmpty()) g.AisDatabaseName = g.ConfiguredDatabase;
            g.AisCaption = AisCaptionFor(g.ProductName);

            if (!g.AisDatabaseName.isEmpty()) {
                LoginArgsRecord& args = LoginArgs();
                // Mode goes in as the kind of login and comes back as the result, so it must be
                // set again on each pass.
                args.Mode = profile.role == u"前台" ? LoginMode::FrontDesk : LoginMode::BackOffice;
                {
                    // The inner block destroys the login window before the main window is built;
                    // its results live on in args.
                    frmLogin login(args);
                    ui::OpenFormModal(login, args.Mode);
                }
                if (args.Mode == u"OK") {
                    // Operator and account-set settings are in place before the catalogues and
                    // report schemes are built, and those before the main window is created. Keep
                    // that order when adding a step.
                    SetOperator(args.OperatorName, args.OperatorNo, args.Rights, args.StoredPassword, args.FloatCash,
                                args.ShiftId);
                    g.StorageNo = args.StorageNo;
                    if (!LoadAisSettings()) {
                        showStartupError(QStringLiteral("调入帐套设置信息失败！"));
                        return false;
                    }
                    BuildFunctionCatalogue();
                    BuildMenuCatalogue();
                    LoadReportSchemes();
                    QWidget* main = profile.createMainForm ? profile.createMainForm() : nullptr;
                    if (!main) return false;  // the main form has said why
                    g_mainWindow = main;
                    // The splash is destroyed before the main window appears, so the two are not
                    // on screen together.
                    splash.reset();
                    main->show();
                    g_failed = false;
                    return true;
                }
                // Any answer but OK and ERROR is a cancel and ends the program quietly. ERROR
                // falls through to the connection settings.
                if (args.Mode != u"ERROR") {
                    g_failed = false;  // the operator cancelled the login
                    return false;
                }
            }
            if (pass == 1) return false;

            // No account set to log in to: the administrator sets up the connection, then once more.
            SetConnectionSettingsOperator();
            // A profile without a database tool is treated like a tool that ended with ERROR.
            const QString ended =
                profile.openConnectionSettings ? profile.openConnectionSettings() : QStringLiteral("ERROR");
            if (ended == u"ERROR") {
                showStartupError(QStringLiteral("没有完成连接数据库设置，程序将退出！"));
                return false;
            }
            step = QStringLiteral("读取工作端设置数据库失败。");
            if (!rereadWorkstation(step)) return false;
        }
    } catch (const std::exception& e) {
        showStartupError(step, describe(e));
    }
    return false;
}

// ---- frmSplash ----

frmSplash::frmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    // RunStartup() owns the splash through a unique_ptr, so closing it must not delete it as well.
    setAttribute(Qt::WA_DeleteOnClose, false);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);
    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("Picture1"));
    picture_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    resize(480, 320);
}

QPixmap frmSplash::builtInPicture(const QSize& size)
{
    QPixmap pm(size);
    QPainter painter(&pm);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(0xF7, 0xF1, 0xEC));
    sky.setColorAt(1, QColor(0xD9, 0xC4, 0xD8));
    painter.fillRect(pm.rect(), sky);
    painter.setPen(Qt::NoPen);
    const QColor rings[] = {QColor(0xB0, 0x7A, 0xA1, 90), QColor(0x8E, 0x5B, 0x8A, 70), QColor(0xE8, 0xB4, 0xBC, 110)};
    // Centres and radii are fractions of the size, so the picture fits any splash. Both radii come
    // from the width, which keeps the rings round: at 480 x 320 the first has its centre at
    // (374.4, 96) and a radius of 144.
    const int w = size.width(), h = size.height();
    painter.setBrush(rings[0]);
    painter.drawEllipse(QPointF(w * 0.78, h * 0.30), w * 0.30, w * 0.30);
    painter.setBrush(rings[1]);
    painter.drawEllipse(QPointF(w * 0.90, h * 0.85), w * 0.22, w * 0.22);
    painter.setBrush(rings[2]);
    painter.drawEllipse(QPointF(w * 0.12, h * 0.95), w * 0.18, w * 0.18);
    return pm;
}

bool frmSplash::load()
{
    ProgramValues& g = G();
    const auto fail = [](const QString& text) {
        ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Critical, G().ProductName);
        return false;
    };
    QSize size(480, 320);
    QPixmap stored;
    QString step = QStringLiteral("读取工作端设置信息失败。");
    // The callback moves `step` on as it goes, so after a failed read fail(step) names the stage
    // that was reached.
    const PosConfigUse use = UsePosConfig([&](Connection& c) {
        ApplyPosSet(ReadPosSetRow(c));
        g.StorageNo.clear();

        step = QStringLiteral("读取软件设置信息失败。");
        const Recordset rs = c.query(QStringLiteral("SELECT * FROM MMOemSet"));
        // Without a branding row the names, the version, the built-in picture and the 480 x 320
        // size stay as they are.
        if (!rs.isEmpty()) {
            step = QStringLiteral("读取工作端设置数据库失败。");
            const QString name = rs.text(QStringLiteral("FProductName"));
            // An empty product name or version keeps the present value, while the company name is
            // replaced in any case.
            if (!name.isEmpty()) g.ProductName = Decipher(name);
            g.CompanyName = Decipher(rs.text(QStringLiteral("FCorpName")));
            const QString version = rs.text(QStringLiteral("FProductVer"));
            if (!version.isEmpty()) g.ProductVersion = Decipher(version);
            // The column may be absent or null; the desk word, industry code and version parts
            // then keep their values.
            if (rs.hasColumn(QStringLiteral("FZConSet")) && !rs.isNull(QStringLiteral("FZConSet"))) {
                const QString set = Decipher(rs.text(QStringLiteral("FZConSet")));
                g.DeskWordSetting = GetParam(set, QStringLiteral("PDX"), {}, kComma);
                // The branding's industry code and version; the program's own where it names none.
                g.IndustryCode = GetParam(set, QStringLiteral("PRG_XL0"), g.IndustryCode, kComma);
                // The present number is also the default: with part 4 and no entry, "4" is read
                // back as 4. Text that is no number leaves the part unchanged.
                const auto version = [&set](const char* key, int& part) {
                    bool ok = false;
                    const int v = GetParam(set, QString::fromLatin1(key), QString::number(part), kComma).trimmed().toInt(&ok);
                    if (ok) part = v;
                };
                version("VER_Major", g.AppVersionMajor);
                version("VER_Minor", g.AppVersionMinor);
                version("VER_Revision", g.AppVersionRevision);
            }

            // The picture and the size are optional: whatever cannot be read keeps the built-in one.
            try {
                const QString mode = GetParam(Decipher(rs.text(QStringLiteral("FStartPicSet"))), QStringLiteral("方式"),
                                              QStringLiteral("默认"), kComma);
                const QByteArray bytes = rs.value(QStringLiteral("FStartPic")).toByteArray();
                // loadFromData() reports bad data by its result, not by an exception. `stored`
                // then stays null, which selects the built-in picture further down.
                if (mode == u"自定义图片" && bytes.size() >= 9) stored.loadFromData(bytes);
            } catch (const std::exception&) {
            }
            try {
                const QString set = Decipher(rs.text(QStringLiteral("FStartSet")));
                const int width = GetParam(set, QStringLiteral("宽"), QStringLiteral("480"), kComma).toInt();
                const int height = GetParam(set, QStringLiteral("高"), QStringLiteral("320"), kComma).toInt();
                // toInt() gives 0 for text that is no number, and one bad value rejects both: 600
                // with "abc" keeps 480 x 320.
                if (width > 0 && height > 0) size = QSize(width, height);
            } catch (const std::exception&) {
            }
        }
    });
    if (!use.opened()) return fail(QStringLiteral("打开工作端设置数据库错误。\r\n") + use.error);
    if (use.stage == PosConfigUse::Failed) return fail(step);
    if (use.stage == PosConfigUse::NotClosed) return fail(use.error);

    custom_ = !stored.isNull();
    setFixedSize(size);
    // A custom picture keeps its own size: the window cuts off what is larger and shows white
    // around what is smaller. The built-in one is drawn to fill the window.
    picture_->setGeometry(0, 0, custom_ ? stored.width() : size.width(), custom_ ? stored.height() : size.height());
    picture_->setPixmap(custom_ ? stored : builtInPicture(size));
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    return true;
}

} // namespace salon
