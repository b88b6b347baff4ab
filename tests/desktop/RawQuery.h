#pragma once
// One answer of a statement run on a store file directly, as another program would see it.

#include <sqlite3.h>

#include <string>

namespace desktop_test {

/// The first column of the first row `sql` gives on the file at `path`, read-only; `otherwise` when
/// the file cannot be opened or the statement gives nothing.
inline std::string rawQuery(const std::string& path, const std::string& sql, const std::string& otherwise = "") {
    sqlite3* db = nullptr;
    std::string out = otherwise;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(s, 0);
            out = t ? reinterpret_cast<const char*>(t) : "";
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
}

}  // namespace desktop_test
