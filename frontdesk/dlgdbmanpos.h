#pragma once
// The front desk's own database dialog "数据库管理": the connection settings of the database tool
// alone. Its save refuses an empty database name and writes the folder and the database name (and,
// for a server, the server and the login), never the remembered backup file.
#include "dlgdbman.h"

namespace salon {

class dlgDBManPos : public dlgDBMan {
    Q_OBJECT
public:
    // Loads for DbToolArgs(), always in the connection settings; a failed load leaves "ERROR".
    explicit dlgDBManPos(QWidget* parent = nullptr);
};

// Loads the dialog for DbToolArgs() and shows it modally unless the load answered "ERROR".
void OpenDbToolPos();

} // namespace salon
