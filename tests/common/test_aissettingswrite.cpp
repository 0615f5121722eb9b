/*
 * Lets six threads, each with its own connection, save different settings to the same row at once,
 * then reads the row back to see that no write was lost. Threads with an even number change a
 * column and a parameter line, the others a parameter line only.
 */
#include "aissettingswrite.h"
#include "catalog.h"
#include "enginetest.h"
#include "params.h"

#include <barrier>
#include <thread>
#include <vector>

using namespace salon;

class AisSettingsWrite : public test::EngineTest {};

// Workstations saving different options at the same moment each keep what they wrote: the keys of
// the parameter text are merged into the text as it stands when each write claims the row.
TEST_P(AisSettingsWrite, SimultaneousWritersKeepEachOthersOptions)
{
    constexpr int writers = 6;
    const char* columns[writers] = {"FDecimalQty", "", "FSalesPrintNum", "", "FClientLED_Bit", ""};
    std::barrier start(writers);
    std::vector<std::string> errors(writers);
    std::vector<std::thread> threads;
    for (int i = 0; i < writers; ++i) {
        // i is captured by value because the loop goes on changing it while the threads run.
        threads.emplace_back([&, i] {
            Connection c;
            const QString e = c.open(accountSet_);
            QVector<ColumnType> cols;
            if (e.isEmpty()) cols = tableColumns(c, QStringLiteral("MMAisSet"));
            AisSettingsChange change;
            if (i % 2 == 0) change.set(QString::fromUtf8(columns[i]), 3 + i);  // the others write only lines
            change.setParamLine(QStringLiteral("键%1").arg(i), QStringLiteral("值%1").arg(i));
            // Comes before the error check on purpose: the barrier waits for all six, so a thread
            // that returned earlier would leave the others blocked.
            start.arrive_and_wait();
            if (!e.isEmpty()) {
                // Each thread writes only its own element, and the elements are read after the
                // joins, so no lock is needed.
                errors[i] = e.toStdString();
                return;
            }
            try {
                ApplyAisSettingsChange(c, change, cols);
            } catch (const DbError& ex) {
                errors[i] = ex.description().toStdString();
            }
        });
    }
    for (std::thread& t : threads) t.join();
    for (int i = 0; i < writers; ++i) EXPECT_EQ(errors[i], "") << i;

    Connection c;
    ASSERT_EQ(c.open(accountSet_), QString());
    const QString paras = c.scalar(QStringLiteral("SELECT FPARAS FROM MMAisSet")).toString();
    for (int i = 0; i < writers; ++i) {
        // Thread 4, for example, must have left 值4 under 键4 and 7 in FClientLED_Bit.
        EXPECT_EQ(GetParamLine(paras, QStringLiteral("键%1").arg(i), {}), QStringLiteral("值%1").arg(i));
        if (i % 2 == 0) {
            EXPECT_EQ(c.scalar(QStringLiteral("SELECT ") + QString::fromUtf8(columns[i]) + QStringLiteral(" FROM MMAisSet")).toInt(), 3 + i);
        }
    }
}

SALON_ENGINE_TESTS(AisSettingsWrite);
