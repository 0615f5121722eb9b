#pragma once
// The parameter record of the database tool dlgDBMan (both programs' versions).
#include <QString>

namespace salon {

// Mode words of the database tool.
inline const QString kDbToolConnection = QStringLiteral("连接数据库设置");
inline const QString kDbToolBackup = QStringLiteral("备份");
inline const QString kDbToolRestore = QStringLiteral("恢复");

struct DbToolArgsRecord {
    QString Mode;    // a mode word on entry; "" after a good load, "ERROR" after a failed one, "OK" on exit
    QString Preset;  // the database name shown in the name box (trimmed at load)
};

DbToolArgsRecord& DbToolArgs();

} // namespace salon
