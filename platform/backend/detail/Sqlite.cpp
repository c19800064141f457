/*
 * Runs SQL over one SQLite connection and keeps compiled statements for reuse. A Statement takes a
 * free entry with the same text from its Database's cache or compiles a new one, then is bound,
 * stepped and read; its destructor hands a cached entry back. Close finalises the cached entries,
 * so Statements must be destroyed before it. The connection is opened without SQLite's own mutex,
 * so threads must not use it at the same time.
 */
#include "platform/backend/detail/Sqlite.h"

#include <sqlite3.h>

namespace platform::backend_detail {

Database::~Database() { Close(); }

bool Database::Open(const std::string& path) {
    Close();
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle that holds the message, so it is read before
        // Close releases it.
        lastError_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        Close();
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);
    return true;
}

void Database::Close() {
    for (auto& [sql, cached] : cache_)
        if (cached.stmt) sqlite3_finalize(cached.stmt);
    cache_.clear();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool Database::Exec(std::string_view sql) {
    Statement s(*this, sql);
    return s.Run();
}

std::int64_t Database::LastInsertRowId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }
int Database::Changes() const { return db_ ? sqlite3_changes(db_) : 0; }

void Database::NoteError(const char* what) {
    lastError_ = std::string(what) + ": " + (db_ ? sqlite3_errmsg(db_) : "no database");
}

Statement::Statement(Database& db, std::string_view sql) : db_(db) {
    if (!db.db_) {
        ok_ = false;
        db.lastError_ = "no database";
        return;
    }
    auto it = db.cache_.find(std::string(sql));
    // An entry in use is passed over: sharing it would rewind the rows its holder is still
    // reading. The second user of that text compiles a private copy instead.
    if (it != db.cache_.end() && !it->second.inUse) {
        stmt_ = it->second.stmt;
        it->second.inUse = true;
        inUse_ = &it->second.inUse;
        return;
    }
    if (sqlite3_prepare_v2(db.db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK) {
        db.NoteError("prepare");
        ok_ = false;
        stmt_ = nullptr;
        return;
    }
    if (it == db.cache_.end()) {
        Database::Cached& slot = db.cache_[std::string(sql)];
        slot = {stmt_, true};
        // Growth of the map does not move its elements, so this pointer stays valid until the
        // cache is cleared.
        inUse_ = &slot.inUse;
    }
}

Statement::~Statement() {
    if (!stmt_) return;
    if (!inUse_) {
        sqlite3_finalize(stmt_);
        return;
    }
    sqlite3_reset(stmt_);
    // A reset alone keeps the bound values; without this the next user of the same text would
    // inherit them.
    sqlite3_clear_bindings(stmt_);
    *inUse_ = false;
}

Statement& Statement::Bind(int index, std::int64_t value) {
    if (stmt_ && sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) {
        db_.NoteError("bind");
        ok_ = false;
    }
    return *this;
}

Statement& Statement::Bind(int index, std::string_view value) {
    // SQLite copies the text here, so the view need not outlive this call.
    if (stmt_ && sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) !=
                     SQLITE_OK) {
        db_.NoteError("bind");
        ok_ = false;
    }
    return *this;
}

Statement& Statement::BindNull(int index) {
    if (stmt_ && sqlite3_bind_null(stmt_, index) != SQLITE_OK) {
        db_.NoteError("bind");
        ok_ = false;
    }
    return *this;
}

bool Statement::Step() {
    if (!ok()) return false;
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) {
        db_.NoteError("step");
        ok_ = false;
    }
    return false;
}

bool Statement::Run() {
    if (!ok()) return false;
    while (Step()) {
    }
    return ok();
}

void Statement::Reset() {
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

std::int64_t Statement::Int(int column) const { return stmt_ ? sqlite3_column_int64(stmt_, column) : 0; }

std::string Statement::Text(int column) const {
    if (!stmt_) return {};
    const unsigned char* text = sqlite3_column_text(stmt_, column);
    // The byte count is asked for after the text, since fetching the text may convert the value;
    // using it keeps embedded zeros.
    int bytes = sqlite3_column_bytes(stmt_, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes)) : std::string();
}

bool Statement::IsNull(int column) const { return !stmt_ || sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

}  // namespace platform::backend_detail
