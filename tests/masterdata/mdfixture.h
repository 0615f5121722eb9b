#pragma once
// An account set with the settings cache loaded, an operator holding every right, the desk word
// "手牌", and the record dialog answered by a script of value lists (each either the values the
// dialog hands back with "OK", or nothing for a cancel).
#include "mdrulesfixture.h"
#include "dialogscript.h"
#include "enginetest.h"
#include "globals.h"
#include "recorddialogargs.h"
#include "settings.h"

#include <QDir>
#include <QStringList>
#include <QTableWidget>
#include <QTest>
#include <QWidget>
#include <functional>
#include <optional>

namespace salon::test {

// A dialog script that looks at the windows each time a message stands.
struct WatchingScript : DialogScript {
    using DialogScript::message;
    std::function<void()> onMessage;
    ui::Answer message(const ui::MessageRequest& request) override
    {
        if (onMessage) onMessage();
        return DialogScript::message(request);
    }
};

// The texts a grid shows, cell by cell, its empty cells left out.
inline QStringList ShownTexts(const QTableWidget& grid)
{
    QStringList out;
    for (int r = 0; r < grid.rowCount(); ++r)
        for (int c = 0; c < grid.columnCount(); ++c)
            if (grid.item(r, c) && !grid.item(r, c)->text().isEmpty()) out << grid.item(r, c)->text();
    return out;
}

class MasterDataFixture : public MasterRulesFixture {
protected:
    void SetUp() override
    {
        MasterRulesFixture::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        RecordDialogArgsRecord() = RecordDialogArgs{};
        SetRecordDialogOpener([this](RecordDialogArgs& a, QWidget*) {
            seen.append(a);
            if (answers.isEmpty()) {
                ADD_FAILURE() << "record dialog not expected";
                a.Kind = QStringLiteral("CANCEL");
                return;
            }
            const std::optional<QStringList> next = answers.takeFirst();
            a.Kind = next ? QStringLiteral("OK") : QStringLiteral("CANCEL");
            if (next)
                a.Values = *next;
        });
    }
    void TearDown() override
    {
        SetRecordDialogOpener({});
        MasterRulesFixture::TearDown();
    }

    void answer(std::optional<QStringList> values) { answers.append(std::move(values)); }

    // Writes the window's picture when SALON_SCREENSHOTS names a folder (once, from the SQLite run).
    void screenshot(QWidget& w, const QString& name, QSize size)
    {
        const QByteArray dir = qgetenv("SALON_SCREENSHOTS");
        if (dir.isEmpty() || engine() != Engine::SQLite)
            return;
        w.resize(size);
        w.show();
        QTest::qWait(50);
        w.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name));
        w.hide();
    }

    QList<std::optional<QStringList>> answers;
    QList<RecordDialogArgs> seen;  // the record as each dialog got it
};

} // namespace salon::test
