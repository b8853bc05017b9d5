// Database sources over ODBC: SQLite files through the "SQLite3" driver and data sources by
// name; every text passes as UTF-8.
#pragma once

#include "DataSource.h"

#include <sql.h>

// The process's ODBC environment, made on first use.
class OdbcEnvironment
{
public:
    ~OdbcEnvironment();
    // NULL when ODBC cannot be set up.
    SQLHENV Get();
    // TRUE when ODBC lists at least one driver.
    bool HasDrivers();

private:
    SQLHENV m_env = SQL_NULL_HENV;
};

// NULL on failure, with the reason in error.
std::unique_ptr<DataSource> OpenOdbcSource(OdbcEnvironment& environment, HWND owner, const std::string& connection,
                                           bool mayPrompt, const std::string& path, std::string& error);
